// The pages on a device host's simulated Zentra3 camera through its capture filter: the filter
// lists them once the server is registered; in the system's property frame the video page's
// moves reach the driver and Cancel puts back what it stored; Apply has the driver store the
// controls and the effect and frame; Plugwatch opens each page in its own frame. Pictures of
// both pages in the three languages are kept for people to look at.
#include <windows.h>
#include <commctrl.h>
#include <dshow.h>
#include <ocidl.h>
#include <olectl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devicetools/monitor/MonitorWindow.h"
#include "devicetools/monitor/SystemPlatform.h"
#include "platform/devicehost/client/CameraFamilies.h"
#include "proppages/PageClasses.h"
#include "proppages/resource.h"
#include "proppages/tests/HostCamera.h"
#include "proppages/tests/PageTestSupport.h"
#include "testsupport/DialogDriver.h"
#include "testsupport/DialogPicture.h"
#include "testsupport/HostFixture.h"

namespace {

using devicehost::CameraFamily;

constexpr std::uint32_t kFrameCamera = 73;
// The property sheet's Apply button.
constexpr int kApplyButton = 0x3021;

// The window of a frame's page that holds control `id` (the page's own dialog inside the
// frame's page), or null.
HWND PageHolding(HWND frame, int id) {
  struct Search {
    int id;
    HWND found;
  } search{id, nullptr};
  EnumChildWindows(
      frame,
      [](HWND child, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (GetDlgItem(child, s->id) && IsWindowVisible(child)) s->found = child;
        return s->found == nullptr;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Runs `drive` on the property frame this thread shows, from the frame's own message loop, and
// cancels the frame if `drive` left it open.
class FrameScript {
 public:
  explicit FrameScript(std::function<void(HWND frame)> drive) : drive_(std::move(drive)) {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 100, &FrameScript::Look);
  }
  ~FrameScript() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  bool Ran() const { return ran_; }

 private:
  static void CALLBACK Look(HWND, UINT, UINT_PTR, DWORD) {
    FrameScript* self = current_;
    if (!self || self->ran_) return;
    HWND frame = testsupport::ShownPropertyFrame();
    if (!frame) return;
    self->ran_ = true;
    KillTimer(nullptr, self->timer_);
    testsupport::PumpMessages(300);  // the frame settles and draws
    self->drive_(frame);
    if (IsWindow(frame)) PostMessageW(frame, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }

  static inline FrameScript* current_ = nullptr;
  std::function<void(HWND)> drive_;
  UINT_PTR timer_ = 0;
  bool ran_ = false;
};

void PressFrameButton(HWND frame, int id) {
  SendMessageW(frame, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(frame, id)));
}

void MoveSlider(HWND page, int id, long position) {
  HWND slider = GetDlgItem(page, id);
  SendMessageW(slider, TBM_SETPOS, TRUE, position);
  SendMessageW(page, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(slider));
}

long ProcAmpValue(IBaseFilter* filter, long item) {
  IAMVideoProcAmp* procAmp = nullptr;
  long value = -1, flags = 0;
  if (SUCCEEDED(filter->QueryInterface(IID_IAMVideoProcAmp, reinterpret_cast<void**>(&procAmp)))) {
    if (FAILED(procAmp->Get(item, &value, &flags))) value = -1;
    procAmp->Release();
  }
  return value;
}

class PropertyFrameTest : public testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    ASSERT_TRUE(module_.Loaded());
    ASSERT_EQ(module_.Register(true), S_OK);
    testsupport::HostOptions options;
    options.camera = kFrameCamera;
    // The driver stores into the family's own keys, which the pages read.
    options.settingsKey = devicehost::FamilyInfo(CameraFamily::Zentra3).registryRoot;
    host_ = std::make_unique<testsupport::RunningHost>(options);
    ASSERT_TRUE(host_->Started());
    filter_ = tunepane_test::CameraFilter(host_->DevicePath());
    ASSERT_NE(filter_, nullptr);
  }
  void TearDown() override {
    if (filter_) filter_->Release();
    host_.reset();
    CoUninitialize();
  }

  // The pages the filter names, as a host would ask for them.
  std::vector<CLSID> FilterPages() const {
    ISpecifyPropertyPages* specify = nullptr;
    std::vector<CLSID> pages;
    if (FAILED(filter_->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&specify)))) return pages;
    CAUUID list{};
    if (SUCCEEDED(specify->GetPages(&list))) {
      pages.assign(list.pElems, list.pElems + list.cElems);
      CoTaskMemFree(list.pElems);
    }
    specify->Release();
    return pages;
  }

  void ShowFrame(std::vector<CLSID> pages, std::function<void(HWND)> drive) {
    FrameScript script(std::move(drive));
    IUnknown* object = filter_;
    EXPECT_EQ(OleCreatePropertyFrame(nullptr, 30, 30, L"ImageEffect", 1, &object, static_cast<ULONG>(pages.size()),
                                     pages.data(), 0, 0, nullptr),
              S_OK);
    EXPECT_TRUE(script.Ran()) << "no property frame came";
  }

  tunepane_test::TunepaneModule module_;
  std::unique_ptr<testsupport::RunningHost> host_;
  IBaseFilter* filter_ = nullptr;
};

