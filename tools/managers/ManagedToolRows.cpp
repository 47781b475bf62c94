// The rows of the tool classes the managers embed. A new tool class joins both managers by
// its row here (its place in the dispatch order comes from its type).
#include "angletools/ToolFourPointAngle.h"
#include "angletools/ToolHandAngle.h"
#include "areatools/ToolHandRect.h"
#include "areatools/ToolPolygon.h"
#include "circletools/ToolHandArcuate.h"
#include "circletools/ToolHandCircle.h"
#include "circletools/ToolHandEllipse.h"
#include "labeltools/ToolLabelCircle.h"
#include "labeltools/ToolLabelDiamond.h"
#include "labeltools/ToolLabelRect.h"
#include "linetools/ToolCurveLength.h"
#include "linetools/ToolHandLine.h"
#include "linetools/ToolHandPointLine.h"
#include "magnifier/ToolMagnifier.h"
#include "managers/ManagedTools.h"
#include "texttool/ToolHandText.h"
#include "widthtools/ToolHandWide.h"
#include "widthtools/ToolParallel.h"

namespace measurix {
namespace {

const ManagedToolRegistration kManagedToolRows({
    {3, &MakeManagedTool<CToolHandLine>},
    {9, &MakeManagedTool<CToolHandPointLine>},
    {7, &MakeManagedTool<CToolCurveLength>},
    {2, &MakeManagedTool<CToolHandWide>},
    {10, &MakeManagedTool<CToolParallel>},
    {11, &MakeManagedTool<CToolHandCircle>},
    {5, &MakeManagedTool<CToolHandArcuate>},
    {4, &MakeManagedTool<CToolHandEllipse>},
    {6, &MakeManagedTool<CToolHandRect>},
    {8, &MakeManagedTool<CToolPolygon>},
    {12, &MakeManagedTool<CToolHandAngle>},
    {13, &MakeManagedTool<CToolFourPointAngle>},
    {14, &MakeManagedTool<CToolHandText>},
    {15, &MakeManagedTool<CToolLabelCircle>},
    {16, &MakeManagedTool<CToolLabelRect>},
    {17, &MakeManagedTool<CToolLabelDiamond>},
    {kMagnifierType, &MakeManagedTool<CToolMagnifier>},
});

}  // namespace
}  // namespace measurix
