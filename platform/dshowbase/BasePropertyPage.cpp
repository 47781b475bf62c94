/*
 * Takes a property page through its life in a hosting frame: SetPageSite hands over the site,
 * SetObjects the one object to edit, Activate creates the dialog and Deactivate destroys it. The
 * last three call hooks of the derived page, and dialog messages reach it through DialogProc and
 * OnReceiveMessage. The page calls SetDirty on a change; Apply then needs a connected object and
 * clears the flag only if OnApplyChanges succeeds. Activate and Deactivate must alternate, as must
 * setting and clearing the site.
 */
#include "platform/dshowbase/BasePropertyPage.h"

#include <cstring>

#include "platform/dshowbase/ClassFactory.h"

namespace dshowbase {

namespace {

// Measures the template without running the page's own message handling.
INT_PTR CALLBACK MeasuringProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

}  // namespace

CBasePropertyPage::CBasePropertyPage(int dialogId, int titleId) : dialogId_(dialogId), titleId_(titleId) {}

CBasePropertyPage::~CBasePropertyPage() {
  if (window_) DestroyWindow(window_);
  if (site_) site_->Release();
}

HRESULT CBasePropertyPage::NonDelegatingQueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IPropertyPage)) return GetInterface(static_cast<IPropertyPage*>(this), out);
  return CUnknown::NonDelegatingQueryInterface(riid, out);
}

STDMETHODIMP CBasePropertyPage::SetPageSite(IPropertyPageSite* site) {
  if (site) {
    if (site_) return E_UNEXPECTED;
    site_ = site;
    site_->AddRef();
  } else {
    if (!site_) return E_UNEXPECTED;
    site_->Release();
    site_ = nullptr;
  }
  return S_OK;
}

STDMETHODIMP CBasePropertyPage::Activate(HWND parent, LPCRECT rect, BOOL) {
  if (!rect) return E_POINTER;
  if (window_) return E_UNEXPECTED;
  // DialogProc stores window_ during WM_INITDIALOG, before this call returns, so the page's
  // message handling can already use Window().
  window_ = CreateDialogParamW(ServerModule(), MAKEINTRESOURCEW(dialogId_), parent, &CBasePropertyPage::DialogProc,
                               reinterpret_cast<LPARAM>(this));
  if (!window_) return E_OUTOFMEMORY;
  const HRESULT hr = OnActivate();
  if (FAILED(hr)) {
    DestroyWindow(window_);
    window_ = nullptr;
    return hr;
  }
  Move(rect);
  return S_OK;
}

STDMETHODIMP CBasePropertyPage::Deactivate() {
  if (!window_) return E_UNEXPECTED;
  const HRESULT hr = OnDeactivate();
  // A failing OnDeactivate keeps the window, and the page stays active.
  if (FAILED(hr)) return hr;
  DestroyWindow(window_);
  window_ = nullptr;
  return S_OK;
}

STDMETHODIMP CBasePropertyPage::GetPageInfo(PROPPAGEINFO* info) {
  if (!info) return E_POINTER;
  *info = PROPPAGEINFO{};
  info->cb = sizeof(PROPPAGEINFO);
  // The template is laid out in dialog units, so a window is created just to learn its size in
  // pixels and is destroyed again at once.
  HWND measure = CreateDialogParamW(ServerModule(), MAKEINTRESOURCEW(dialogId_), GetDesktopWindow(), &MeasuringProc, 0);
  if (!measure) return E_FAIL;
  RECT bounds{};
  GetWindowRect(measure, &bounds);
  DestroyWindow(measure);
  info->size.cx = bounds.right - bounds.left;
  info->size.cy = bounds.bottom - bounds.top;
  const wchar_t* text = nullptr;
  // With a buffer size of 0, LoadStringW stores a read-only pointer into the resource and returns
  // the length. That text need not end in a null, hence the copy by length below.
  const int length = LoadStringW(ServerModule(), static_cast<UINT>(titleId_), reinterpret_cast<LPWSTR>(&text), 0);
  // A 5-character title gives 12 bytes: 10 are copied and index 5 gets the terminator. A missing
  // string gives 2 bytes, an empty title.
  const size_t bytes = (static_cast<size_t>(length > 0 ? length : 0) + 1) * sizeof(wchar_t);
  info->pszTitle = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
  if (!info->pszTitle) return E_OUTOFMEMORY;
  if (length > 0) std::memcpy(info->pszTitle, text, bytes - sizeof(wchar_t));
  info->pszTitle[bytes / sizeof(wchar_t) - 1] = L'\0';
  return S_OK;
}

STDMETHODIMP CBasePropertyPage::SetObjects(ULONG count, IUnknown** objects) {
  if (count == 0) {
    if (!connected_) return S_OK;
    connected_ = false;
    return OnDisconnect();
  }
  if (!objects || !objects[0]) return E_POINTER;
  if (count > 1) return E_UNEXPECTED;
  if (connected_) {
    // The old object is let go before the new one is taken, and the flag is already false if
    // OnConnect then fails.
    connected_ = false;
    OnDisconnect();
  }
  const HRESULT hr = OnConnect(objects[0]);
  if (FAILED(hr)) {
    // Lets the derived page release what it took before OnConnect failed, so OnDisconnect must
    // cope with a half-made connection.
    OnDisconnect();
    return hr;
  }
  connected_ = true;
  return S_OK;
}

STDMETHODIMP CBasePropertyPage::Show(UINT command) {
  if (!window_) return E_UNEXPECTED;
  if (command != SW_SHOW && command != SW_SHOWNORMAL && command != SW_HIDE) return E_INVALIDARG;
  ShowWindow(window_, static_cast<int>(command));
  return S_OK;
}

STDMETHODIMP CBasePropertyPage::Move(LPCRECT rect) {
  if (!rect) return E_POINTER;
  if (!window_) return E_UNEXPECTED;
  MoveWindow(window_, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
  return S_OK;
}

STDMETHODIMP CBasePropertyPage::IsPageDirty() { return dirty_ ? S_OK : S_FALSE; }

STDMETHODIMP CBasePropertyPage::Apply() {
  if (!connected_) return E_UNEXPECTED;
  if (!dirty_) return S_OK;
  const HRESULT hr = OnApplyChanges();
  if (SUCCEEDED(hr)) dirty_ = false;
  return hr;
}

STDMETHODIMP CBasePropertyPage::Help(LPCOLESTR) { return E_NOTIMPL; }

STDMETHODIMP CBasePropertyPage::TranslateAccelerator(MSG*) { return E_NOTIMPL; }

INT_PTR CBasePropertyPage::OnReceiveMessage(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

void CBasePropertyPage::SetDirty() {
  dirty_ = true;
  if (site_) site_->OnStatusChange(PROPPAGESTATUS_DIRTY);
}

INT_PTR CALLBACK CBasePropertyPage::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  CBasePropertyPage* page = nullptr;
  if (message == WM_INITDIALOG) {
    page = reinterpret_cast<CBasePropertyPage*>(lParam);
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    page->window_ = dialog;
  } else {
    // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find no page pointer yet and are
    // answered FALSE below.
    page = reinterpret_cast<CBasePropertyPage*>(GetWindowLongPtrW(dialog, DWLP_USER));
  }
  if (!page) return FALSE;
  return page->OnReceiveMessage(dialog, message, wParam, lParam);
}

}  // namespace dshowbase