int IndexOf(const std::vector<CLSID>& pages, const CLSID& page) {
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (IsEqualCLSID(pages[i], page)) return static_cast<int>(i);
  return -1;
}

// In the frame the video page's moves reach the driver at once, and Cancel puts back what the
// driver stored.
TEST_F(PropertyFrameTest, VideoPageMovesReachTheDriverAndCancelPutsTheStoredOnesBack) {
  const std::vector<CLSID> pages = FilterPages();
  const int video = IndexOf(pages, tunepane::CLSID_CustPropertyPage);
  ASSERT_GE(video, 0) << "the filter lists the registered video page";
  ASSERT_GE(IndexOf(pages, tunepane::CLSID_EffectPropertyPage), 0);
  const std::optional<DWORD> storedContrast = tunepane_test::StoredDword(tunepane_test::kCurrentSettingKey, L"Contrast");
  ASSERT_TRUE(storedContrast.has_value());
  const long brightness = ProcAmpValue(filter_, 0);
  const long newContrast = *storedContrast == 70 ? 71 : 70;

  ShowFrame(pages, [&](HWND frame) {
    PropSheet_SetCurSel(frame, nullptr, video);
    testsupport::PumpMessages(200);
    HWND page = PageHolding(frame, IDC_BRIGHTNESS_SLIDER);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(tunepane_test::ItemText(page, IDC_BRIGHTNESS_VALUE), std::to_string(brightness));
    MoveSlider(page, IDC_CONTRAST_SLIDER, newContrast);
    testsupport::PumpMessages(700);
    EXPECT_EQ(ProcAmpValue(filter_, 1), newContrast) << "the tick applied the move";
    PressFrameButton(frame, IDCANCEL);
  });
  EXPECT_EQ(ProcAmpValue(filter_, 1), static_cast<long>(*storedContrast)) << "Cancel sent the stored contrast back";
}

// The frame hands Apply to a page that reports changes: its Apply button comes on with a move,
// and Apply or OK has the driver store the moved control.
TEST_F(PropertyFrameTest, ApplyAndOkInTheFrameHaveTheDriverStoreTheMovedControl) {
  const std::vector<CLSID> pages = FilterPages();
  const int video = IndexOf(pages, tunepane::CLSID_CustPropertyPage);
  ASSERT_GE(video, 0);
  for (const int button : {kApplyButton, IDOK}) {
    SCOPED_TRACE(button);
    const std::optional<DWORD> stored = tunepane_test::StoredDword(tunepane_test::kCurrentSettingKey, L"Contrast");
    ASSERT_TRUE(stored.has_value());
    const long moved = *stored == 66 ? 67 : 66;
    ShowFrame(pages, [&](HWND frame) {
      PropSheet_SetCurSel(frame, nullptr, video);
      testsupport::PumpMessages(200);
      HWND page = PageHolding(frame, IDC_CONTRAST_SLIDER);
      ASSERT_NE(page, nullptr);
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(frame, kApplyButton)));
      MoveSlider(page, IDC_CONTRAST_SLIDER, moved);
      testsupport::PumpMessages(300);
      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(frame, kApplyButton))) << "the page reported its change";
      PressFrameButton(frame, button);
      testsupport::PumpMessages(300);
    });
    EXPECT_EQ(tunepane_test::StoredDword(tunepane_test::kCurrentSettingKey, L"Contrast"), static_cast<DWORD>(moved));
    EXPECT_EQ(ProcAmpValue(filter_, 1), moved);
  }
}

