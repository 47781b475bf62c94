// CToolBar: buttons of the toolbar control from a toolbar resource and its bitmap.
#include "framework/ToolBar.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/FrameWnd.h"
#include "framework/ModuleState.h"
#include "framework/StatusBar.h"

// Fills a toolbar control from a toolbar resource and a bitmap with the same id, and measures it
// for the frame's layout. Loading sets the sizes, then the buttons, then the bitmap, whose picture
// count is worked out from the image size. Button styles travel as one word, the control's style
// in the low byte and its state in the next, with the enabled bit turned into a disabled one.
// Command updates read and write that word through CToolCmdUI, while the layout alone decides the
// wrap bit. Loading and layout need the window to exist; only the sizes can be set before.
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

namespace {

// Width of a separator between buttons.
const int kSeparatorWidth = 8;
// Sane limits for what a toolbar resource may say.
const uint32_t kMaxButtonSide = 1024;
const uint32_t kMaxButtons = 4096;

// A toolbar resource: button picture size and the command id of each button.
struct ToolBarResource {
  int cx = 0;
  int cy = 0;
  std::vector<UINT> ids;
};

// Reads the class library's form (WORD version 1, width, height, count, then WORD ids) or the
// one windres writes (DWORD width, height, count, then DWORD ids). FALSE for anything else.
bool ParseToolBarResource(const BYTE* pData, uint64_t cbData, ToolBarResource& out) {
  // Copies the bytes out because resource data need not be aligned for the type; the caller must
  // have checked that the offset lies within the data.
  auto word = [&](uint64_t offset) {
    WORD w;
    std::memcpy(&w, pData + offset, sizeof(w));
    return static_cast<uint32_t>(w);
  };
  auto dword = [&](uint64_t offset) {
    DWORD d;
    std::memcpy(&d, pData + offset, sizeof(d));
    return static_cast<uint32_t>(d);
  };
  // A picture side of zero is refused, but a count of zero is accepted and gives an empty bar.
  auto accept = [&](uint32_t cx, uint32_t cy, uint32_t count) {
    return cx > 0 && cy > 0 && cx <= kMaxButtonSide && cy <= kMaxButtonSide && count <= kMaxButtons;
  };
  // Resources may be padded to a multiple of four bytes.
  auto fits = [&](uint64_t cbNeeded) { return cbData >= cbNeeded && cbData - cbNeeded < 4; };
  // The second word tells the two forms apart. In the DWORD form a width of 1 also starts with the
  // word 1, but its upper half, word(2), is then 0.
  if (cbData >= 8 && word(0) == 1 && word(2) != 0) {
    const uint32_t count = word(6);
    // The size is checked before any id is read. Three ids need 8 + 6 = 14 bytes, so 14 to 17 are
    // accepted.
    if (accept(word(2), word(4), count) && fits(8 + 2ull * count)) {
      out.cx = static_cast<int>(word(2));
      out.cy = static_cast<int>(word(4));
      for (uint32_t i = 0; i < count; ++i) out.ids.push_back(word(8 + 2ull * i));
      return true;
    }
  }
  if (cbData >= 12) {
    const uint32_t count = dword(8);
    // The same check with wider fields: three ids need 12 + 12 = 24 bytes.
    if (accept(dword(0), dword(4), count) && fits(12 + 4ull * count)) {
      out.cx = static_cast<int>(dword(0));
      out.cy = static_cast<int>(dword(4));
      for (uint32_t i = 0; i < count; ++i) out.ids.push_back(dword(12 + 4ull * i));
      return true;
    }
  }
  return false;
}

// The toolbar's form of command updates: a button is enabled, checked or indeterminate.
class CToolCmdUI : public CCmdUI {
public:
  explicit CToolCmdUI(CToolBar* pBar) : m_pBar(pBar) {}
  void Enable(BOOL bOn) override {
    m_bEnableChanged = TRUE;
    const int nIndex = static_cast<int>(m_nIndex);
    const UINT nOld = m_pBar->GetButtonStyle(nIndex);
    UINT nNew = nOld & ~static_cast<UINT>(TBBS_DISABLED);
    // Disabling also lets go of a pressed button, so it is not left drawn as held down.
    if (!bOn) nNew = (nNew | TBBS_DISABLED) & ~static_cast<UINT>(TBBS_PRESSED);
    // Updates come round again and again in idle time, so only a real change is passed on.
    if (nNew != nOld) m_pBar->SetButtonStyle(nIndex, nNew);
  }
  // Makes the button a check box and sets its state afresh: 1 is checked, 2 is indeterminate, and
  // other values clear both.
  void SetCheck(int nCheck) override {
    const int nIndex = static_cast<int>(m_nIndex);
    const UINT nOld = m_pBar->GetButtonStyle(nIndex);
    UINT nNew = (nOld & ~static_cast<UINT>(TBBS_CHECKED | TBBS_INDETERMINATE)) | TBBS_CHECKBOX;
    if (nCheck == 1) nNew |= TBBS_CHECKED;
    if (nCheck == 2) nNew |= TBBS_INDETERMINATE;
    if (nNew != nOld) m_pBar->SetButtonStyle(nIndex, nNew);
  }
  // A radio choice looks the same as a check here.
  void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
  void SetText(LPCWSTR) override {}

private:
  CToolBar* m_pBar;
};

}  // namespace

