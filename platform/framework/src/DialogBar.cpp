// CDialogBar: a control bar from a dialog template.
#include "framework/DialogBar.h"

#include <commctrl.h>

#include <cstring>
#include <vector>

#include "WndCreateHook.h"
#include "framework/Exception.h"
#include "framework/FrameWnd.h"
#include "framework/ModuleState.h"

// Builds a control bar whose controls come from a dialog template. Create copies the template,
// turns its style into a child window's and makes the window while a creation hook ties it to this
// object. During that call WM_INITDIALOG reaches HandleInitDialog, which fills the controls
// through UpdateData, so the fields need their values before Create. The window's first size
// becomes m_sizeDefault, which CalcFixedLayout later reports.
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

BEGIN_MESSAGE_MAP(CDialogBar, CControlBar)
  ON_MESSAGE(WM_INITDIALOG, &CDialogBar::HandleInitDialog)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDialogBar::CDialogBar() : m_nIDTemplate(0), m_hWndToolTip(nullptr) {}

CDialogBar::~CDialogBar() = default;

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
  if (pParentWnd == nullptr || pParentWnd->GetSafeHwnd() == nullptr) return FALSE;
  m_nIDTemplate = nIDTemplate;
  const DWORD dwWindowStyle = TakeBarStyle(nStyle);
  (void)dwWindowStyle;
  HINSTANCE hInst = AfxGetResourceHandle();
  HRSRC hResource = ::FindResourceW(hInst, MAKEINTRESOURCEW(nIDTemplate), RT_DIALOG);
  if (hResource == nullptr) return FALSE;
  HGLOBAL hTemplate = ::LoadResource(hInst, hResource);
  const void* pTemplate = hTemplate ? ::LockResource(hTemplate) : nullptr;
  const DWORD cbTemplate = ::SizeofResource(hInst, hResource);
  if (pTemplate == nullptr || cbTemplate < 18) return FALSE;
  // A copy whose window style is a child's: no caption or frame, hidden until laid out.
  std::vector<BYTE> copy(static_cast<const BYTE*>(pTemplate), static_cast<const BYTE*>(pTemplate) + cbTemplate);
  const WORD* pWords = reinterpret_cast<const WORD*>(copy.data());
  const bool bExtended = pWords[0] == 1 && pWords[1] == 0xFFFF;
  if (bExtended && cbTemplate < 26) return FALSE;
  // In the extended form the style follows two WORDs and two DWORDs, 2 + 2 + 4 + 4 = 12 bytes; in
  // the plain form it comes first.
  const size_t nStyleOffset = bExtended ? 12 : 0;
  DWORD dwTemplateStyle = 0;
  std::memcpy(&dwTemplateStyle, copy.data() + nStyleOffset, sizeof(dwTemplateStyle));
  dwTemplateStyle &= ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE | DS_MODALFRAME);
  // DS_CONTROL makes the template work as a child of another window, with Tab able to move among
  // its controls.
  dwTemplateStyle |= WS_CHILD | WS_CLIPSIBLINGS | DS_CONTROL;
  std::memcpy(copy.data() + nStyleOffset, &dwTemplateStyle, sizeof(dwTemplateStyle));

  static const bool registered = [] {
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    return ::InitCommonControlsEx(&icc) != FALSE;
  }();
  (void)registered;
  // The hook must be in place before the window exists, so that its first messages already find
  // this object. The m_hWnd comparison below confirms that the two were joined.
  AfxHookWindowCreate(this);
  HWND hWnd = ::CreateDialogIndirectParamW(hInst, reinterpret_cast<LPCDLGTEMPLATEW>(copy.data()),
                                           pParentWnd->GetSafeHwnd(), &CDialogBar::DialogBarProc, 0);
  AfxUnhookWindowCreate();
  if (hWnd == nullptr || m_hWnd != hWnd) return FALSE;
  SetDlgCtrlID(static_cast<int>(nID));
  CRect rect;
  GetWindowRect(&rect);
  // Taken before a layout can resize the bar, so it is the size the template asked for.
  m_sizeDefault = rect.Size();
  if (m_dwStyle & CBRS_TOOLTIPS) AddControlToolTips();
  // Shown at once; its place comes with the frame's next layout.
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  return TRUE;
}

void CDialogBar::AddControlToolTips() {
  m_hWndToolTip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                                    AfxGetInstanceHandle(), nullptr);
  if (m_hWndToolTip == nullptr) return;
  for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild != nullptr; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
    // Labels (IDC_STATIC) have no command id and so no text.
    const int nID = static_cast<int>(static_cast<WORD>(::GetDlgCtrlID(hChild)));
    if (nID == 0 || nID == 0xFFFF) continue;
    // The tool is the control itself, watched through its messages; the text is asked of the
    // bar, which passes the request to its owner.
    TTTOOLINFOW info{};
    info.cbSize = sizeof(info);
    // TTF_IDISHWND says that uId is a window handle, and TTF_SUBCLASS lets the tooltip see the
    // control's mouse messages without the bar relaying them.
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = m_hWnd;
    info.uId = reinterpret_cast<UINT_PTR>(hChild);
    info.lpszText = LPSTR_TEXTCALLBACKW;
    ::SendMessageW(m_hWndToolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  }
}

void CDialogBar::OnDestroy() {
  if (m_hWndToolTip != nullptr) {
    ::DestroyWindow(m_hWndToolTip);
    m_hWndToolTip = nullptr;
  }
  CControlBar::OnDestroy();
}

INT_PTR CALLBACK CDialogBar::DialogBarProc(HWND, UINT, WPARAM, LPARAM) {
  // Everything goes through the object's tables; a bar takes no focus when it is made.
  return FALSE;
}

LRESULT CDialogBar::HandleInitDialog(WPARAM, LPARAM) {
  // The default handling comes first, then the fields are written to the finished controls.
  Default();
  UpdateData(FALSE);
  return FALSE;
}

// Only CUserException, the one Fail raises, becomes FALSE; other exceptions pass to the caller.
BOOL CDialogBar::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (CUserException&) {
    return FALSE;
  }
  return TRUE;
}

void CDialogBar::DoDataExchange(CDataExchange*) {}

// A stretched bar asks for 32767 along its direction and keeps its own thickness: a 200 by 30 bar
// laid out horizontally answers 32767 by 30.
CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  if (bStretch) {
    return CSize(bHorz ? 32767 : m_sizeDefault.cx, bHorz ? m_sizeDefault.cy : 32767);
  }
  return m_sizeDefault;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  UpdateDialogControls(pTarget, bDisableIfNoHndler);
}