// Apply on the real camera (the page in a window of the test, as a frame that applies would
// show it): the driver stores the moved control and the chosen effect and frame; a later page
// shows the stored choice, and its close without Apply puts the driver back on it.
TEST_F(PropertyFrameTest, ApplyHasTheDriverStoreAndACloseWithoutApplyPutsItBack) {
  // Frames 3 and 5 in the working folder's resources, where the driver loads a chosen frame
  // (one it cannot load switches the frame off).
  const std::wstring working = tunepane_test::PhotoFrameFolder(L"tunepane_working");
  ASSERT_FALSE(working.empty());
  for (int frame : {3, 5}) tunepane_test::WritePhotoFrame(working, frame, std::vector<BYTE>(640 * 480 * 4, 0));
  const long newBrightness = ProcAmpValue(filter_, 0) == 60 ? 61 : 60;
  {
    tunepane_test::ShownPage video(module_, tunepane::CLSID_CustPropertyPage, filter_);
    ASSERT_TRUE(video.Shown());
    video.MoveSlider(IDC_BRIGHTNESS_SLIDER, newBrightness);
    video.Close(true);
  }
  EXPECT_EQ(ProcAmpValue(filter_, 0), newBrightness);
  EXPECT_EQ(tunepane_test::StoredDword(tunepane_test::kCurrentSettingKey, L"Brightness"),
            static_cast<DWORD>(newBrightness));
  {
    tunepane_test::ShownPage effects(module_, tunepane::CLSID_EffectPropertyPage, filter_);
    ASSERT_TRUE(effects.Shown());
    effects.Click(1057);  // "Filter (Negative)"
    effects.Click(1104);  // "Frame3"
    effects.Close(true);
  }
  EXPECT_EQ(tunepane_test::StoredDword(tunepane_test::kCurrentSettingKey, L"EffectFilterIndex"), 1u);
  EXPECT_EQ(tunepane_test::StoredDword(tunepane_test::kCurrentSettingKey, L"FrameFilterIndex"), 3u);
  {
    tunepane_test::ShownPage effects(module_, tunepane::CLSID_EffectPropertyPage, filter_);
    ASSERT_TRUE(effects.Shown());
    EXPECT_TRUE(effects.Checked(1057));
    EXPECT_TRUE(effects.Checked(1104));
    effects.Click(1106);  // "Frame5", then closed without Apply
    effects.Close(false);
  }
  // What the driver holds now, stored by the driver itself: the frame the close put back.
  IAMCameraControl* control = nullptr;
  ASSERT_EQ(filter_->QueryInterface(IID_IAMCameraControl, reinterpret_cast<void**>(&control)), S_OK);
  EXPECT_EQ(control->Set(1291, 2, 49), S_OK);
  control->Release();
  EXPECT_EQ(tunepane_test::StoredDword(tunepane_test::kCurrentSettingKey, L"FrameFilterIndex"), 3u);
}

