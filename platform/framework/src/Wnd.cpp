// CWnd: the handle map of windows, the one window procedure and message dispatch.
#include "framework/Wnd.h"

#include <commctrl.h>

#include <cwchar>
#include <mutex>
#include <new>
#include <set>
#include <string>

#include "HandleMap.h"
#include "WndCreateHook.h"
#include "framework/FrameWnd.h"
#include "framework/ReflectedNotify.h"
#include "framework/ModuleState.h"
#include "framework/Person.h"
#include "framework/WinApp.h"

// Ties CWnd objects to window handles and routes each window's messages to them. CreateEx names
// the object under creation in a thread-local, and the CBT hook attaches and subclasses the new
// window, so AfxWndProc sees it from the start. From there a message runs through CallWndProc,
// WindowProc and OnWndMsg to a message map entry, or falls back to DefWindowProc and the procedure
// the window had before. WM_NCDESTROY undoes the tie: procedure restored, handle detached, then
// PostNcDestroy. The thread-local current message lets Default replay the original parameters, so
// it is meaningful only while a handler runs on that thread.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {

// Allocated once and never deleted, so the map can still be used by destructors of static objects
// at program exit. The function handed to it is how the map writes a handle into a CWnd.
CHandleMap<HWND, CWnd>& WndMap() {
  static auto* map = new CHandleMap<HWND, CWnd>([](CWnd* p, HWND h) { p->m_hWnd = h; });
  return *map;
}

// The window property that keeps a subclassed window's previous procedure, so that messages
// reaching AfxWndProc after the object let go still get their default handling.
const wchar_t kSuperProperty[] = L"Framework.SuperProc";

thread_local MSG t_lastSentMsg = {};  // the message being dispatched on this thread
// Set by AfxHookWindowCreate and cleared by the hook once it has attached a window. If it is still
// set after CreateWindowExW returns, no window was attached.
thread_local CWnd* t_pWndInit = nullptr;  // the object whose window is being created
thread_local HHOOK t_hHookCbt = nullptr;

void SubclassWithAfxWndProc(CWnd* pWnd, HWND hWnd) {
  WNDPROC pfnOld = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hWnd, GWLP_WNDPROC));
  // Saving AfxWndProc as its own predecessor would make the default handling call itself without
  // end.
  if (pfnOld == AfxWndProc) return;
  ::SetPropW(hWnd, kSuperProperty, reinterpret_cast<HANDLE>(pfnOld));
  ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc));
  pWnd->m_pfnSuper = pfnOld;
}

// The old procedure goes back only while AfxWndProc is still the window's current one. If other
// code has subclassed the window since, writing pfnSuper would cut that code out of the chain.
void RestoreSuperProc(HWND hWnd, WNDPROC pfnSuper) {
  if (pfnSuper != nullptr && reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hWnd, GWLP_WNDPROC)) == AfxWndProc) {
    ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pfnSuper));
  }
  ::RemovePropW(hWnd, kSuperProperty);
}

// The input method's own windows are created on the thread too; they are never attached.
bool IsImeWindow(HWND hWnd) {
  if (::GetClassLongPtrW(hWnd, GCL_STYLE) & CS_IME) return true;
  // A longer class name is truncated to 15 characters, which still cannot compare equal to "ime".
  wchar_t name[16] = {};
  ::GetClassNameW(hWnd, name, 16);
  return ::lstrcmpiW(name, L"ime") == 0;
}

// While the framework creates a window, attaches the object to it and subclasses it before
// the window's first message.
LRESULT CALLBACK CbtFilterHook(int nCode, WPARAM wParam, LPARAM lParam) {
  if (nCode == HCBT_CREATEWND && t_pWndInit != nullptr) {
    HWND hWnd = reinterpret_cast<HWND>(wParam);
    if (!IsImeWindow(hWnd)) {
      CWnd* pWnd = t_pWndInit;
      // Cleared before attaching, so that windows created later, such as children made in a
      // WM_CREATE handler, are not attached to this same object. An input method window does not
      // reach this line and leaves the object waiting for its real window.
      t_pWndInit = nullptr;
      pWnd->Attach(hWnd);
      SubclassWithAfxWndProc(pWnd, hWnd);
    }
  }
  return ::CallNextHookEx(t_hHookCbt, nCode, wParam, lParam);
}

