/*
 * Turns a dragged box into a record of typed text and draws such records. Button down starts a
 * drag, moves redraw the band, and button up opens the edit window when the box is large enough.
 * Process then reads that window, fills m_result and adds it to the result list. m_bDown marks the
 * drag, and m_bEditing the time from opening the window until a commit or Reset. The points stay
 * in view coordinates until Process converts them to picture coordinates.
 */
#include "texttool/ToolHandText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "drawing/DrawingPrimitives.h"
#include "geometry/PlaneGeometry.h"
#include "library/LibraryModule.h"
#include "texttool/TextLayout.h"
#include "texttool/TextToolStrings.h"

CToolHandText::CToolHandText()
    : m_ptStart(0, 0),
      m_ptEnd(0, 0),
      m_bDown(FALSE),
      m_bEditing(FALSE),
      m_bProcessed(FALSE),
      m_ptMouse(0, 0) {
  m_strError.Empty();
}

CToolHandText::~CToolHandText() = default;

bool CToolHandText::HasEditWindow() const { return m_editWnd.GetSafeHwnd() != nullptr; }

void CToolHandText::CloseEditWindow() {
  if (HasEditWindow()) m_editWnd.DestroyWindow();
}

linetools::CHoverBand::Strokes CToolHandText::Band() const {
  // Copies are captured, so strokes handed to m_band keep their corners when m_ptMouse moves on.
  const CPoint start = m_ptStart, mouse = m_ptMouse;
  return [start, mouse](CDC* pDC) { drawing::OppRect(pDC->GetSafeHdc(), mouse, start); };
}

void CToolHandText::OnLButtonDown(CPoint pt) {
  if (!IsActive()) return;
  // Must come before the points change: Reset commits a text still being typed, and Process takes
  // its box from m_ptStart and m_ptEnd.
  Reset();
  m_ptStart = m_ptMouse = pt;
  m_bDown = TRUE;
  m_band.Forget();
}

void CToolHandText::OnMouseMove(CDC* pDC, int x, int y, int nFlag) {
  if (!IsActive() || !m_bDown) return;
  m_band.Move(pDC, nFlag);
  m_ptMouse = CPoint(x, y);
  m_band.Show(pDC, Band());
}

void CToolHandText::MouseMoveRefresh(CDC* pDC, int nFlag) {
  if (!IsActive() || !m_bDown || nFlag == 0) return;
  m_band.Forget();
  m_band.Show(pDC, Band());
}

void CToolHandText::OnLButtonUp(CPoint pt) {
  if (!IsActive() || !m_bDown) return;
  m_bDown = FALSE;
  // Widened before subtracting, so that far-apart points cannot overflow. A drag from x 40 to 59
  // gives 19 and opens nothing; one to 60 gives 20, which is wide enough.
  const long long width = std::llabs(static_cast<long long>(m_ptStart.x) - pt.x);
  const long long height = std::llabs(static_cast<long long>(m_ptStart.y) - pt.y);
  if (width < kMinBoxSide || height < kMinBoxSide) return;
  m_ptEnd = pt;
  m_bEditing = TRUE;
  CloseEditWindow();
  // Without a window to open it in, there is no box to type into.
  if (!OpenEditWindow()) m_bEditing = FALSE;
}

BOOL CToolHandText::OpenEditWindow() {
  if (m_pWnd == nullptr || m_pWnd->GetSafeHwnd() == nullptr) return FALSE;
  CRect rc(std::min(m_ptStart.x, m_ptEnd.x) - 2, std::min(m_ptStart.y, m_ptEnd.y) - 2,
           std::max(m_ptStart.x, m_ptEnd.x) + 2, std::max(m_ptStart.y, m_ptEnd.y) + 2);
  // A scrolling view shows its logical coordinates through the device context it prepares;
  // only a view can prepare one.
  if (m_bPrepareDC && m_pWnd->IsKindOf(RUNTIME_CLASS(CView))) {
    // With a viewport origin of (-30, -20), a corner at (58, 48) lands at (28, 28) in the client
    // area.
    CClientDC dc(m_pWnd);
    static_cast<CView*>(m_pWnd)->OnPrepareDC(&dc);
    dc.LPtoDP(&rc);
  }
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Keeps the host's own painting out of the edit window. The style stays set after that window
  // closes.
  m_pWnd->ModifyStyle(0, WS_CLIPCHILDREN);
  if (!m_editWnd.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, m_pWnd, kEditWindowId))
    return FALSE;
  m_editWnd.BringWindowToTop();
  m_editWnd.SetFocus();
  return TRUE;
}