// The default button is the default picture plus 7 each way, 16 + 7 = 23 by 15 + 7 = 22, the same
// margin LoadToolBar adds.
CToolBar::CToolBar() : m_sizeButton(23, 22), m_sizeImage(16, 15), m_hbmImageWell(nullptr), m_bVertical(FALSE) {
  m_cxLeftBorder = m_cxRightBorder = 1;
  m_cyTopBorder = m_cyBottomBorder = 1;
}

CToolBar::~CToolBar() {
  // The window is destroyed only while the handle still maps to this object. The bitmap goes after
  // it, since the control draws from a bitmap it does not own.
  if (m_hWnd != nullptr && CWnd::FromHandlePermanent(m_hWnd) == this) DestroyWindow();
  if (m_hbmImageWell != nullptr) ::DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  return CreateEx(pParentWnd, 0, dwStyle, CRect(1, 1, 1, 1), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID) {
  if (pParentWnd == nullptr || pParentWnd->GetSafeHwnd() == nullptr) return FALSE;
  DWORD dwWindowStyle = TakeBarStyle(dwStyle);
  m_cxLeftBorder = rcBorders.left;
  m_cyTopBorder = rcBorders.top;
  m_cxRightBorder = rcBorders.right;
  m_cyBottomBorder = rcBorders.bottom;
  if (m_dwStyle & CBRS_TOOLTIPS) dwCtrlStyle |= TBSTYLE_TOOLTIPS;
  // The layout is the frame's: the control neither sizes nor places itself.
  dwWindowStyle |= dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
  // The static's initialiser runs on the first call only, ahead of CWnd::CreateEx, so the toolbar
  // window class is registered by the time it is needed.
  static const bool registered = [] {
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_BAR_CLASSES};
    return ::InitCommonControlsEx(&icc) != FALSE;
  }();
  (void)registered;
  if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEW, nullptr, dwWindowStyle, CRect(0, 0, 0, 0), pParentWnd, nID)) return FALSE;
  // The control must know the size of TBBUTTON before buttons are added, as it tells the
  // structure's version from it.
  SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  // Sends the sizes held so far, including any set before the window existed.
  SetSizes(m_sizeButton, m_sizeImage);
  // The control's clicks and notifications go to the owner wherever the bar is docked.
  if (m_hWndOwner != nullptr) SendMessage(TB_SETPARENT, reinterpret_cast<WPARAM>(m_hWndOwner), 0);
  return TRUE;
}

// Without a window the sizes are only remembered, and CreateEx sends them. The control needs its
// bitmap size before a bitmap is added, which is why LoadToolBar calls this first.
void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
  m_sizeButton = sizeButton;
  m_sizeImage = sizeImage;
  if (m_hWnd == nullptr) return;
  SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(sizeImage.cx, sizeImage.cy));
  SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(sizeButton.cx, sizeButton.cy));
}

