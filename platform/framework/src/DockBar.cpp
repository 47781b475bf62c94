// CDockBar: the rows of bars docked at one side of a frame, or floating in a small frame.
#include "framework/ControlBar.h"

#include <algorithm>

#include "framework/FrameWnd.h"

// Keeps control bars in rows along one side of a frame (columns on a vertical side) and arranges
// them there. Docking takes a bar from where it was, makes its window a child of this one and
// chooses a row from the given rectangle; removal drops rows that become empty. Both leave the
// arranging to a layout requested from the frame, in which CalcFixedLayout measures the visible
// bars and moves their windows. The rows record only order: a bar's position along its row is read
// back from its window.
IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

CDockBar::CDockBar(BOOL bFloating) : m_bFloating(bFloating) {}

CDockBar::~CDockBar() = default;

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  const DWORD dwWindowStyle = TakeBarStyle(dwStyle) | WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  LPCWSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), ::GetSysColorBrush(COLOR_BTNFACE));
  return CWnd::CreateEx(0, lpszClass, nullptr, dwWindowStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

namespace {
// The bar's window rectangle in the client coordinates of hWndDockBar.
CRect BarRectIn(HWND hWndDockBar, const CControlBar* pBar) {
  CRect rect;
  ::GetWindowRect(pBar->m_hWnd, &rect);
  ::MapWindowPoints(nullptr, hWndDockBar, reinterpret_cast<LPPOINT>(&rect), 2);
  return rect;
}
}  // namespace

void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect) {
  if (pBar == nullptr || pBar->m_hWnd == nullptr) return;
  // A bar already docked here is left alone when no place is given or when it already covers the
  // given rectangle. With a different rectangle it is taken out and inserted again, like a bar
  // coming from elsewhere.
  if (pBar->m_pDockBar == this) {
    CRect rectBar;
    pBar->GetWindowRect(&rectBar);
    if (lpRect == nullptr || rectBar == *lpRect) return;
  }
  // A floating dock bar runs its rows horizontally whatever alignment its own style holds.
  const bool bHorz = m_bFloating || (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  // The bar takes this dock bar's side and floating state.
  DWORD dwBarStyle = (pBar->m_dwStyle & ~static_cast<DWORD>(CBRS_ALIGN_ANY)) | (m_dwStyle & CBRS_ALIGN_ANY);
  dwBarStyle = m_bFloating ? (dwBarStyle | CBRS_FLOATING) : (dwBarStyle & ~static_cast<DWORD>(CBRS_FLOATING));
  pBar->m_dwStyle = dwBarStyle;
  if (pBar->m_pDockBar != nullptr) {
    CDockBar* pOld = pBar->m_pDockBar;
    pBar->m_pDockBar = nullptr;
    pOld->RemoveControlBar(pBar);
  } else if (pBar->m_pDockSite != nullptr && ::GetParent(pBar->m_hWnd) == pBar->m_pDockSite->m_hWnd) {
    pBar->m_pDockSite->DelayRecalcLayout();  // a free bar leaves the frame's layout
  }
  if (::GetParent(pBar->m_hWnd) != m_hWnd) ::SetParent(pBar->m_hWnd, m_hWnd);
  pBar->m_pDockBar = this;

  if (lpRect != nullptr) {
    // The caller passes screen coordinates; rows and bars are compared in this window's client
    // coordinates.
    CRect rect(*lpRect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&rect), 2);
    const CPoint ptMid(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2);
    // The row (column) that holds the middle of the rectangle, else a new one in its place.
    size_t nRow = 0;
    bool bFound = false;
    // With rows spanning 0 to 26 and 26 to 52, a rectangle from 28 to 54 has its middle at 41 and
    // joins the second row. The end is exclusive, so a middle at exactly 26 also falls in the
    // second.
    for (; nRow < m_rows.size(); ++nRow) {
      int nStart = 32767, nEnd = -32767;
      for (CControlBar* pDocked : m_rows[nRow]) {
        const CRect r = BarRectIn(m_hWnd, pDocked);
        nStart = std::min(nStart, bHorz ? static_cast<int>(r.top) : static_cast<int>(r.left));
        nEnd = std::max(nEnd, bHorz ? static_cast<int>(r.bottom) : static_cast<int>(r.right));
      }
      const int nMid = bHorz ? ptMid.y : ptMid.x;
      if (nMid >= nStart && nMid < nEnd) {
        bFound = true;
        break;
      }
      // Rows are stored in order across the side, so the first one starting beyond the middle
      // marks the insertion point. If the loop runs out, nRow equals the row count and the new row
      // is appended.
      if (nMid < nStart) break;
    }
    if (!bFound) m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(nRow), std::vector<CControlBar*>());
    std::vector<CControlBar*>& row = m_rows[nRow];
    auto it = std::find_if(row.begin(), row.end(), [&](CControlBar* pDocked) {
      const CRect r = BarRectIn(m_hWnd, pDocked);
      return bHorz ? r.left > rect.left : r.top > rect.top;
    });
    // The bar goes before the first one that starts further along; with equal starts it lands
    // after the bar already there.
    row.insert(it, pBar);
    ::SetWindowPos(pBar->m_hWnd, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  } else {
    // A row of its own, from the start of the side.
    m_rows.push_back(std::vector<CControlBar*>{pBar});
    ::SetWindowPos(pBar->m_hWnd, nullptr, -2, -2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  if (CFrameWnd* pFrame = GetDockingFrame()) pFrame->DelayRecalcLayout();
}

BOOL CDockBar::RemoveControlBar(CControlBar* pBar) {
  BOOL bRemoved = FALSE;
  for (auto row = m_rows.begin(); row != m_rows.end(); ++row) {
    auto it = std::find(row->begin(), row->end(), pBar);
    if (it == row->end()) continue;
    row->erase(it);
    // Erasing invalidates the loop's iterator, so the loop must end right after this.
    if (row->empty()) m_rows.erase(row);
    bRemoved = TRUE;
    break;
  }
  if (!bRemoved) return FALSE;
  if (pBar->m_pDockBar == this) pBar->m_pDockBar = nullptr;
  if (m_bFloating && GetDockedCount() == 0) {
    // A floating frame left empty goes.
    if (CWnd* pFrame = CWnd::FromHandlePermanent(::GetParent(m_hWnd))) {
      // The dock bar's own window goes down with its parent here, so no member is touched
      // afterwards.
      if (::IsWindow(pFrame->m_hWnd)) pFrame->DestroyWindow();
    }
  } else if (CFrameWnd* pFrame = GetDockingFrame()) {
    pFrame->DelayRecalcLayout();
  }
  return TRUE;
}

int CDockBar::GetDockedCount() const {
  int nCount = 0;
  for (const auto& row : m_rows) nCount += static_cast<int>(row.size());
  return nCount;
}

int CDockBar::GetDockedVisibleCount() const {
  int nCount = 0;
  for (const auto& row : m_rows) {
    for (CControlBar* pBar : row) nCount += pBar->IsVisible() ? 1 : 0;
  }
  return nCount;
}

// The index counts through the rows in order, hidden bars included. With rows of two and three
// bars, index 3 becomes 1 after the first row and gives the second bar of the second row. A
// negative or too large index gives null.
CControlBar* CDockBar::GetDockedBar(int nIndex) const {
  for (const auto& row : m_rows) {
    if (nIndex < static_cast<int>(row.size())) return nIndex >= 0 ? row[static_cast<size_t>(nIndex)] : nullptr;
    nIndex -= static_cast<int>(row.size());
  }
  return nullptr;
}

// This moves the bars' windows as well as measuring them, so calling it just for the size still
// changes the layout.
CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL) {
  const bool bHorz = m_bFloating || (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  int nAcross = 0;   // where the next row starts
  int nLongest = 0;  // the longest row
  for (const auto& row : m_rows) {
    // The cursor starts at 0, so a bar docked without a rectangle, placed at -2, is pulled to the
    // edge here.
    int nCursor = 0, nThickness = 0;
    for (CControlBar* pBar : row) {
      // A hidden bar keeps its entry in the row but takes no space; a row of hidden bars has no
      // thickness.
      if (!pBar->IsVisible()) continue;
      const CSize size = pBar->CalcDynamicLayout(-1, bHorz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK);
      const CRect rectOld = BarRectIn(m_hWnd, pBar);
      // A bar keeps its place along the row unless the bar before it reaches past it.
      const int nPos = std::max(nCursor, bHorz ? static_cast<int>(rectOld.left) : static_cast<int>(rectOld.top));
      // After a bar that ends at 100, one standing at 80 is pushed to 100, while one standing at
      // 140 stays there and the gap remains.
      const CRect rect = bHorz ? CRect(nPos, nAcross, nPos + size.cx, nAcross + size.cy)
                               : CRect(nAcross, nPos, nAcross + size.cx, nPos + size.cy);
      if (rect != rectOld) {
        ::SetWindowPos(pBar->m_hWnd, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
      }
      nCursor = nPos + (bHorz ? size.cx : size.cy);
      nThickness = std::max(nThickness, static_cast<int>(bHorz ? size.cy : size.cx));
    }
    nAcross += nThickness;
    nLongest = std::max(nLongest, nCursor);
  }
  // Stretching reports a length meant to exceed the side's real one, but only when some row has
  // thickness; otherwise the size stays zero and the dock bar claims no space.
  if (bStretch && nAcross > 0) nLongest = 32767;
  return bHorz ? CSize(nLongest, nAcross) : CSize(nAcross, nLongest);
}
