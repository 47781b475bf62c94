// CStatusBar: panes over the system's status bar control.
#include "framework/StatusBar.h"

#include <algorithm>

#include "framework/FrameWnd.h"

// Keeps each pane's ID, style, text and width in m_panes and sends them on to the system's status
// bar control. SetIndicators builds the list, UpdateAllPanes turns the widths into part edges, and
// ShowPaneText sends one pane's text with its drawing flags. The window should be created before
// the indicators are set, since texts are measured with the font that CreateEx chooses. During
// command updates CStatusCmdUI translates enabling, checking and texts into changes of the pane at
// its current index.
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
  ON_WM_SIZE()
  ON_MESSAGE(WM_SETTEXT, &CStatusBar::OnSetText)
END_MESSAGE_MAP()

namespace {
// Room around a pane's text (its borders and a little air).
const int kPaneMargin = 10;

// The framework's own texts of the key indicators, for programs whose resources have none.
LPCWSTR DefaultIndicatorText(UINT nID) {
  switch (nID) {
    case ID_INDICATOR_EXT: return L"EXT";
    case ID_INDICATOR_CAPS: return L"CAP";
    case ID_INDICATOR_NUM: return L"NUM";
    case ID_INDICATOR_SCRL: return L"SCRL";
    case ID_INDICATOR_OVR: return L"OVR";
    case ID_INDICATOR_REC: return L"REC";
    default: return nullptr;
  }
}

// The status bar's form of command updates: a pane is enabled (shows its text), popped out
// (checked) or given a text.
class CStatusCmdUI : public CCmdUI {
public:
  explicit CStatusCmdUI(CStatusBar* pBar) : m_pBar(pBar) {}
  // Setting m_bEnableChanged records that a handler has decided the state. The style is compared
  // first because command updates come often, and an unchanged pane need not be sent to the
  // control again.
  void Enable(BOOL bOn) override {
    m_bEnableChanged = TRUE;
    const UINT nOld = m_pBar->GetPaneStyle(static_cast<int>(m_nIndex));
    const UINT nNew = bOn ? (nOld & ~static_cast<UINT>(SBPS_DISABLED)) : (nOld | SBPS_DISABLED);
    if (nNew != nOld) m_pBar->SetPaneStyle(static_cast<int>(m_nIndex), nNew);
  }
  // Any value other than 0 pops the pane out, the indeterminate state included.
  void SetCheck(int nCheck) override {
    const UINT nOld = m_pBar->GetPaneStyle(static_cast<int>(m_nIndex));
    const UINT nNew = nCheck ? (nOld | SBPS_POPOUT) : (nOld & ~static_cast<UINT>(SBPS_POPOUT));
    if (nNew != nOld) m_pBar->SetPaneStyle(static_cast<int>(m_nIndex), nNew);
  }
  void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
  void SetText(LPCWSTR lpszText) override { m_pBar->SetPaneText(static_cast<int>(m_nIndex), lpszText); }

private:
  CStatusBar* m_pBar;
};
}  // namespace

CStatusBar::CStatusBar() : m_hFont(nullptr) {
  m_cyTopBorder = 2;
}

CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateEx(pParentWnd, 0, dwStyle, nID); }

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID) {
  DWORD dwWindowStyle = TakeBarStyle(dwStyle) | dwCtrlStyle;
  // The layout is the frame's: the control neither sizes nor places itself.
  dwWindowStyle |= CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
  // The grip is of use only where the parent can be resized by its border. UpdateAllPanes looks
  // for this style to keep room for it.
  if (pParentWnd != nullptr && (pParentWnd->GetStyle() & WS_THICKFRAME)) dwWindowStyle |= SBARS_SIZEGRIP;
  // A static local is initialized once, so later bars skip the registration.
  static const bool registered = [] {
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_BAR_CLASSES};
    return ::InitCommonControlsEx(&icc) != FALSE;
  }();
  (void)registered;
  if (!CWnd::CreateEx(0, STATUSCLASSNAMEW, nullptr, dwWindowStyle, CRect(0, 0, 0, 0), pParentWnd, nID)) return FALSE;
  // A stock font belongs to the system, so nothing has to delete it.
  m_hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);
  return TRUE;
}

