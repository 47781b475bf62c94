/*
 * Draws a push button in its own colours, with one background and text pair each for focused,
 * mouse over and neither. WindowProc lets the system button handle state, focus, enabling and text
 * changes first, then repaints over whatever it drew. The colours share one array in which a
 * background sits directly before its text colour; SetDefaultColors and Paint both rely on that
 * order.
 */
#include "kits/ButtonST.h"

IMPLEMENT_DYNAMIC(CButtonST, CButton)

CButtonST::CButtonST() : m_crColors(), m_bMouseOnButton(FALSE) { SetDefaultColors(FALSE); }

CButtonST::~CButtonST() = default;

DWORD CButtonST::SetColor(BYTE byColorIndex, COLORREF crColor, BOOL bRepaint) {
  if (byColorIndex >= BTNST_MAX_COLORS) return BTNST_INVALIDINDEX;
  m_crColors[byColorIndex] = crColor;
  if (bRepaint) Repaint();
  return BTNST_OK;
}

DWORD CButtonST::GetColor(BYTE byColorIndex, COLORREF* pcrColor) const {
  if (byColorIndex >= BTNST_MAX_COLORS || pcrColor == nullptr) return BTNST_INVALIDINDEX;
  *pcrColor = m_crColors[byColorIndex];
  return BTNST_OK;
}

DWORD CButtonST::SetDefaultColors(BOOL bRepaint) {
  const COLORREF crFace = ::GetSysColor(COLOR_BTNFACE);
  const COLORREF crText = ::GetSysColor(COLOR_BTNTEXT);
  for (BYTE i = 0; i < BTNST_MAX_COLORS; i += 2) {
    m_crColors[i] = crFace;
    m_crColors[i + 1] = crText;
  }
  if (bRepaint) Repaint();
  return BTNST_OK;
}

// Focus outranks the mouse, so a focused button keeps its focus colours while the pointer moves
// over it.
BYTE CButtonST::GetCurrentBkIndex() const {
  if (m_hWnd != nullptr && ::GetFocus() == m_hWnd) return BTNST_COLOR_BK_FOCUS;
  return m_bMouseOnButton ? BTNST_COLOR_BK_IN : BTNST_COLOR_BK_OUT;
}

// Colours can be set before the window exists; the first WM_PAINT then picks them up. UpdateWindow
// paints at once instead of waiting for the queue, so the system button's own drawing is covered
// quickly.
void CButtonST::Repaint() {
  if (m_hWnd == nullptr) return;
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
  ::UpdateWindow(m_hWnd);
}

void CButtonST::Paint(HDC hDC) {
  RECT rc;
  ::GetClientRect(m_hWnd, &rc);
  const BYTE byBk = GetCurrentBkIndex();
  const HBRUSH hBrush = ::CreateSolidBrush(m_crColors[byBk]);
  ::FillRect(hDC, &rc, hBrush);
  ::DeleteObject(hBrush);
  const BOOL bPushed = (SendMessage(BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
  ::DrawEdge(hDC, &rc, bPushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);

  CString strText;
  GetWindowText(strText);
  const HFONT hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT, 0, 0));
  // Without a font of its own the button draws in the device context's default one, and nothing
  // needs restoring.
  const HGDIOBJ hOldFont = hFont != nullptr ? ::SelectObject(hDC, hFont) : nullptr;
  ::SetBkMode(hDC, TRANSPARENT);
  ::SetTextColor(hDC, ::IsWindowEnabled(m_hWnd) ? m_crColors[byBk + 1] : ::GetSysColor(COLOR_GRAYTEXT));
  RECT rcText = rc;
  if (bPushed) ::OffsetRect(&rcText, 1, 1);
  ::DrawTextW(hDC, strText, strText.GetLength(), &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (hOldFont != nullptr) ::SelectObject(hDC, hOldFont);
  if (byBk == BTNST_COLOR_BK_FOCUS) {
    RECT rcFocus = rc;
    ::InflateRect(&rcFocus, -3, -3);
    ::DrawFocusRect(hDC, &rcFocus);
  }
}

LRESULT CButtonST::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hDC = ::BeginPaint(m_hWnd, &ps);
      Paint(hDC);
      ::EndPaint(m_hWnd, &ps);
      return 0;
    }
    // Paint fills the whole client area, so erasing first would only cause flicker.
    case WM_ERASEBKGND:
      return TRUE;
    case WM_MOUSEMOVE:
      // TME_LEAVE gives a single WM_MOUSELEAVE per request. The flag makes one request per entry,
      // and clearing it on leave lets the next entry ask again.
      if (!m_bMouseOnButton) {
        m_bMouseOnButton = TRUE;
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&tme);
        Repaint();
      }
      break;
    case WM_MOUSELEAVE:
      m_bMouseOnButton = FALSE;
      Repaint();
      break;
    case BM_SETSTATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SETTEXT: {
      // The system button may draw its own look meanwhile; the colours are drawn over it.
      const LRESULT lResult = CButton::WindowProc(message, wParam, lParam);
      Repaint();
      return lResult;
    }
    default:
      break;
  }
  return CButton::WindowProc(message, wParam, lParam);
}