// A failure in a handler is reported (through the person seam) instead of unwinding through
// the system's window code, as the class library does.
LRESULT ReportHandlerFailure(const CException& e, const MSG& msg) {
  // Reporting may run a message loop and so dispatch further messages. msg refers to the thread's
  // current message, which each nested CallWndProc puts back, so the tests below still see the
  // failed one.
  e.ReportError(MB_ICONEXCLAMATION);
  // Returning -1 from WM_CREATE makes the system destroy the window, and CreateWindowExW then
  // returns null.
  if (msg.message == WM_CREATE) return -1;
  // A window with an invalid area keeps getting WM_PAINT, so without this a failing paint handler
  // would be run and reported over and over.
  if (msg.message == WM_PAINT) ::ValidateRect(msg.hwnd, nullptr);
  return 0;
}

// The command check before a menu or accelerator command runs: is the command still enabled?
class CTestCmdUI : public CCmdUI {
public:
  // Starts as TRUE, so a command without an update handler counts as enabled. The other overrides
  // do nothing, because this check has no menu item or button to change.
  BOOL m_bEnabled = TRUE;
  void Enable(BOOL bOn) override {
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int) override {}
  void SetRadio(BOOL) override {}
  void SetText(LPCWSTR) override {}
};

LRESULT CallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  // Handlers can send messages that come back through here, so the outer message is saved and
  // restored at the end. Otherwise Default, called after a nested send, would replay the wrong
  // message.
  const MSG previous = t_lastSentMsg;
  t_lastSentMsg = MSG{hWnd, nMsg, wParam, lParam, 0, {0, 0}};
  LRESULT lResult = 0;
  try {
    lResult = pWnd->WindowProc(nMsg, wParam, lParam);
  } catch (CException& e) {
    lResult = ReportHandlerFailure(e, t_lastSentMsg);
  } catch (std::bad_alloc&) {
    lResult = ReportHandlerFailure(CMemoryException(), t_lastSentMsg);
  } catch (...) {
    lResult = ReportHandlerFailure(CException(), t_lastSentMsg);
  }
  // The map is compared with the pointer before pWnd is dereferenced, so an object that a handler
  // has already detached is not touched. The order below matters: RestoreSuperProc needs
  // m_pfnSuper, which Detach clears, and PostNcDestroy comes last because an override may delete
  // the object. Nothing after it may use pWnd.
  if (nMsg == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd) {
    // The program ends with its main window.
    CWinThread* pThread = AfxGetThread();
    if (pThread != nullptr && pThread->m_pMainWnd == pWnd) {
      ::PostQuitMessage(0);
      pThread->m_pMainWnd = nullptr;
    }
    // The window's last message: the object lets go of it.
    RestoreSuperProc(hWnd, pWnd->m_pfnSuper);
    pWnd->Detach();
    pWnd->PostNcDestroy();
  }
  t_lastSentMsg = previous;
  return lResult;
}

// With bOnlyPerm, only children that have an attached object get the message, and it goes straight
// to the object instead of through the window's procedure. The descent with bDeep does not depend
// on that: children of a window without an object are visited as well.
void SendToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
  for (HWND hChild = ::GetTopWindow(hWnd); hChild != nullptr; hChild = ::GetNextWindow(hChild, GW_HWNDNEXT)) {
    if (bOnlyPerm) {
      if (CWnd* pWnd = CWnd::FromHandlePermanent(hChild)) CallWndProc(pWnd, hChild, message, wParam, lParam);
    } else {
      ::SendMessageW(hChild, message, wParam, lParam);
    }
    if (bDeep && ::GetTopWindow(hChild) != nullptr) SendToDescendants(hChild, message, wParam, lParam, bDeep, bOnlyPerm);
  }
}

}  // namespace