// Measures in the control's font, without the margin, which UpdateAllPanes adds. The old font goes
// back into the device context before its release.
int CStatusBar::TextWidth(LPCWSTR lpszText) const {
  HDC hDC = ::GetDC(m_hWnd);
  HGDIOBJ hOld = ::SelectObject(hDC, m_hFont);
  SIZE size = {0, 0};
  ::GetTextExtentPoint32W(hDC, lpszText, ::lstrlenW(lpszText), &size);
  ::SelectObject(hDC, hOld);
  ::ReleaseDC(m_hWnd, hDC);
  return size.cx;
}

// Replaces all panes. An ID with neither a resource nor a default text makes the result FALSE, yet
// its pane is still added with an empty text, so the indexes keep matching lpIDArray.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  if (nIDCount < 0 || (nIDCount > 0 && lpIDArray == nullptr)) return FALSE;
  std::vector<Pane> panes;
  BOOL bResult = TRUE;
  for (int i = 0; i < nIDCount; ++i) {
    Pane pane = {lpIDArray[i], SBPS_NORMAL, 0, CString()};
    if (pane.nID != ID_SEPARATOR) {
      // The program's own resource wins over the built-in text.
      if (!pane.strText.LoadString(pane.nID)) {
        LPCWSTR lpszDefault = DefaultIndicatorText(pane.nID);
        if (lpszDefault == nullptr) {
          bResult = FALSE;  // an indicator without a text
        } else {
          pane.strText = lpszDefault;
        }
      }
      pane.cxText = TextWidth(pane.strText);
    } else {
      // A pane for the program's texts; the first stretches over what the others leave.
      pane.cxText = ::GetSystemMetrics(SM_CXSCREEN) / 4;
      // Only a separator in first place stretches; later ones keep the quarter of the screen's
      // width.
      if (i == 0) pane.nStyle |= SBPS_STRETCH | SBPS_NOBORDERS;
    }
    panes.push_back(pane);
  }
  // The list was built aside, so an exception on the way leaves the old panes untouched.
  m_panes.swap(panes);
  UpdateAllPanes(TRUE, TRUE);
  return bResult;
}

// Gives the first match when several panes share an ID, as separators do, and -1 when there is
// none.
int CStatusBar::CommandToIndex(UINT nIDFind) const {
  for (size_t i = 0; i < m_panes.size(); ++i) {
    if (m_panes[i].nID == nIDFind) return static_cast<int>(i);
  }
  return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const {
  return (nIndex >= 0 && nIndex < GetCount()) ? m_panes[static_cast<size_t>(nIndex)].nID : 0;
}

// A bad index leaves the rectangle empty. Otherwise the control itself answers, as it alone knows
// the final edges.
void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  ::SetRectEmpty(lpRect);
  if (nIndex >= 0 && nIndex < GetCount()) SendMessage(SB_GETRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect));
}

CString CStatusBar::GetPaneText(int nIndex) const {
  return (nIndex >= 0 && nIndex < GetCount()) ? m_panes[static_cast<size_t>(nIndex)].strText : CString();
}

// Null counts as empty text. With bUpdate FALSE the text is only stored, and reaches the control
// when the pane is next shown. The pane's width stays as it was, however long the text.
BOOL CStatusBar::SetPaneText(int nIndex, LPCWSTR lpszNewText, BOOL bUpdate) {
  if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
  Pane& pane = m_panes[static_cast<size_t>(nIndex)];
  const CString strNew = lpszNewText ? lpszNewText : L"";
  // Skipping an equal text spares the control a redraw.
  if (pane.strText == strNew) return TRUE;
  pane.strText = strNew;
  if (bUpdate) ShowPaneText(nIndex);
  return TRUE;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
  if (nIndex < 0 || nIndex >= GetCount()) {
    nID = 0, nStyle = 0, cxWidth = 0;
    return;
  }
  const Pane& pane = m_panes[static_cast<size_t>(nIndex)];
  nID = pane.nID;
  nStyle = pane.nStyle;
  cxWidth = pane.cxText;
}

// Style and width affect the neighbours' places too, so the whole bar is laid out again. The width
// excludes the margin, and the text is kept.
void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  Pane& pane = m_panes[static_cast<size_t>(nIndex)];
  pane.nID = nID;
  pane.nStyle = nStyle;
  pane.cxText = cxWidth;
  UpdateAllPanes(TRUE, TRUE);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
  return (nIndex >= 0 && nIndex < GetCount()) ? m_panes[static_cast<size_t>(nIndex)].nStyle : 0;
}

