// OleCreatePropertyFrame and OleCreatePropertyFrameIndirect as a property sheet whose OK and
// Apply hand Apply to every page that reports changes, which the system's frame here never does.
#include <windows.h>
#include <commctrl.h>
#include <ocidl.h>
#include <olectl.h>
#include <prsht.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One page of a frame: the page object, its site, and the sheet page it is shown in.
class FramePage final : public IPropertyPageSite {
 public:
  FramePage(IPropertyPage* page, LCID locale) : page_(page), locale_(locale) {}
  // The page is let go of the objects and the site before the frame's hold on it ends.
  ~FramePage() {
    page_->SetObjects(0, nullptr);
    page_->SetPageSite(nullptr);
    page_->Release();
  }
  FramePage(const FramePage&) = delete;
  FramePage& operator=(const FramePage&) = delete;

  IPropertyPage* Page() const { return page_; }
  void ShownIn(HWND sheetPage) { sheetPage_ = sheetPage; }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IPropertyPageSite)) {
      *object = static_cast<IPropertyPageSite*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The site lives as long as the frame, which outlives every page's hold on it.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }

  STDMETHODIMP OnStatusChange(DWORD flags) override {
    if ((flags & PROPPAGESTATUS_DIRTY) && sheetPage_) PropSheet_Changed(GetParent(sheetPage_), sheetPage_);
    return S_OK;
  }
  STDMETHODIMP GetLocaleID(LCID* locale) override {
    if (!locale) return E_POINTER;
    *locale = locale_;
    return S_OK;
  }
  STDMETHODIMP GetPageContainer(IUnknown** container) override {
    if (container) *container = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP TranslateAccelerator(MSG*) override { return S_FALSE; }

 private:
  IPropertyPage* page_;
  LCID locale_;
  HWND sheetPage_ = nullptr;
};

// An empty child dialog of the page's size for the sheet to lay out, in dialog units of the
// sheet's font (MS Shell Dlg, 8 points); the page's own window is made inside it.
std::vector<WORD> PageTemplate(SIZE pixels) {
  HDC screen = GetDC(nullptr);
  LOGFONTW look{};
  look.lfHeight = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
  lstrcpynW(look.lfFaceName, L"MS Shell Dlg", LF_FACESIZE);
  HFONT font = CreateFontIndirectW(&look);
  HGDIOBJ before = SelectObject(screen, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen, &metrics);
  SIZE letters{};
  GetTextExtentPoint32W(screen, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
  SelectObject(screen, before);
  DeleteObject(font);
  ReleaseDC(nullptr, screen);
  const int baseX = letters.cx > 0 ? (letters.cx / 26 + 1) / 2 : 6;
  const int baseY = metrics.tmHeight > 0 ? metrics.tmHeight : 13;

  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD) + 3, 0);  // no menu, class, title
  auto* dialog = reinterpret_cast<DLGTEMPLATE*>(words.data());
  dialog->style = WS_CHILD | DS_CONTROL;
  // Rounded up, so that the page is never cut; a page's size is bounded by any screen's.
  const LONG cx = std::clamp<LONG>(pixels.cx, 0, 8192), cy = std::clamp<LONG>(pixels.cy, 0, 8192);
  dialog->cx = static_cast<short>((cx * 4 + baseX - 1) / baseX);
  dialog->cy = static_cast<short>((cy * 8 + baseY - 1) / baseY);
  return words;
}

void Answer(HWND dialog, LONG_PTR result) { SetWindowLongPtrW(dialog, DWLP_MSGRESULT, result); }

INT_PTR CALLBACK SheetPageProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  auto* frame = reinterpret_cast<FramePage*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      frame = reinterpret_cast<FramePage*>(reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(frame));
      frame->ShownIn(dialog);
      RECT area{};
      GetClientRect(dialog, &area);
      if (SUCCEEDED(frame->Page()->Activate(dialog, &area, TRUE))) frame->Page()->Show(SW_SHOW);
      return TRUE;
    }
    case WM_NOTIFY: {
      if (!frame) break;
      const auto* note = reinterpret_cast<const NMHDR*>(lParam);
      if (note->code == PSN_APPLY) {
        // OK and Apply both reach here; a page that refuses its values keeps the frame open.
        const bool refused = frame->Page()->IsPageDirty() == S_OK && FAILED(frame->Page()->Apply());
        Answer(dialog, refused ? PSNRET_INVALID : PSNRET_NOERROR);
        return TRUE;
      }
      if (note->code == PSN_TRANSLATEACCELERATOR) {
        const auto* key = reinterpret_cast<const PSHNOTIFY*>(lParam);
        const bool taken = frame->Page()->TranslateAccelerator(reinterpret_cast<MSG*>(key->lParam)) == S_OK;
        Answer(dialog, taken ? PSNRET_MESSAGEHANDLED : PSNRET_NOERROR);
        return TRUE;
      }
      break;
    }
    case WM_DESTROY:
      if (frame) {
        frame->Page()->Deactivate();
        frame->ShownIn(nullptr);
      }
      break;
  }
  return FALSE;
}