// The hook is installed on the thread's first creation and then stays for later ones; while
// t_pWndInit is null the filter just passes calls on. Pair each call with AfxUnhookWindowCreate
// right after the window creation.
void AfxHookWindowCreate(CWnd* pWnd) {
  if (t_hHookCbt == nullptr) {
    t_hHookCbt = ::SetWindowsHookExW(WH_CBT, CbtFilterHook, nullptr, ::GetCurrentThreadId());
    if (t_hHookCbt == nullptr) AfxThrowResourceException();
  }
  t_pWndInit = pWnd;
}

// Returns true when the hook took the object and attached it, false when the object was still
// waiting. The hook itself stays installed; only the waiting object is cleared.
bool AfxUnhookWindowCreate() {
  if (t_pWndInit == nullptr) return true;
  t_pWndInit = nullptr;
  return false;
}

BOOL AfxPreTranslateMessage(MSG* pMsg) {
  // From the window the message is for up to its top-level window, each framework window
  // may take the message (a dialog takes its keys); the chain stops at the top level.
  for (HWND hWnd = pMsg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
    if (CWnd* pWnd = CWnd::FromHandlePermanent(hWnd)) {
      if (pWnd->PreTranslateMessage(pMsg)) return TRUE;
    }
    // For a top-level window GetParent can return its owner, so without this stop an owned popup's
    // messages would also be offered to the owner window.
    if ((::GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_CHILD) == 0) break;
  }
  return FALSE;
}

// A window without an attached object is served by the procedure kept in its property, or by
// DefWindowProcW when there is none.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  if (pWnd == nullptr || pWnd->m_hWnd != hWnd) {
    WNDPROC pfnSuper = reinterpret_cast<WNDPROC>(::GetPropW(hWnd, kSuperProperty));
    return pfnSuper ? ::CallWindowProcW(pfnSuper, hWnd, message, wParam, lParam)
                    : ::DefWindowProcW(hWnd, message, wParam, lParam);
  }
  return CallWndProc(pWnd, hWnd, message, wParam, lParam);
}

// The class name is built from the arguments, so equal arguments give the same name and the class
// is registered once. The lock keeps two threads from both finding the class absent and
// registering it twice.
LPCWSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  static std::mutex* lock = new std::mutex;
  static auto* names = new std::set<std::wstring>;
  HINSTANCE hInstance = AfxGetInstanceHandle();
  wchar_t name[128];
  std::swprintf(name, 128, L"Afx:%p:%x:%p:%p:%p", static_cast<void*>(hInstance), nClassStyle,
                static_cast<void*>(hCursor), static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
  std::lock_guard<std::mutex> guard(*lock);
  WNDCLASSEXW existing = {};
  existing.cbSize = sizeof(existing);
  if (!::GetClassInfoExW(hInstance, name, &existing)) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = nClassStyle;
    wc.lpfnWndProc = ::DefWindowProcW;  // the framework subclasses every window it creates
    wc.hInstance = hInstance;
    wc.hIcon = hIcon;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.lpszClassName = name;
    if (!::RegisterClassExW(&wc)) AfxThrowResourceException();
  }
  // Elements of a std::set do not move when others are inserted, and the set is never deleted, so
  // the returned pointer stays valid for the life of the process.
  return names->insert(name).first->c_str();
}

// Pointers that FromHandle returned for handles without an attached object must not be kept past
// this call.
void AfxDeleteTempObjects() {
  CWnd::DeleteTempMap();
  CDC::DeleteTempMap();
  CGdiObject::DeleteTempMap();
  CMenu::DeleteTempMap();
}

CWnd::CWnd() : m_hWnd(nullptr), m_pfnSuper(nullptr) {}

