// Asking for the capture format: the build shows the capture pin's format page in a property
// frame before the graph runs, and the size chosen there becomes the capture size.
#include "video/dshow/TVInputFilters.h"

#include <gtest/gtest.h>
#include <olectl.h>
#include <uuids.h>

#include <atomic>
#include <memory>

#include "video/dshow/LiveCapture.h"
#include "video/dshow/PinSearch.h"
#include "video/dshow/PropertyPages.h"
#include "video/dshow/VideoDevices.h"
#include "video/dshow/tests/DShowTest.h"
#include "video/dshow/tests/TestDevices.h"
#include "video/dshow/tests/support/TestRegistration.h"

using namespace dshowtest;
using Microsoft::WRL::ComPtr;
using testfilters::DeviceRegistration;
using testfilters::TestFilter;

namespace {

// A format page on which the person picks RGB24 at 320 x 240, set on the pin as it is picked.
class TestFormatPage final : public IPropertyPage {
 public:
  // The counts are static because the property frame makes the page through its class factory and
  // the test never holds the object. They run for the whole process and nothing resets them, so an
  // exact count relies on no page having been activated earlier.
  static std::atomic<int> s_nPicked;
  static std::atomic<int> s_nActivated;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IPropertyPage) {
      // The pointer handed out carries a reference of its own, which the caller releases.
      AddRef();
      *ppv = static_cast<IPropertyPage*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is copied first because no member may be read once the object has deleted itself.
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE SetPageSite(IPropertyPageSite* site) override {
    m_site = site;
    return S_OK;
  }
  // The pick happens as soon as the page is shown, so pressing OK in the frame is all the person
  // has left to do. The activation is counted even if the window could not be made, and the result
  // of Pick is not passed on.
  HRESULT STDMETHODCALLTYPE Activate(HWND parent, LPCRECT rect, BOOL) override {
    m_window = ::CreateWindowExW(0, L"STATIC", L"Capture size: 320 x 240", WS_CHILD | WS_VISIBLE, rect->left,
                                 rect->top, rect->right - rect->left, rect->bottom - rect->top, parent, nullptr,
                                 nullptr, nullptr);
    ++s_nActivated;
    if (m_window == nullptr) return E_FAIL;
    if (m_config) Pick();  // a filter's own pages show no stream configuration
    return S_OK;
  }
  // Clearing the handle makes a second call harmless, which the destructor relies on when the
  // frame has already deactivated the page.
  HRESULT STDMETHODCALLTYPE Deactivate() override {
    if (m_window != nullptr) ::DestroyWindow(m_window);
    m_window = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPageInfo(PROPPAGEINFO* info) override {
    if (info == nullptr) return E_POINTER;
    *info = PROPPAGEINFO{};
    info->cb = sizeof(PROPPAGEINFO);
    static const wchar_t kTitle[] = L"Format";
    // The caller frees the title with CoTaskMemFree, so it must come from the COM allocator and
    // cannot be the static array. sizeof counts the terminator too: 7 characters of 2 bytes are 14
    // bytes. If the allocation fails, the title stays null and the page is still described.
    info->pszTitle = static_cast<LPOLESTR>(::CoTaskMemAlloc(sizeof(kTitle)));
    if (info->pszTitle != nullptr) memcpy(info->pszTitle, kTitle, sizeof(kTitle));
    info->size = SIZE{200, 80};
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetObjects(ULONG count, IUnknown** objects) override {
    // The objects held before are dropped first, so a call with a count of 0 leaves the page
    // without any, as a frame asks for when it closes. An object that has no IAMStreamConfig also
    // leaves m_config empty, and Activate then picks nothing.
    m_config.Reset();
    if (count > 0 && objects != nullptr && objects[0] != nullptr) objects[0]->QueryInterface(IID_PPV_ARGS(&m_config));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Show(UINT show) override {
    if (m_window != nullptr) ::ShowWindow(m_window, show);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Move(LPCRECT rect) override {
    if (m_window != nullptr) ::MoveWindow(m_window, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
    return S_OK;
  }
  // S_OK means that the page has changes to apply. Apply has nothing left to do, since the format
  // was set on the pin during activation.
  HRESULT STDMETHODCALLTYPE IsPageDirty() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Apply() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Help(LPCOLESTR) override { return E_NOTIMPL; }
  // S_FALSE tells the frame that the key was not used here, so it handles the key itself.
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*) override { return S_FALSE; }

 private:
  // The destructor is private, so the page can end only through Release and never on the stack or
  // by an outside delete.
  ~TestFormatPage() { Deactivate(); }
  HRESULT Pick() {
    if (!m_config) return E_UNEXPECTED;
    // The attempt is counted before SetFormat, so the count shows that the page had a stream
    // configuration, not that the pin took the format.
    ++s_nPicked;
    testfilters::TestMediaType chosen = testfilters::VideoType(MEDIASUBTYPE_RGB24, 320, 240, 24);
    return m_config->SetFormat(&chosen.Get());
  }
  // A new page starts with one reference, which belongs to whoever created it.
  std::atomic<ULONG> m_references{1};
  ComPtr<IPropertyPageSite> m_site;
  ComPtr<IAMStreamConfig> m_config;
  HWND m_window = nullptr;
};
std::atomic<int> TestFormatPage::s_nPicked{0};
std::atomic<int> TestFormatPage::s_nActivated{0};

// The factory lives on the test's stack, so its reference counts are fixed numbers and never
// delete it. In return, the class object has to be revoked before the factory goes out of scope.
class PageFactory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    TestFormatPage* page = new TestFormatPage;
    // The page starts at 1, a successful query makes it 2, and the Release below leaves the
    // caller's 1. If the query fails, the same Release takes it from 1 to 0 and deletes the page,
    // so neither path leaks.
    const HRESULT hr = page->QueryInterface(riid, ppv);
    page->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

// Presses OK in every dialog that opens on this thread while it lives, as a person choosing
// the format would, and notes the dialog's caption.
class PressOkInDialogs {
 public:
  PressOkInDialogs() {
    // A hook procedure receives no object pointer, so it finds the recorder through this static.
    // With two recorders alive, the newer one gets the notes.
    s_pThis = this;
    // The hook is limited to the current thread, so dialogs of other threads and programs are left
    // alone.
    m_hook = ::SetWindowsHookExW(WH_CBT, Hook, nullptr, ::GetCurrentThreadId());
  }
  ~PressOkInDialogs() {
    if (m_hook != nullptr) ::UnhookWindowsHookEx(m_hook);
    s_pThis = nullptr;
  }
  int m_nDialogs = 0;
  std::wstring m_caption;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && s_pThis != nullptr) {
      HWND hWnd = reinterpret_cast<HWND>(wParam);
      // 16 characters are enough: "#32770" needs 7 with its terminator, and a longer class name is
      // cut off and cannot match.
      wchar_t className[16] = {};
      ::GetClassNameW(hWnd, className, 16);
      // "#32770" is the system's dialog class. Property pages are often dialogs of that class too,
      // but as children of the frame, so the WS_CHILD test leaves only the frame itself to be
      // counted.
      if (wcscmp(className, L"#32770") == 0 && (::GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_CHILD) == 0) {
        ++s_pThis->m_nDialogs;
        wchar_t caption[128] = {};
        ::GetWindowTextW(hWnd, caption, 128);
        // The OK click after this is posted, not sent. The dialog is still being activated inside
        // this hook, and a posted command waits until its message loop runs.
        s_pThis->m_caption = caption;
        ::PostMessageW(hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hWnd, IDOK)));
      }
    }
    // The next hook's answer is returned as it is, since a nonzero value for HCBT_ACTIVATE would
    // stop the dialog from being activated.
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static PressOkInDialogs* s_pThis;
  HHOOK m_hook = nullptr;
};
PressOkInDialogs* PressOkInDialogs::s_pThis = nullptr;

TEST(FormatPage, SizeChosenOnTheCapturePinsPageBecomesTheCaptureSize) {
  DestroyDeviceList();
  PageFactory pages;
  DWORD cookie = 0;
  // The property frame creates pages by class id. Registering the factory in this process lets it
  // find the page without any entry in the registry.
  ASSERT_EQ(::CoRegisterClassObject(CLSID_TestFormatPage, &pages, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
            S_OK);
  DeviceRegistration camera(CLSID_VideoInputDeviceCategory, CLSID_TestCameraA, L"Graphlet Test Paged Camera",
                            L"graphletcore format page camera", [] {
                              TestFilter* filter = MakeUsbCamera(CLSID_TestCameraA);
                              // The page belongs to the pin here, while the next test puts it on
                              // the filter. Only a pin gives the page a stream configuration to
                              // set.
                              filter->Pin(0)->pages = {CLSID_TestFormatPage};
                              return filter;
                            });
  ASSERT_TRUE(camera.Registered());
  CLiveCapture settings;
  settings.SetDeviceName(L"Graphlet Test Paged Camera");
  ComPtr<IGraphBuilder> graph = NewGraph();
  {
    CTVInputFilters set(graph.Get(), &settings);
    PressOkInDialogs person;
    ASSERT_TRUE(set.Build(0));
    EXPECT_EQ(person.m_nDialogs, 1);
    EXPECT_EQ(TestFormatPage::s_nActivated, 1);
    EXPECT_EQ(TestFormatPage::s_nPicked, 1);  // the page had the pin's stream configuration
    EXPECT_EQ(settings.m_nWidth, 320);
    EXPECT_EQ(settings.m_nHeight, 240);
    const std::vector<testfilters::TestMediaType>& formats = camera.Last()->Pin(0)->formatsSet;
    // The size is asserted because formats[1] is read on the following lines.
    ASSERT_EQ(formats.size(), 2u);  // the page's choice, then the capture format
    EXPECT_EQ(formats[1].VideoInfo()->bmiHeader.biWidth, 320);
    EXPECT_EQ(formats[1].VideoInfo()->bmiHeader.biHeight, 240);
    // 320 * 240 * 3 is 230400 bytes. A row of 960 bytes is already a multiple of 4, so no padding
    // is added.
    EXPECT_EQ(formats[1].VideoInfo()->bmiHeader.biSizeImage, 320u * 240u * 3u);
    // The unit is 100 ns, so one second is 10000000 and 15 frames a second give 666666.7, rounded
    // up to 666667.
    EXPECT_EQ(formats[1].VideoInfo()->AvgTimePerFrame, 666667);

    // Without the question nothing is shown.
    PressOkInDialogs nobody;
    // The earlier recorder is still alive, but the newer one has taken its place in the static, so
    // a dialog opened by this build would be counted there.
    ASSERT_TRUE(set.Build(1));
    EXPECT_EQ(nobody.m_nDialogs, 0);
  }
  ::CoRevokeClassObject(cookie);
  DestroyDeviceList();
}

TEST(FormatPage, DevicePagesAreShownAndTheFormatPagesTakenAgain) {
  DestroyDeviceList();
  PageFactory pages;
  DWORD cookie = 0;
  ASSERT_EQ(::CoRegisterClassObject(CLSID_TestFormatPage, &pages, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
            S_OK);
  DeviceRegistration camera(CLSID_VideoInputDeviceCategory, CLSID_TestCameraA, L"Graphlet Test Paged Camera",
                            L"graphletcore device page camera", [] {
                              TestFilter* filter = MakeUsbCamera(CLSID_TestCameraA);
                              filter->pages = {CLSID_TestFormatPage};
                              return filter;
                            });
  ASSERT_TRUE(camera.Registered());
  CLiveCapture settings;
  settings.SetDeviceName(L"Graphlet Test Paged Camera");
  ComPtr<IGraphBuilder> graph = NewGraph();
  {
    CTVInputFilters set(graph.Get(), &settings);
    // Building with 1 shows no format page, so the single dialog counted below comes from
    // ShowDevicePropertyPages alone.
    ASSERT_TRUE(set.Build(1));
    // The source is cleared so that finding the pin there afterwards proves the device page call
    // set it again, and not the build before it.
    SetFormatPagesSource(nullptr);
    PressOkInDialogs person;
    set.ShowDevicePropertyPages();
    EXPECT_EQ(person.m_nDialogs, 1);
    EXPECT_TRUE(IsSameObject(GetFormatPagesSource(), static_cast<IPin*>(camera.Last()->Pin(0))));
    set.ShowTunerPropertyPages();  // a camera has no tuner: nothing
    EXPECT_EQ(person.m_nDialogs, 1);
  }
  ::CoRevokeClassObject(cookie);
  DestroyDeviceList();
}

}  // namespace
