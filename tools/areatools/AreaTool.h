#pragma once
// The part of the area tools (rectangle, polygon) that concerns their records: several
// measured values, each with its named row after "mode" and "unit", and the tail of Process
// that finishes the record and hands it to the result list.

#include <initializer_list>
#include <vector>

#include "library/DrawTool.h"

class CAreaTool : public CDrawTool {
 public:
  CObjectResult* GetObjectResult() override;
  void DescribeResult(CObjectResult* pResult) override;
  // Both figures are finished by the click that completes them.
  BOOL IsNeedProcess() override;
  BOOL IsNeedImage(int nEvent) override;

 protected:
  // `nNameId`: the tool's fallback name; `valueRowIds`: the titles of its values, in order.
  CAreaTool(UINT nNameId, std::initializer_list<UINT> valueRowIds);

  // Whether every value can be stored: a NaN or infinite value never reaches a record.
  static bool AreStorable(std::initializer_list<double> values);
  // Completes m_result, whose geometry the caller has just put in: the values, the line and
  // mark colours, the tool type and the rows; then marks the figure processed and adds the
  // record to the result list when there is one.
  void StoreRecord(std::initializer_list<double> values);

  BOOL m_bReady;
  BOOL m_bProcessed;
  CPoint m_ptMouse;

 private:
  UINT m_nNameId;
  std::vector<UINT> m_valueRowIds;
};