// The steps are not undone on failure: if the bitmap cannot be loaded, the result is FALSE but the
// new sizes and buttons stay.
BOOL CToolBar::LoadToolBar(UINT nIDResource) {
  if (m_hWnd == nullptr) return FALSE;
  HINSTANCE hInst = AfxGetResourceHandle();
  HRSRC hResource = ::FindResourceW(hInst, MAKEINTRESOURCEW(nIDResource), RT_TOOLBAR);
  if (hResource == nullptr) return FALSE;
  HGLOBAL hGlobal = ::LoadResource(hInst, hResource);
  const BYTE* pData = hGlobal ? static_cast<const BYTE*>(::LockResource(hGlobal)) : nullptr;
  ToolBarResource resource;
  if (pData == nullptr || !ParseToolBarResource(pData, ::SizeofResource(hInst, hResource), resource)) return FALSE;
  SetSizes(CSize(resource.cx + 7, resource.cy + 7), CSize(resource.cx, resource.cy));
  if (!SetButtons(resource.ids.data(), static_cast<int>(resource.ids.size()))) return FALSE;
  return LoadBitmap(nIDResource);
}

BOOL CToolBar::LoadBitmap(UINT nIDResource) {
  if (m_hWnd == nullptr) return FALSE;
  HBITMAP hbmNew = ::CreateMappedBitmap(AfxGetResourceHandle(), static_cast<INT_PTR>(nIDResource), 0, nullptr, 0);
  if (hbmNew == nullptr) return FALSE;
  BITMAP bm = {};
  ::GetObjectW(hbmNew, sizeof(bm), &bm);
  // The bitmap is one strip of pictures: 160 pixels wide with 16-pixel images gives 10.
  const int nImages = m_sizeImage.cx > 0 ? bm.bmWidth / m_sizeImage.cx : 0;
  // A later load replaces the earlier strip instead of adding to it, so the buttons' picture
  // indexes still count from 0. The old bitmap is deleted only once the control has taken the new
  // one; on failure the new one is deleted and the old stays in use.
  if (m_hbmImageWell != nullptr) {
    TBREPLACEBITMAP replace = {nullptr, reinterpret_cast<UINT_PTR>(m_hbmImageWell), nullptr,
                               reinterpret_cast<UINT_PTR>(hbmNew), nImages};
    if (!SendMessage(TB_REPLACEBITMAP, 0, reinterpret_cast<LPARAM>(&replace))) {
      ::DeleteObject(hbmNew);
      return FALSE;
    }
    ::DeleteObject(m_hbmImageWell);
  } else {
    TBADDBITMAP add = {nullptr, reinterpret_cast<UINT_PTR>(hbmNew)};
    if (SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(nImages), reinterpret_cast<LPARAM>(&add)) == -1) {
      ::DeleteObject(hbmNew);
      return FALSE;
    }
  }
  // The bar owns this bitmap until the next load or its destructor.
  m_hbmImageWell = hbmNew;
  Invalidate();
  return TRUE;
}

// Replaces the buttons on the bar. Bad arguments are refused before the old buttons are removed,
// and a count of 0 just empties the bar.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
  if (m_hWnd == nullptr || nIDCount < 0 || (nIDCount > 0 && lpIDArray == nullptr)) return FALSE;
  while (GetCount() > 0) SendMessage(TB_DELETEBUTTON, 0, 0);
  std::vector<TBBUTTON> buttons(static_cast<size_t>(nIDCount));
  int iImage = 0;
  for (int i = 0; i < nIDCount; ++i) {
    TBBUTTON& button = buttons[static_cast<size_t>(i)];
    button = TBBUTTON{};
    button.idCommand = static_cast<int>(lpIDArray[i]);
    if (lpIDArray[i] == ID_SEPARATOR) {
      button.fsStyle = TBSTYLE_SEP;
      // For a separator the control takes iBitmap as a width in pixels.
      button.iBitmap = kSeparatorWidth;
    } else {
      button.fsStyle = TBSTYLE_BUTTON;
      button.fsState = TBSTATE_ENABLED;
      // Only real buttons use up a picture: a button, a separator and a button get pictures 0 and
      // 1.
      button.iBitmap = iImage++;
    }
  }
  if (nIDCount > 0 && !SendMessage(TB_ADDBUTTONSW, static_cast<WPARAM>(nIDCount), reinterpret_cast<LPARAM>(buttons.data()))) {
    return FALSE;
  }
  // The new buttons carry no wrap state, so the flag must say horizontal; CalcFixedLayout then
  // wraps them again if the bar stands upright.
  m_bVertical = FALSE;
  if (CFrameWnd* pFrame = GetDockingFrame()) pFrame->DelayRecalcLayout();
  return TRUE;
}

