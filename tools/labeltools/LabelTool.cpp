/*
 * Turns one mouse press into a finished numbered mark. OnLButtonDown clears m_result, takes a
 * number from the records already in m_pResultList, fills the record with the point mapped by
 * DestToSrcPo, and adds it to the list. DrawObjectResult maps the point back and lets the derived
 * class's DrawShape frame the number.
 */
#include "labeltools/LabelTool.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "labeltools/LabelToolStrings.h"
#include "library/LibraryModule.h"

CLabelTool::CLabelTool(UINT nNameId) : m_bProcessed(FALSE), m_nNameId(nNameId) {}

LONG CLabelTool::NextNumber() const {
  if (m_pResultList == nullptr) return 0;
  // Records may come from a result file: a mark without its number counts for nothing, and
  // the numbers in use are gathered so that a mark after the largest possible number still
  // gets one that is free.
  std::vector<LONG> used;
  for (int i = 0; i < m_pResultList->GetSize(); ++i) {
    const CObjectResult* record = m_pResultList->GetAt(i);
    if (record == nullptr || record->m_nToolType != m_nType) continue;
    if (record->m_arrLongs.GetSize() < 1) continue;
    used.push_back(record->m_arrLongs[0]);
  }
  if (used.empty()) return 0;
  const long long largest = *std::max_element(used.begin(), used.end());
  // Negative numbers alone restart the count at 0.
  if (largest < 0) return 0;
  if (largest < LONG_MAX) return static_cast<LONG>(largest + 1);
  std::sort(used.begin(), used.end());
  // Finds the lowest free number from 0 up. Sorted 0, 1, 1, 3, LONG_MAX gives 2: the second 1 is
  // below the candidate and skipped, and 3 leaves a gap.
  LONG candidate = 0;
  for (LONG n : used) {
    if (n < candidate) continue;
    if (n > candidate) break;
    ++candidate;
  }
  return candidate;
}

void CLabelTool::OnLButtonDown(CPoint pt) {
  if (!IsActive()) return;
  // The record must be emptied first, because DrawObjectResult refuses one that holds more than
  // one number.
  Reset();
  const LONG number = NextNumber();
  m_result.m_arrPoints.Add(DestToSrcPo(pt));
  m_result.m_arrLongs.Add(number);
  m_result.m_arrColors.Add(m_crLine);
  // Must be set before DescribeResult, which ignores a record of another type.
  m_result.m_nToolType = m_nType;
  DescribeResult(&m_result);
  m_bProcessed = TRUE;
  if (m_pResultList) m_pResultList->Add(&m_result);
}

void CLabelTool::OnLButtonUp(CPoint) {}

void CLabelTool::OnMouseMove(CDC*, int, int, int) {}

void CLabelTool::MouseMoveRefresh(CDC*, int) {}

void CLabelTool::OnDraw(CDC* pDC) {
  if (!IsActive()) return;
  // With a list, the press has already added the record there, so nothing is drawn here.
  if (m_bProcessed && m_pResultList == nullptr) DrawObjectResult(pDC, &m_result);
}

BOOL CLabelTool::Process() {
  // The mark is complete at its press; only the active tool answers.
  return IsActive() ? TRUE : FALSE;
}

void CLabelTool::UnDo() {
  if (IsActive()) Reset();
}

void CLabelTool::Reset() {
  m_bProcessed = FALSE;
  m_strError.Empty();
  m_result.Clear();
}

void CLabelTool::DrawObjectResult(CDC* pDC, CObjectResult* pResult) {
  if (pDC == nullptr || pResult == nullptr || pResult->m_nToolType != m_nType) return;
  if (pResult->m_arrLongs.GetSize() != 1 || pResult->m_arrPoints.GetSize() < 1 ||
      pResult->m_arrColors.GetSize() < 1)
    return;
  const CPoint at = SrcToDestPo(pResult->m_arrPoints[0]);
  const COLORREF cr = pResult->m_arrColors[0];
  CString text;
  text.Format(L"%d", static_cast<int>(pResult->m_arrLongs[0]));
  // The same extent sizes the shape and centres the text: 20 by 16 at (100, 50) starts the text at
  // (90, 42).
  const CSize extent = pDC->GetTextExtent(text);
  const HDC hdc = pDC->GetSafeHdc();
  DrawShape(hdc, at.x, at.y, extent, cr);

  CPen pen(PS_SOLID, 1, cr);
  CPen* oldPen = pDC->SelectObject(&pen);
  const int oldMode = pDC->SetBkMode(TRANSPARENT);
  const COLORREF oldText = pDC->SetTextColor(cr);
  pDC->TextOut(at.x - extent.cx / 2, at.y - extent.cy / 2, text);
  pDC->SetTextColor(oldText);
  pDC->SetBkMode(oldMode);
  // The pen must leave the device context before its destructor deletes it.
  pDC->SelectObject(oldPen);
}

CObjectResult* CLabelTool::GetObjectResult() { return &m_result; }

void CLabelTool::DescribeResult(CObjectResult* pResult) {
  if (pResult == nullptr || pResult->m_nToolType != m_nType) return;
  AddModeRow(pResult, measurix::LoadLibraryString(m_nNameId));
  if (pResult->m_arrLongs.GetSize() >= 1) {
    S_ResultDescribe row;
    row.strName = measurix::LoadLibraryString(IDS_ROW_MARK_NUMBER);
    row.strValue.Format(L"%d", static_cast<int>(pResult->m_arrLongs[0]));
    pResult->m_arrDescribe.Add(row);
  }
}

BOOL CLabelTool::IsNeedProcess() { return FALSE; }

BOOL CLabelTool::IsNeedImage(int) { return FALSE; }