void CToolHandText::OnDraw(CDC*) {
  if (!IsActive() || !m_bEditing || !HasEditWindow()) return;
  // The edit window and its control paint again over what the host has just drawn.
  m_editWnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

BOOL CToolHandText::Process() {
  // A commit clears m_bEditing, so a second call adds no duplicate although the window is still
  // open.
  if (!IsActive() || !m_bEditing) return FALSE;
  const CString text = m_editWnd.GetText();
  if (text.IsEmpty()) return FALSE;
  m_result.Clear();
  m_result.m_arrStrings.Add(text);
  m_result.m_arrRects.Add(S_ObjectRect{DestToSrcPo(m_ptStart), DestToSrcPo(m_ptEnd)});
  m_result.m_arrColors.Add(m_crLine);
  m_result.m_nToolType = m_nType;
  // Needs the tool type and the text already in place, since it checks the one and copies the
  // other into a row.
  DescribeResult(&m_result);
  m_bProcessed = TRUE;
  m_bEditing = FALSE;
  if (m_pResultList) m_pResultList->Add(&m_result);
  return TRUE;
}

void CToolHandText::UnDo() {
  if (!IsActive()) return;
  // Closed first, so that Reset finds no window and does not commit the text.
  CloseEditWindow();
  Reset();
}

void CToolHandText::Reset() {
  if (HasEditWindow()) {
    Process();
    CloseEditWindow();
  }
  m_bDown = FALSE;
  m_bEditing = FALSE;
  m_bProcessed = FALSE;
  m_strError.Empty();
  m_result.Clear();
}

void CToolHandText::DrawObjectResult(CDC* pDC, CObjectResult* pResult) {
  if (pDC == nullptr || pResult == nullptr || pResult->m_nToolType != m_nType) return;
  if (pResult->m_arrRects.GetSize() != 1 || pResult->m_arrColors.GetSize() < 1 ||
      pResult->m_arrStrings.GetSize() < 1)
    return;
  const S_ObjectRect& box = pResult->m_arrRects[0];
  // Corners are stored in drag order, so (100, 80) and (40, 20) give the top left (40, 20) before
  // zooming.
  const CPoint topLeft =
      SrcToDestPo(CPoint(std::min(box.pt1.x, box.pt2.x), std::min(box.pt1.y, box.pt2.y)));
  const double pictureWidth = std::fabs(static_cast<double>(box.pt1.x) - box.pt2.x);
  const int width = geometry::RoundHalfUp(pictureWidth * m_dTimes);
  const COLORREF cr = pResult->m_arrColors[0];

  CPen pen(PS_SOLID, 1, cr);
  CPen* oldPen = pDC->SelectObject(&pen);
  const int oldMode = pDC->SetBkMode(TRANSPARENT);
  const COLORREF oldText = pDC->SetTextColor(cr);
  const std::vector<texttool::TextLine> lines = texttool::LayOutText(
      pResult->m_arrStrings[0], width, [pDC](const CString& s) { return pDC->GetTextExtent(s); });
  for (const texttool::TextLine& line : lines) {
    const long long y = static_cast<long long>(topLeft.y) + line.nOffsetY;
    if (y > INT_MAX) break;
    pDC->TextOut(topLeft.x, static_cast<int>(y), line.text);
  }
  pDC->SetTextColor(oldText);
  pDC->SetBkMode(oldMode);
  // The pen must leave the device context before its destructor deletes it at the end of the
  // function.
  pDC->SelectObject(oldPen);
}

CObjectResult* CToolHandText::GetObjectResult() { return &m_result; }

void CToolHandText::DescribeResult(CObjectResult* pResult) {
  if (pResult == nullptr || pResult->m_nToolType != m_nType) return;
  AddModeRow(pResult, measurix::LoadLibraryString(IDS_TEXT_FALLBACK_NAME));
  AddUnitRow(pResult);
  if (pResult->m_arrStrings.GetSize() >= 1) {
    S_ResultDescribe row;
    row.strName = measurix::LoadLibraryString(IDS_ROW_TEXT_CONTENT);
    row.strValue = pResult->m_arrStrings[0];
    pResult->m_arrDescribe.Add(row);
  }
}

BOOL CToolHandText::IsNeedProcess() { return FALSE; }

BOOL CToolHandText::IsNeedImage(int) { return FALSE; }
