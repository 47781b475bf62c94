#pragma once
// The part of a measuring tool that concerns its record: the ready and processed state, the
// rows ("mode", "unit", then one named row per measured value; most tools measure one) and
// the tail of Process that finishes the record and hands it to the result list. Each tool
// names its texts by string id.

#include <initializer_list>
#include <vector>

#include "library/DrawTool.h"

class CSingleValueTool : public CDrawTool {
 public:
  CObjectResult* GetObjectResult() override;
  void DescribeResult(CObjectResult* pResult) override;
  BOOL IsNeedImage(int nEvent) override;

 protected:
  // `nNameId`: the tool's fallback name; `nValueRowId`: the title of its value row.
  CSingleValueTool(UINT nNameId, UINT nValueRowId);
  // A tool of several values: `valueRowIds` are their rows' titles, in the values' order.
  CSingleValueTool(UINT nNameId, std::initializer_list<UINT> valueRowIds);

  // The text of the unit row: the host's unit, unless a tool shows a fixed one.
  virtual CString UnitRowText() const;

  // Whether every value may be stored: a NaN or infinite value never reaches a record.
  static bool AreStorable(std::initializer_list<double> values);
  // Process called before the figure is complete: the failure text, FALSE.
  BOOL Incomplete();
  // UnDo of a figure built click by click, `*pStep` clicks so far: a processed figure starts
  // afresh, an open one loses its last click.
  void TakeBackClick(int* pStep);

  // Completes m_result, whose geometry the caller has just put in: the values, the line and
  // mark colours, the tool type and the rows; then marks the figure processed and adds the
  // record to the result list when there is one.
  void StoreRecord(double value);
  void StoreRecord(std::initializer_list<double> values);
  // Clears m_result and puts in the record's line (view points), then stores the value.
  void StoreLine(CPoint ptFrom, CPoint ptTo, double value);
  // Stores the distance of `p` from the line through `s` and `e` (view points; on the object,
  // by the pixel size and the zoom) as the line from `p` to its foot on that line (the foot of
  // the object's perpendicular). FALSE, and
  // nothing stored, when the distance is not a storable number.
  BOOL StoreDistanceFromLine(CPoint s, CPoint e, CPoint p);
  // Draws a record that is one line, as a dimension line with its value.
  void DrawLineRecord(CDC* pDC, CObjectResult* pResult);

  BOOL m_bReady;
  BOOL m_bProcessed;
  CPoint m_ptMouse;

 private:
  UINT m_nNameId;
  std::vector<UINT> m_valueRowIds;
};