CWnd::~CWnd() {
  // Only the object the map holds for the handle destroys the window; a temporary wrapper leaves
  // it alone. Virtual calls made from here resolve to CWnd's own versions, so the destruction
  // messages do not enter a derived PostNcDestroy that might delete the object again.
  if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

CWnd* CWnd::FromHandle(HWND hWnd) { return WndMap().FromHandle<CWnd>(hWnd); }

CWnd* CWnd::FromHandlePermanent(HWND hWnd) { return hWnd ? WndMap().LookupPermanent(hWnd) : nullptr; }

void CWnd::DeleteTempMap() { WndMap().DeleteTemp(); }

// Records the tie in both directions but leaves the window procedure alone. Messages reach the
// object only after the window is subclassed too.
BOOL CWnd::Attach(HWND hWndNew) {
  if (hWndNew == nullptr) return FALSE;
  m_hWnd = hWndNew;
  WndMap().SetPermanent(hWndNew, this);
  return TRUE;
}

// Clears m_pfnSuper without restoring the window's procedure, so a caller that wants it restored
// must call RestoreSuperProc first, as UnsubclassWindow does.
HWND CWnd::Detach() {
  HWND hWnd = m_hWnd;
  if (hWnd != nullptr) WndMap().RemovePermanent(hWnd, this);
  m_hWnd = nullptr;
  m_pfnSuper = nullptr;
  return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  // A handle that already has an object is refused, since a second one would replace the first in
  // the map. A null handle, as from GetDlgItem for an unknown id, fails here too.
  if (hWnd == nullptr || !::IsWindow(hWnd) || FromHandlePermanent(hWnd) != nullptr) return FALSE;
  Attach(hWnd);
  SubclassWithAfxWndProc(this, hWnd);
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  return pParent != nullptr && SubclassWindow(::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)));
}

HWND CWnd::UnsubclassWindow() {
  if (m_hWnd == nullptr) return nullptr;
  RestoreSuperProc(m_hWnd, m_pfnSuper);
  return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTW& cs) {
  // An override that sets its own class name skips this default. A system colour given in place of
  // a brush must be passed as its index plus one.
  if (cs.lpszClass == nullptr) {
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursorW(nullptr, IDC_ARROW),
                                       reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  }
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  CREATESTRUCTW cs = {};
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = static_cast<LONG>(dwStyle);
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = lpParam;
  // PreCreateWindow may change the parameters or refuse. PostNcDestroy runs on refusal too, so an
  // object that deletes itself there is released as it is after any failed creation.
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  AfxHookWindowCreate(this);
  HWND hWnd = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  // If creation failed after attaching, for example because WM_CREATE returned -1, WM_NCDESTROY
  // has already run PostNcDestroy, and it must not run twice. The object may be gone by now, so
  // the result comes from the local handle and not from m_hWnd.
  if (!AfxUnhookWindowCreate()) PostNcDestroy();  // the window never came to be: nothing was attached
  return hWnd != nullptr;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  // The rectangle holds edges while the system wants a size: {10, 20, 110, 70} becomes position
  // 10, 20 and size 100 by 50. For a child window the menu parameter carries the control id.
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext) {
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

CFrameWnd* CWnd::GetParentFrame() const {
  if (m_hWnd == nullptr) return nullptr;
  // The search starts at the parent, so a frame is never reported as its own parent frame;
  // GetTopLevelFrame relies on this to climb and stop.
  for (HWND hWnd = ::GetParent(m_hWnd); hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
    CWnd* pWnd = FromHandlePermanent(hWnd);
    if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(pWnd);
  }
  return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
  if (m_hWnd == nullptr) return nullptr;
  CFrameWnd* pFrame = IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(const_cast<CWnd*>(this)) : GetParentFrame();
  while (pFrame != nullptr) {
    CFrameWnd* pParent = pFrame->GetParentFrame();
    if (pParent == nullptr) break;
    pFrame = pParent;
  }
  return pFrame;
}

void CWnd::DragAcceptFiles(BOOL bAccept) { ::DragAcceptFiles(m_hWnd, bAccept); }

// lpRect is in the parent's client coordinates, so the current screen rectangle is mapped to them
// before comparing. A window already in place is not moved.
void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect) {
  HWND hWndParent = ::GetParent(hWnd);
  CRect rectOld;
  ::GetWindowRect(hWnd, &rectOld);
  ::MapWindowPoints(nullptr, hWndParent, reinterpret_cast<POINT*>(&rectOld), 2);
  if (::EqualRect(&rectOld, lpRect)) return;
  const int cx = lpRect->right - lpRect->left, cy = lpRect->bottom - lpRect->top;
  if (lpLayout != nullptr && lpLayout->hDWP != nullptr) {
    // DeferWindowPos may return a different handle, so it must be stored for the next call. If it
    // returns null, later windows in this layout are moved directly by SetWindowPos.
    lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, hWnd, nullptr, lpRect->left, lpRect->top, cx, cy,
                                      SWP_NOACTIVATE | SWP_NOZORDER);
  } else {
    ::SetWindowPos(hWnd, nullptr, lpRect->left, lpRect->top, cx, cy, SWP_NOACTIVATE | SWP_NOZORDER);
  }
}