// Redraws this pane alone. A change of SBPS_STRETCH shows only at the next layout of the bar.
void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  m_panes[static_cast<size_t>(nIndex)].nStyle = nStyle;
  ShowPaneText(nIndex);
}

// Does not check nIndex; the callers do.
void CStatusBar::ShowPaneText(int nIndex) {
  if (m_hWnd == nullptr) return;
  const Pane& pane = m_panes[static_cast<size_t>(nIndex)];
  // A disabled pane shows no text.
  LPCWSTR lpszShown = (pane.nStyle & SBPS_DISABLED) ? L"" : static_cast<LPCWSTR>(pane.strText);
  // The control takes the pane's index in the low byte of this parameter and drawing flags above
  // it. The mask keeps out styles that mean something only to this class, such as stretching.
  const WPARAM wFlags = pane.nStyle & (SBT_NOBORDERS | SBT_POPOUT);
  DefWindowProc(SB_SETTEXTW, static_cast<WPARAM>(nIndex) | wFlags, reinterpret_cast<LPARAM>(lpszShown));
}

// Stretching panes share what the fixed ones and the grip leave over. With 800 pixels, a
// stretching pane, two texts of 30 and a grip of 17, the fixed part is 80 and the spare 703. The
// right edges are then 703, 743 and 783, the last of which becomes -1.
void CStatusBar::UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText) {
  if (m_hWnd == nullptr) return;
  if (bUpdateRects) {
    CRect rectClient;
    GetClientRect(&rectClient);
    int nFixed = 0, nStretch = 0;
    for (const Pane& pane : m_panes) {
      if (pane.nStyle & SBPS_STRETCH) {
        ++nStretch;
      } else {
        nFixed += pane.cxText + kPaneMargin;
      }
    }
    const int cxGrip = (GetStyle() & SBARS_SIZEGRIP) ? ::GetSystemMetrics(SM_CXVSCROLL) : 0;
    // In a bar too narrow for its fixed panes the stretching ones shrink to nothing rather than to
    // a negative width.
    const int cxSpare = std::max(0, static_cast<int>(rectClient.Width()) - nFixed - cxGrip);
    std::vector<int> edges;
    int nRight = 0;
    for (const Pane& pane : m_panes) {
      nRight += (pane.nStyle & SBPS_STRETCH) ? cxSpare / std::max(1, nStretch) : pane.cxText + kPaneMargin;
      edges.push_back(nRight);
    }
    if (!edges.empty()) edges.back() = -1;  // the last part reaches the end of the bar
    DefWindowProc(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
  }
  if (bUpdateText) {
    for (int i = 0; i < GetCount(); ++i) ShowPaneText(i);
  }
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
  HDC hDC = ::GetDC(m_hWnd);
  HGDIOBJ hOld = ::SelectObject(hDC, m_hFont);
  TEXTMETRICW tm = {};
  ::GetTextMetricsW(hDC, &tm);
  ::SelectObject(hDC, hOld);
  ::ReleaseDC(m_hWnd, hDC);
  // The text and the control's borders above and below it.
  size.cy += tm.tmHeight + tm.tmExternalLeading + 6;
  return size;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
  CStatusCmdUI state(this);
  state.m_nIndexMax = static_cast<UINT>(GetCount());
  // The loop counts in the state object itself, because CStatusCmdUI finds its pane through
  // m_nIndex.
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = m_panes[state.m_nIndex].nID;
    // The bar's own update handlers first, then the frame's.
    if (CWnd::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr)) continue;
    // FALSE keeps a pane without a handler from being disabled, which would blank its text.
    state.DoUpdate(pTarget, FALSE);
  }
}

void CStatusBar::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // Only the edges depend on the bar's size, so the texts are not sent again.
  UpdateAllPanes(TRUE, FALSE);
}

// Goes through SetPaneText so that m_panes and the control agree. Without panes the control
// handles the message itself.
LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam) {
  // The window text is the first pane's.
  if (GetCount() == 0) return Default();
  SetPaneText(0, reinterpret_cast<LPCWSTR>(lParam));
  return TRUE;
}
