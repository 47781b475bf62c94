#pragma once
// The handle checks of the exports: each family accepts only its own kinds and a non-NULL
// object; everything else is rejected before any work is done.
#include "ToolHandle.h"
#include "library/DrawTool.h"
#include "library/ToolsManagerBase.h"
#include "record/ResultList.h"

namespace measurix {

// Kinds 1 and 2 with an object: every tool, the calibration tool included.
inline CDrawTool* ToolFromHandle(const HTOOLOBJECT& h) {
  if (h.pObject == nullptr) return nullptr;
  if (h.nKind != kToolKindDrawTool && h.nKind != kToolKindCalibTool) return nullptr;
  return static_cast<CDrawTool*>(h.pObject);
}

inline CDrawTool* CalibToolFromHandle(const HTOOLOBJECT& h) {
  return h.nKind == kToolKindCalibTool ? static_cast<CDrawTool*>(h.pObject) : nullptr;
}

inline CToolsManagerBase* ManagerFromHandle(const HTOOLOBJECT& h) {
  return h.nKind == kToolKindToolsManager ? static_cast<CToolsManagerBase*>(h.pObject)
                                          : nullptr;
}

inline CResultList* ResultListFromHandle(const HTOOLOBJECT& h) {
  return h.nKind == kToolKindResultList ? static_cast<CResultList*>(h.pObject) : nullptr;
}

// A result list handed to a tool or a manager: used only when the handle is of kind 5;
// otherwise the tool works without a list.
inline CResultList* OptionalResultList(const HTOOLOBJECT& h) { return ResultListFromHandle(h); }

// The handles hold the object as the class the exports use: a tool as CDrawTool*, a manager
// as CToolsManagerBase*, a list as CResultList*.
inline HTOOLOBJECT MakeHandle(CDrawTool* tool, int kind) { return {tool, kind}; }
inline HTOOLOBJECT MakeHandle(CToolsManagerBase* manager) {
  return {manager, kToolKindToolsManager};
}
inline HTOOLOBJECT MakeHandle(CResultList* list) { return {list, kToolKindResultList}; }

}  // namespace measurix