int CToolBar::GetCount() const { return m_hWnd ? static_cast<int>(SendMessage(TB_BUTTONCOUNT, 0, 0)) : 0; }

// Gives -1 when there is no window or no button has the id.
int CToolBar::CommandToIndex(UINT nIDFind) const {
  return m_hWnd ? static_cast<int>(SendMessage(TB_COMMANDTOINDEX, nIDFind, 0)) : -1;
}

// A separator reports ID_SEPARATOR whatever command id the control keeps for it; an index out of
// range gives 0.
UINT CToolBar::GetItemID(int nIndex) const {
  TBBUTTON button = {};
  if (nIndex < 0 || nIndex >= GetCount() || !SendMessage(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&button))) {
    return 0;
  }
  return (button.fsStyle & TBSTYLE_SEP) ? ID_SEPARATOR : static_cast<UINT>(button.idCommand);
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  ::SetRectEmpty(lpRect);
  if (nIndex >= 0 && nIndex < GetCount()) SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect));
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
  TBBUTTON button = {};
  if (nIndex < 0 || nIndex >= GetCount() || !SendMessage(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&button))) {
    return 0;
  }
  // Packs style and state into one word. The XOR turns the control's enabled bit into the caller's
  // disabled bit, and SetButtonStyle undoes it with the same XOR.
  return (static_cast<UINT>(button.fsStyle) | (static_cast<UINT>(button.fsState) << 8)) ^ TBBS_DISABLED;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  TBBUTTON button = {};
  SendMessage(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&button));
  nStyle ^= TBBS_DISABLED;
  TBBUTTONINFOW info = {};
  info.cbSize = sizeof(info);
  // With TBIF_BYINDEX the message's first parameter is a position; without it the control would
  // take it for a command id.
  info.dwMask = TBIF_BYINDEX | TBIF_STYLE | TBIF_STATE;
  info.fsStyle = static_cast<BYTE>(nStyle & 0xFF);
  // The wrapping is the layout's, not the caller's.
  info.fsState = static_cast<BYTE>(((nStyle >> 8) & 0xFF & ~TBSTATE_WRAP) | (button.fsState & TBSTATE_WRAP));
  // Nothing is sent when style and state are already as asked, so repeated updates do not disturb
  // the control.
  if (info.fsStyle == button.fsStyle && info.fsState == button.fsState) return;
  SendMessage(TB_SETBUTTONINFOW, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&info));
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
  TBBUTTON button = {};
  if (nIndex < 0 || nIndex >= GetCount() || !SendMessage(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&button))) {
    nID = 0, nStyle = 0, iImage = 0;
    return;
  }
  nID = (button.fsStyle & TBSTYLE_SEP) ? ID_SEPARATOR : static_cast<UINT>(button.idCommand);
  nStyle = GetButtonStyle(nIndex);
  // For a separator this is its width, which SetButtonInfo takes back in the same parameter.
  iImage = button.iBitmap;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  TBBUTTON button = {};
  SendMessage(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&button));
  const UINT nControl = nStyle ^ TBBS_DISABLED;
  TBBUTTONINFOW info = {};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_BYINDEX | TBIF_COMMAND | TBIF_STYLE | TBIF_STATE;
  info.idCommand = static_cast<int>(nID);
  info.fsStyle = static_cast<BYTE>(nControl & 0xFF);
  info.fsState = static_cast<BYTE>(((nControl >> 8) & 0xFF & ~TBSTATE_WRAP) | (button.fsState & TBSTATE_WRAP));
  // A separator's picture index is its width.
  if (info.fsStyle & TBSTYLE_SEP) {
    info.dwMask |= TBIF_SIZE;
    info.cx = static_cast<WORD>(iImage);
  } else {
    info.dwMask |= TBIF_IMAGE;
    info.iImage = iImage;
  }
  SendMessage(TB_SETBUTTONINFOW, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&info));
  Invalidate();
  // A new separator width or style can change the bar's size, so the frame is asked to lay out
  // again.
  if (CFrameWnd* pFrame = GetDockingFrame()) pFrame->DelayRecalcLayout();
}