// Each bar in the id range gets WM_SIZEPARENT with the same layout structure, in Z order, so
// changes one bar makes to layout.rect are seen by the next. What remains goes to the nIDLeftOver
// window.
void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlags, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch) {
  AFX_SIZEPARENTPARAMS layout = {};
  layout.bStretch = bStretch;
  if (lpRectClient != nullptr) {
    layout.rect = *lpRectClient;
  } else {
    ::GetClientRect(m_hWnd, &layout.rect);
  }
  // The flag is masked off so that the rest can be compared as a mode. A query leaves hDWP null
  // and returns before the leftover window is placed.
  const UINT nMode = nFlags & ~static_cast<UINT>(reposNoPosLeftOver);
  // The 8 is a starting capacity; the system enlarges the structure when more windows are added.
  if (nMode != reposQuery) layout.hDWP = ::BeginDeferWindowPos(8);
  HWND hWndLeftOver = nullptr;
  for (HWND hChild = ::GetTopWindow(m_hWnd); hChild != nullptr; hChild = ::GetNextWindow(hChild, GW_HWNDNEXT)) {
    const UINT nIDC = static_cast<UINT>(::GetDlgCtrlID(hChild));
    if (nIDC == nIDLeftOver) {
      hWndLeftOver = hChild;
    } else if (nIDC >= nIDFirst && nIDC <= nIDLast && FromHandlePermanent(hChild) != nullptr) {
      ::SendMessageW(hChild, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
  }
  if (nMode == reposQuery) {
    if (lpRectParam != nullptr) {
      if (bStretch) {
        ::CopyRect(lpRectParam, &layout.rect);
      } else {
        lpRectParam->left = lpRectParam->top = 0;
        lpRectParam->right = layout.sizeTotal.cx;
        lpRectParam->bottom = layout.sizeTotal.cy;
      }
    }
    return;
  }
  if (nIDLeftOver != 0 && hWndLeftOver != nullptr) {
    // Here lpRectParam holds four margins, not a rectangle: with {2, 2, 2, 2} a remaining area of
    // {0, 0, 400, 300} becomes {2, 2, 398, 298}.
    if (nMode == reposExtra && lpRectParam != nullptr) {
      layout.rect.left += lpRectParam->left;
      layout.rect.top += lpRectParam->top;
      layout.rect.right -= lpRectParam->right;
      layout.rect.bottom -= lpRectParam->bottom;
    }
    if ((nFlags & reposNoPosLeftOver) == 0) {
      // Bars and margins can use more than there is. An area with left 50 and right 30 gets right
      // 50, a width of zero instead of a negative one.
      if (layout.rect.right < layout.rect.left) layout.rect.right = layout.rect.left;
      if (layout.rect.bottom < layout.rect.top) layout.rect.bottom = layout.rect.top;
      AfxRepositionWindow(&layout, hWndLeftOver, &layout.rect);
    }
  }
  if (layout.hDWP != nullptr) ::EndDeferWindowPos(layout.hDWP);
}

BOOL CWnd::DestroyWindow() {
  HWND hWnd = m_hWnd;
  if (hWnd == nullptr) return FALSE;
  // Noted before the call because the object may be deleted during it. Afterwards the map is asked
  // by the local handle, and members are touched only if this is a temporary wrapper or the object
  // is still attached.
  const bool bPermanent = FromHandlePermanent(hWnd) == this;
  const BOOL bResult = ::DestroyWindow(hWnd);
  // A subclassed object was detached at WM_NCDESTROY (and may be gone); otherwise let go here.
  if (!bPermanent || FromHandlePermanent(hWnd) == this) Detach();
  return bResult;
}

void CWnd::PostNcDestroy() {}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT lResult = 0;
  if (!OnWndMsg(message, wParam, lParam, &lResult)) lResult = DefWindowProc(message, wParam, lParam);
  return lResult;
}

// Returns FALSE when nothing handled the message, which makes WindowProc pass it to DefWindowProc.
// Commands and notifications go to their own virtual methods; the rest is looked up in the message
// map by message number.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT lResult = 0;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    lResult = 1;
  } else if (message == WM_NOTIFY) {
    if (lParam == 0 || !OnNotify(wParam, lParam, &lResult)) return FALSE;
  } else {
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(GetMessageMap(), message, 0, 0);
    if (pEntry == nullptr) return FALSE;
    AFX_DISPATCH call = {message, wParam, lParam, 0, nullptr, 0};
    pEntry->pfnThunk(this, call);
    lResult = call.lResult;
  }
  if (pResult != nullptr) *pResult = lResult;
  return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper != nullptr) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