// Plugwatch's two page commands open each page alone in its "ImageEffect" frame on the camera
// it found; OK in the video page's frame has the driver store the moved control.
TEST_F(PropertyFrameTest, PlugwatchOpensEachPageInItsOwnFrame) {
  plugwatch::SystemPlatform platform(plugwatch::kZentra3Monitor);
  plugwatch::MonitorWindow window(plugwatch::kZentra3Monitor, platform, GetModuleHandleW(nullptr), false);
  ASSERT_NE(window.Window(), nullptr);
  for (int waited = 0; waited < 10000 && window.Monitor().TrayState() != 1; waited += 100) testsupport::PumpMessages(100);
  ASSERT_EQ(window.Monitor().TrayState(), 1) << "the monitor found the camera";
  const std::optional<DWORD> stored = tunepane_test::StoredDword(tunepane_test::kCurrentSettingKey, L"Contrast");
  ASSERT_TRUE(stored.has_value());
  const long moved = *stored == 68 ? 69 : 68;
  for (bool effects : {false, true}) {
    SCOPED_TRACE(effects);
    bool shown = false;
    FrameScript script([&](HWND frame) {
      HWND tabs = FindWindowExW(frame, nullptr, WC_TABCONTROLW, nullptr);
      EXPECT_EQ(TabCtrl_GetItemCount(tabs), 1);
      HWND page = PageHolding(frame, effects ? 1057 : IDC_BRIGHTNESS_SLIDER);
      shown = page != nullptr;
      wchar_t caption[128] = {};
      GetWindowTextW(frame, caption, 128);
      EXPECT_NE(std::wstring(caption).find(L"ImageEffect"), std::wstring::npos);
      if (effects || !page) {
        PressFrameButton(frame, IDCANCEL);
        return;
      }
      MoveSlider(page, IDC_CONTRAST_SLIDER, moved);
      testsupport::PumpMessages(300);
      PressFrameButton(frame, IDOK);
      testsupport::PumpMessages(300);
    });
    window.Monitor().ShowPropertyPage(effects);
    EXPECT_TRUE(script.Ran());
    EXPECT_TRUE(shown);
  }
  EXPECT_EQ(tunepane_test::StoredDword(tunepane_test::kCurrentSettingKey, L"Contrast"), static_cast<DWORD>(moved));
}

// Both pages as a person sees them in each language, with every text fitting its control.
TEST_F(PropertyFrameTest, BothPagesInThreeLanguages) {
  struct Case {
    LANGID language;
    const wchar_t* name;
    const char* videoTitle;
  };
  const Case cases[] = {{1033, L"en", "Video Proc Amp"}, {1028, L"cht", "畫質設定"}, {2052, L"chs", "图像设定"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.videoTitle);
    tunepane_test::TunepaneModule module(c.language);
    ASSERT_TRUE(module.Loaded());
    const std::vector<CLSID> pages = {tunepane::CLSID_CustPropertyPage, tunepane::CLSID_EffectPropertyPage};
    ShowFrame(pages, [&](HWND frame) {
      HWND tabs = FindWindowExW(frame, nullptr, WC_TABCONTROLW, nullptr);
      wchar_t title[64] = {};
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = title;
      item.cchTextMax = 64;
      TabCtrl_GetItem(tabs, 0, &item);
      char utf8[192] = {};
      WideCharToMultiByte(CP_UTF8, 0, title, -1, utf8, sizeof(utf8), nullptr, nullptr);
      EXPECT_STREQ(utf8, c.videoTitle);

      HWND video = PageHolding(frame, IDC_BRIGHTNESS_SLIDER);
      ASSERT_NE(video, nullptr);
      for (const std::string& line : testsupport::ControlsThatDoNotFit(video)) ADD_FAILURE() << line;
      testsupport::SaveWindowPicture(frame, (std::wstring(L"tunepane_video_page_") + c.name).c_str());

      PropSheet_SetCurSel(frame, nullptr, 1);
      testsupport::PumpMessages(300);
      HWND effects = PageHolding(frame, 1057);
      ASSERT_NE(effects, nullptr);
      for (const std::string& line : testsupport::ControlsThatDoNotFit(effects)) ADD_FAILURE() << line;
      testsupport::SaveWindowPicture(frame, (std::wstring(L"tunepane_effect_page_") + c.name).c_str());
      PressFrameButton(frame, IDCANCEL);
    });
  }
}

}  // namespace