// The sheet opens at (x, y) of its owner's client area, as the system's frame does.
thread_local POINT tl_framePlace{};
thread_local bool tl_placeFrame = false;

int CALLBACK SheetCallback(HWND sheet, UINT message, LPARAM) {
  if (message == PSCB_INITIALIZED && tl_placeFrame)
    SetWindowPos(sheet, nullptr, tl_framePlace.x, tl_framePlace.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return 0;
}

HRESULT ShowFrame(const OCPFIPARAMS& params) {
  if (params.cObjects == 0 || !params.lplpUnk || params.cPages == 0 || !params.lpPages) return E_INVALIDARG;
  std::vector<FramePage*> frames;
  std::vector<std::vector<WORD>> templates;
  std::vector<std::wstring> titles;
  frames.reserve(params.cPages);
  for (ULONG i = 0; i < params.cPages; ++i) {
    IPropertyPage* page = nullptr;
    if (FAILED(CoCreateInstance(params.lpPages[i], nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                                reinterpret_cast<void**>(&page))))
      continue;  // a page that cannot be made is left out, as the system's frame does
    auto* frame = new FramePage(page, params.lcid);
    PROPPAGEINFO info{};
    info.cb = sizeof(info);
    if (FAILED(page->SetPageSite(frame)) || FAILED(page->SetObjects(params.cObjects, params.lplpUnk)) ||
        FAILED(page->GetPageInfo(&info))) {
      delete frame;
      continue;
    }
    templates.push_back(PageTemplate(info.size));
    titles.emplace_back(info.pszTitle ? info.pszTitle : L"");
    CoTaskMemFree(info.pszTitle);
    CoTaskMemFree(info.pszDocString);
    CoTaskMemFree(info.pszHelpFile);
    frames.push_back(frame);
  }
  if (frames.empty()) return E_FAIL;

  std::vector<PROPSHEETPAGEW> sheetPages(frames.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    PROPSHEETPAGEW& p = sheetPages[i];
    p.dwSize = sizeof(p);
    p.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
    p.pResource = reinterpret_cast<LPCDLGTEMPLATEW>(templates[i].data());
    p.pfnDlgProc = &SheetPageProc;
    p.pszTitle = titles[i].c_str();
    p.lParam = reinterpret_cast<LPARAM>(frames[i]);
  }
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof(header);
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_PROPTITLE | PSH_NOCONTEXTHELP | PSH_USECALLBACK;
  header.hwndParent = params.hWndOwner;
  header.pszCaption = params.lpszCaption;
  header.nPages = static_cast<UINT>(sheetPages.size());
  header.ppsp = sheetPages.data();
  header.pfnCallback = &SheetCallback;
  tl_placeFrame = params.hWndOwner != nullptr;
  tl_framePlace = {params.x, params.y};
  if (tl_placeFrame) ClientToScreen(params.hWndOwner, &tl_framePlace);
  const INT_PTR shown = PropertySheetW(&header);
  tl_placeFrame = false;

  for (FramePage* frame : frames) delete frame;
  return shown < 0 ? E_FAIL : S_OK;
}

HRESULT WINAPI CreatePropertyFrameIndirect(LPOCPFIPARAMS params) {
  if (!params) return E_POINTER;
  if (params->cbStructSize != sizeof(OCPFIPARAMS)) return E_INVALIDARG;
  return ShowFrame(*params);
}

HRESULT WINAPI CreatePropertyFrame(HWND owner, UINT x, UINT y, LPCOLESTR caption, ULONG objectCount,
                                   LPUNKNOWN* objects, ULONG pageCount, LPCLSID pages, LCID locale, DWORD,
                                   LPVOID) {
  OCPFIPARAMS params{};
  params.cbStructSize = sizeof(params);
  params.hWndOwner = owner;
  params.x = static_cast<int>(x);
  params.y = static_cast<int>(y);
  params.lpszCaption = caption;
  params.cObjects = objectCount;
  params.lplpUnk = objects;
  params.cPages = pageCount;
  params.lpPages = pages;
  params.lcid = locale;
  return ShowFrame(params);
}

}  // namespace

// The callers' declarations import both calls: these slots take the place of the system's, so
// every call made through them reaches the frame above.
extern "C" {
extern void* const __imp_OleCreatePropertyFrame;
extern void* const __imp_OleCreatePropertyFrameIndirect;
void* const __imp_OleCreatePropertyFrame = reinterpret_cast<void*>(&CreatePropertyFrame);
void* const __imp_OleCreatePropertyFrameIndirect = reinterpret_cast<void*>(&CreatePropertyFrameIndirect);
}
