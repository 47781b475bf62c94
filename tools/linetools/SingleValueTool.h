#pragma once
// The part of a measuring tool whose record holds one measured value: the ready and processed
// state, the rows ("mode", "unit", one named value) and the tail of Process that finishes the
// record and hands it to the result list. Each tool names its two texts by string id.

#include "library/DrawTool.h"

class CSingleValueTool : public CDrawTool {
 public:
  CObjectResult* GetObjectResult() override;
  void DescribeResult(CObjectResult* pResult) override;
  BOOL IsNeedImage(int nEvent) override;

 protected:
  // `nNameId`: the tool's fallback name; `nValueRowId`: the title of its value row.
  CSingleValueTool(UINT nNameId, UINT nValueRowId);

  // Completes m_result, whose geometry the caller has just put in: the value, the line and
  // mark colours, the tool type and the rows; then marks the figure processed and adds the
  // record to the result list when there is one.
  void StoreRecord(double value);

  BOOL m_bReady;
  BOOL m_bProcessed;
  CPoint m_ptMouse;

 private:
  UINT m_nNameId;
  UINT m_nValueRowId;
};