// Replays the message as it arrived, so changes a handler makes to its own decoded arguments have
// no effect on the default handling.
LRESULT CWnd::Default() { return DefWindowProc(t_lastSentMsg.message, t_lastSentMsg.wParam, t_lastSentMsg.lParam); }

const MSG* CWnd::GetCurrentMessage() { return &t_lastSentMsg; }

// The low word is the id and the high word the notification code: wParam 0x030003E9 with a control
// handle gives id 1001 and code 0x300. Id 0 is left to the default handling.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nID = LOWORD(wParam);
  HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
  int nCode = HIWORD(wParam);
  if (nID == 0) return FALSE;
  if (hWndCtrl == nullptr) {
    // A menu or accelerator command: it runs only while its update handlers keep it enabled.
    CTestCmdUI state;
    state.m_nID = nID;
    OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
    // A disabled command counts as handled, so it goes no further.
    if (!state.m_bEnabled) return TRUE;
    // An accelerator arrives with 1 in the high word and a menu with 0; both are dispatched under
    // the one code.
    nCode = CN_COMMAND;
  }
  return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
  // The control that sent it handles it first when its own table has an entry for it.
  CWnd* pControl = FromHandlePermanent(pNMHDR->hwndFrom);
  if (pControl != nullptr && pControl != this) {
    const AFX_MSGMAP_ENTRY* pEntry =
        FindMessageEntry(pControl->GetMessageMap(), WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(pNMHDR->code), 0);
    AFX_DISPATCH call = {WM_NOTIFY, wParam, lParam, 0, nullptr, 0};
    // When the control's handler returns FALSE, the notification goes on to this window as if the
    // control had no entry.
    if (pEntry != nullptr && pEntry->pfnThunk(pControl, call)) {
      if (pResult != nullptr) *pResult = call.lResult;
      return TRUE;
    }
  }
  AFX_NOTIFY notify = {pResult, pNMHDR};
  UINT nID = static_cast<UINT>(pNMHDR->idFrom);
  // The code is tested first because only this notification has the larger structure that the cast
  // reads.
  if (pNMHDR->code == TTN_NEEDTEXTW &&
      (reinterpret_cast<const NMTTDISPINFOW*>(pNMHDR)->uFlags & TTF_IDISHWND)) {
    // A control's tooltip names the control by its window: its entries are by its id.
    nID = static_cast<UINT>(static_cast<WORD>(::GetDlgCtrlID(reinterpret_cast<HWND>(pNMHDR->idFrom))));
  }
  // The low 16 bits of the code are joined with WM_NOTIFY in the high word, which sets it apart
  // from a plain command code. NM_CLICK, which is -2, gives 0x004EFFFE.
  return OnCmdMsg(nID, MAKELONG(pNMHDR->code, WM_NOTIFY), &notify, nullptr);
}

