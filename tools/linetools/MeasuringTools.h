#pragma once
// What the measuring tools share beyond the draw-tool base (calibrated lengths are in the
// plane geometry): the storable-value rule, the rubber band of a straight line, and the
// dimension-line drawing of a record that holds one line.

#include <framework/framework.h>

#include "record/ObjectResult.h"

namespace linetools {

// A measured value may be stored only when it is a number: a NaN or infinite unit, zoom or
// length must never reach a record.
bool IsStorableValue(double value);

// The rubber band of a straight line from `anchor` to `mouse`, under R2_NOT.
void DrawLineBand(CDC* pDC, CPoint anchor, CPoint mouse);

// Whether a record holds what the dimension-line drawing needs: exactly one line, two
// colours, the mode and unit rows and one value.
bool HasDimensionLine(const CObjectResult& record);

// The dimension line from `start` to `end` (view points of the record's line) in the record's
// colours, labelled "<value 0 with three decimals> <unit row's text>" beside the line.
void DrawDimensionLine(CDC* pDC, const CObjectResult& record, CPoint start, CPoint end);

}  // namespace linetools