// Wrapping after every button puts one in each row, which makes the bar vertical; clearing the
// wraps puts them back in one row.
void CToolBar::SetWrapped(BOOL bVertical) {
  m_bVertical = bVertical;
  const int nCount = GetCount();
  for (int i = 0; i < nCount; ++i) {
    TBBUTTON button = {};
    SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
    const BYTE fsState = bVertical ? (button.fsState | TBSTATE_WRAP) : (button.fsState & ~TBSTATE_WRAP);
    if (fsState == button.fsState) continue;
    TBBUTTONINFOW info = {};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_BYINDEX | TBIF_STATE;
    info.fsState = fsState;
    SendMessage(TB_SETBUTTONINFOW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&info));
  }
  // The control lays its buttons out again when their size is set.
  SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(m_sizeButton.cx, m_sizeButton.cy));
  SendMessage(TB_AUTOSIZE, 0, 0);
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  if (m_hWnd == nullptr) return CSize(0, 0);
  const BOOL bVertical = bHorz ? FALSE : TRUE;
  // The wrapping has to be changed before measuring, because the button rectangles below depend on
  // it.
  if (bVertical != m_bVertical) SetWrapped(bVertical);
  CSize size(0, 0);
  const int nCount = GetCount();
  for (int i = 0; i < nCount; ++i) {
    if (GetButtonStyle(i) & TBBS_HIDDEN) continue;
    CRect rect;
    GetItemRect(i, &rect);
    // The extent is the furthest right and bottom edge of the buttons not hidden: rectangles
    // ending at 23, 46 and 69 across and 22 down give 69 by 22.
    size.cx = std::max(size.cx, rect.right);
    size.cy = std::max(size.cy, rect.bottom);
  }
  // An empty bar still takes up the room of one button.
  if (nCount == 0) size = m_sizeButton;
  const CRect edges = NonClientEdges();
  size.cx += edges.left + edges.right;
  size.cy += edges.top + edges.bottom;
  // Stretching replaces only the length along the bar; the other side keeps its measured size.
  if (bStretch) {
    if (bHorz) {
      size.cx = 32767;
    } else {
      size.cy = 32767;
    }
  }
  return size;
}

// The length argument is not used, so the bar has just two shapes, one row or one column; either
// horizontal mode flag chooses the row.
CSize CToolBar::CalcDynamicLayout(int, DWORD dwMode) {
  return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & (LM_HORZ | LM_HORZDOCK)) != 0);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CToolCmdUI state(this);
  state.m_nIndexMax = static_cast<UINT>(GetCount());
  // The loop counts with the state's own m_nIndex, because Enable and SetCheck use it to find the
  // button; a separate counter would leave them on the wrong one.
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    if (GetButtonStyle(static_cast<int>(state.m_nIndex)) & TBBS_SEPARATOR) continue;
    state.m_nID = GetItemID(static_cast<int>(state.m_nIndex));
    if (state.m_nID == 0) continue;
    // The bar's own update handlers first, then the frame's route.
    if (CWnd::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr)) continue;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
  // Controls placed on the bar.
  UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

// Answers with the command id under a point in client coordinates, or -1. TB_HITTEST gives a
// negative number for a separator or for no button.
INT_PTR CToolBar::OnToolHitTest(CPoint point) const {
  if (m_hWnd == nullptr) return -1;
  const int nIndex = static_cast<int>(SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)));
  if (nIndex < 0 || nIndex >= GetCount()) return -1;
  const UINT nID = GetItemID(nIndex);
  return nID != 0 ? static_cast<INT_PTR>(nID) : -1;
}