namespace {
BOOL ModifyStyleAt(HWND hWnd, int nStyleOffset, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  const DWORD dwStyle = static_cast<DWORD>(::GetWindowLongPtrW(hWnd, nStyleOffset));
  // Removal comes before adding, so a bit named in both ends up set: style 6 with 2 removed and 3
  // added gives 7.
  const DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
  if (dwStyle == dwNewStyle) return FALSE;
  ::SetWindowLongPtrW(hWnd, nStyleOffset, static_cast<LONG_PTR>(dwNewStyle));
  // nFlags adds SetWindowPos flags, such as SWP_FRAMECHANGED to make a changed border take effect;
  // with 0 only the style bits are written.
  if (nFlags != 0) {
    ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  }
  return TRUE;
}
}  // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyStyleAt(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyStyleAt(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

void CWnd::GetDlgItemText(int nID, CString& rString) const {
  // Emptied first, so a missing item yields an empty string and not the caller's old text.
  rString.Empty();
  if (HWND hItem = ::GetDlgItem(m_hWnd, nID)) FromHandle(hItem)->GetWindowText(rString);
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const {
  for (int nID = nIDFirstButton; nID <= nIDLastButton; ++nID) {
    if (::IsDlgButtonChecked(m_hWnd, nID) == BST_CHECKED) return nID;
  }
  return 0;
}

void CWnd::GetWindowText(CString& rString) const {
  // The system may report more characters than it then copies, so ReleaseBuffer is left to find
  // the real end. The extra one in the count is for the terminating null.
  const int nLength = ::GetWindowTextLengthW(m_hWnd);
  ::GetWindowTextW(m_hWnd, rString.GetBuffer(nLength), nLength + 1);
  rString.ReleaseBuffer();
}

// A RECT is laid out as two POINTs, so adding 1 to the pointer reaches right and bottom.
void CWnd::ClientToScreen(LPRECT lpRect) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
  SendToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
}

// Gives back only the handle; the CDC object still holds its value and must not draw with it
// afterwards.
int CWnd::ReleaseDC(CDC* pDC) { return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0; }

int CWnd::MessageBox(LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType) {
  const CString strCaption = lpszCaption ? CString(lpszCaption) : AfxGetAppName();
  return AfxGetPersonSeam()->MessageBox(m_hWnd, lpszText, strCaption, nType);
}

// For each child, this window's own handlers are asked through the class-qualified OnCmdMsg, which
// bypasses a derived override; only if none answers does the command go to pTarget.
void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  CCmdUI state;
  for (HWND hChild = ::GetTopWindow(m_hWnd); hChild != nullptr; hChild = ::GetNextWindow(hChild, GW_HWNDNEXT)) {
    state.m_pOther = FromHandle(hChild);
    state.m_nID = static_cast<UINT>(::GetDlgCtrlID(hChild));
    // Handlers of this window come first.
    if (CWnd::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr)) continue;
    // Only push buttons are disabled for want of a handler.
    BOOL bDisable = bDisableIfNoHndler;
    if (bDisable) {
      if ((::SendMessageW(hChild, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) == 0) {
        bDisable = FALSE;
      } else {
        // The low four bits hold the button type. A check box of type BS_AUTOCHECKBOX, 3,
        // therefore stays enabled without a handler.
        const UINT nStyle = static_cast<UINT>(::GetWindowLongPtrW(hChild, GWL_STYLE) & 0x0F);
        if (nStyle != BS_PUSHBUTTON && nStyle != BS_DEFPUSHBUTTON) bDisable = FALSE;
      }
    }
    state.DoUpdate(pTarget, bDisable);
  }
}

// The default handlers from here on ignore their arguments and replay the current message. A
// derived handler that calls its base version gets the system's handling this way, and must do so
// while that message is still being handled.
int CWnd::OnCreate(LPCREATESTRUCTW) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
