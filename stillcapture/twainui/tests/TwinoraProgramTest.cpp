// Twinora.exe started by the Zentra5 family's TWAIN data source for the tests' TWAIN
// application, on a simulated Zentra5 camera: a real click on Capture gives one native image
// of the scene, equal to TopDIB0.COL; without the user interface one still comes after 3 s;
// the camera's snapshot button gives one such image; TwainApRunning is 1 while the preview runs
// and 0 after; the dialog's close (0x46E) reaches the application as a close request; with no
// camera of the family's name the program warns and ends. The program reads the family's
// installed keys: the suite holds the cameras' lock and puts DeviceName back.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "TwainApplication.h"
#include "platform/devicehost/client/CameraFamilies.h"
#include "platform/devicehost/client/DeviceClient.h"
#include "sim/zentra3/frames/scene.h"
#include "stillcapture/twainui/TwainHandover.h"
#include "testsupport/DialogPicture.h"
#include "testsupport/HostFixture.h"
#include "testsupport/MouseInput.h"
#include "testsupport/SceneCheck.h"
#include "testsupport/WaitUntil.h"

namespace {

using namespace twain;

constexpr wchar_t kCapture[] = L"SYSTEM\\Corvane\\Zentra5\\Capture";
constexpr wchar_t kUser[] = L"SOFTWARE\\Corvane\\Zentra5";
constexpr wchar_t kDialogCaption[] = L"USB Camera Twain";
constexpr std::uint32_t kProgramCamera = 63;

std::optional<std::wstring> DeviceName() {
  wchar_t text[256] = {};
  DWORD bytes = sizeof(text) - sizeof(wchar_t);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kCapture, L"DeviceName", RRF_RT_REG_SZ, nullptr, text, &bytes) != ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(text);
}

void SetDeviceName(const std::wstring& name) {
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, kCapture, L"DeviceName", REG_SZ, name.c_str(),
                  static_cast<DWORD>((name.size() + 1) * sizeof(wchar_t)));
}

std::optional<DWORD> CaptureValue(const wchar_t* name) {
  DWORD value = 0, bytes = sizeof(value);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kCapture, name, RRF_RT_REG_DWORD, nullptr, &value, &bytes) != ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

std::optional<DWORD> UserValue(const wchar_t* name) {
  DWORD value = 0, bytes = sizeof(value);
  if (RegGetValueW(HKEY_CURRENT_USER, kUser, name, RRF_RT_REG_DWORD, nullptr, &value, &bytes) != ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

// The visible dialog of another process with this caption.
HWND ProgramDialog() {
  HWND found = nullptr;
  for (HWND hwnd = FindWindowW(nullptr, kDialogCaption); hwnd != nullptr && found == nullptr;
       hwnd = FindWindowExW(nullptr, hwnd, nullptr, kDialogCaption)) {
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process != GetCurrentProcessId() && IsWindowVisible(hwnd)) found = hwnd;
  }
  return found;
}

// A message box of another process showing this text.
HWND MessageBoxShowing(const wchar_t* text) {
  struct Search {
    const wchar_t* text;
    HWND found;
  } search{text, nullptr};
  EnumWindows(
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD process = 0;
        GetWindowThreadProcessId(hwnd, &process);
        wchar_t className[16] = {};
        GetClassNameW(hwnd, className, 16);
        if (process == GetCurrentProcessId() || lstrcmpW(className, L"#32770") != 0) return TRUE;
        wchar_t shown[128] = {};
        for (HWND child = GetWindow(hwnd, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
          GetWindowTextW(child, shown, 128);
          if (lstrcmpW(shown, s->text) == 0) {
            s->found = hwnd;
            return FALSE;
          }
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void ClickControl(HWND dialog, int id) {
  RECT rect{};
  GetWindowRect(GetDlgItem(dialog, id), &rect);
  SetForegroundWindow(dialog);
  testsupport::LeftClickAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

// The scene in a DIB's rows (padded to four bytes, bottom row first).
testsupport::SceneCheck SceneOf(const twinora_test::NativeImage& image) {
  const std::size_t stride = (static_cast<std::size_t>(image.header.biWidth) * 3 + 3) & ~std::size_t{3};
  return testsupport::ReadScene(image.bits.data(), image.header.biWidth, image.header.biHeight, stride, true);
}

class TwinoraProgram : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    savedName_ = DeviceName();
    SetDeviceName(devicehost::FamilyInfo(devicehost::CameraFamily::Zentra5).friendlyName);
    testsupport::HostOptions options;
    options.camera = kProgramCamera;
    options.product = 0x0501;
    options.family = devicehost::CameraFamily::Zentra5;
    host_ = new testsupport::RunningHost(options);
    ready_ = host_->Started();
  }
  static void TearDownTestSuite() {
    delete host_;
    host_ = nullptr;
    if (savedName_)
      SetDeviceName(*savedName_);
    else
      RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kCapture, L"DeviceName");
  }
  void SetUp() override {
    ASSERT_TRUE(ready_) << "the device host did not start";
    DWORD zero = 0;
    // The snapshot poll waits for a request: none is pending when the test begins.
    RegSetKeyValueW(HKEY_CURRENT_USER, kUser, L"SnapShotStatus", REG_DWORD, &zero, sizeof(zero));
    DeleteFileW(twinora::StillFilePath(0).c_str());
    ASSERT_TRUE(app_.Loaded()) << "TwainSource.ds not loaded";
    ASSERT_TRUE(app_.Open());
  }

  // The source enabled with its user interface: the program's dialog once its preview runs.
  HWND DialogWithRunningPreview() {
    if (!app_.Enable(true)) return nullptr;
    HWND dialog = nullptr;
    testsupport::WaitUntil([&] {
      app_.WaitForEvent(20);
      dialog = ProgramDialog();
      return dialog != nullptr && UserValue(L"TwainApRunning") == 1u;
    }, 30000);
    return UserValue(L"TwainApRunning") == 1u ? dialog : nullptr;
  }

  static inline testsupport::RunningHost* host_ = nullptr;
  static inline bool ready_ = false;
  static inline std::optional<std::wstring> savedName_;
  twinora_test::TwainApplication app_;
};

TEST_F(TwinoraProgram, CaptureClickGivesOneNativeImageOfTheScene) {
  const HWND dialog = DialogWithRunningPreview();
  ASSERT_NE(dialog, nullptr) << "no dialog with a running preview";
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
  // Let the camera's first frames reach the preview, then keep a picture of the program.
  EXPECT_EQ(app_.WaitForEvent(3000), MSG_NULL) << "a still came without a click";
  testsupport::SaveWindowPicture(dialog, L"Twinora_Program");
  ClickControl(dialog, IDOK);
  ASSERT_EQ(app_.WaitForEvent(10000), MSG_XFERREADY);
  const auto image = app_.Transfer();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->info.ImageWidth, 640);
  EXPECT_EQ(image->info.ImageLength, 480);
  EXPECT_EQ(image->info.BitsPerPixel, 24);
  EXPECT_EQ(image->info.PixelType, TWPT_RGB);
  ASSERT_EQ(image->header.biWidth, 640);
  ASSERT_EQ(image->header.biHeight, 480);
  const testsupport::SceneCheck scene = SceneOf(*image);
  EXPECT_NEAR(scene.tickSpacing, sim::zentra3::StageMicrometerScene(640, 480).TickSpacing(), 0.5);
  EXPECT_GT(scene.redOverBlue, 0);
  const auto file = twinora::ReadStillFile(twinora::StillFilePath(0));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->pixels, image->bits) << "the native image differs from TopDIB0.COL";
  // One click, one image.
  EXPECT_EQ(app_.WaitForEvent(1500), MSG_NULL);
  // Exit: the dialog's close message asks the application to close the source.
  ClickControl(dialog, IDCANCEL);
  EXPECT_EQ(app_.WaitForEvent(10000), MSG_CLOSEDSREQ);
  EXPECT_TRUE(app_.Disable());
  EXPECT_TRUE(testsupport::WaitUntil([] { return UserValue(L"TwainApRunning") == 0u; }));
  EXPECT_EQ(ProgramDialog(), nullptr);
}

// The camera's snapshot button, which the driver notes in its Capture key, gives one still in
// the dialog's TWAIN mode, and the press is acknowledged there.
TEST_F(TwinoraProgram, TheCamerasSnapshotButtonGivesOneNativeImage) {
  const HWND dialog = DialogWithRunningPreview();
  ASSERT_NE(dialog, nullptr) << "no dialog with a running preview";
  EXPECT_EQ(app_.WaitForEvent(3000), MSG_NULL) << "a still came without a press";
  using devicehost::HostCommand;
  ASSERT_EQ(devicehost::SendHostCommand(devicehost::CameraFamily::Zentra5, kProgramCamera, HostCommand::PressSnapshot),
            kernel::STATUS_SUCCESS);
  // The driver counts a press after three of its polls (about 300 ms each) saw the button down.
  Sleep(1500);
  ASSERT_EQ(devicehost::SendHostCommand(devicehost::CameraFamily::Zentra5, kProgramCamera, HostCommand::ReleaseSnapshot),
            kernel::STATUS_SUCCESS);
  ASSERT_EQ(app_.WaitForEvent(10000), MSG_XFERREADY) << "the press did not reach the dialog";
  const auto image = app_.Transfer();
  ASSERT_TRUE(image);
  EXPECT_NEAR(SceneOf(*image).tickSpacing, sim::zentra3::StageMicrometerScene(640, 480).TickSpacing(), 0.5);
  EXPECT_TRUE(testsupport::WaitUntil([] { return CaptureValue(L"SnapShotStatus") == 0u; }));
  EXPECT_EQ(UserValue(L"SnapShotStatus").value_or(99), 0u) << "the user key's status stays as it was";
  // One press, one image.
  EXPECT_EQ(app_.WaitForEvent(2000), MSG_NULL);
  ClickControl(dialog, IDCANCEL);
  EXPECT_EQ(app_.WaitForEvent(10000), MSG_CLOSEDSREQ);
  EXPECT_TRUE(app_.Disable());
}

TEST_F(TwinoraProgram, WithoutUserInterfaceOneStillAfterThreeSeconds) {
  const ULONGLONG start = GetTickCount64();
  ASSERT_TRUE(app_.Enable(false));
  ASSERT_EQ(app_.WaitForEvent(30000), MSG_XFERREADY);
  EXPECT_GE(GetTickCount64() - start, 3000u);
  HWND dialog = ProgramDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
  EXPECT_EQ(UserValue(L"TwainApRunning").value_or(99), 1u);
  const auto image = app_.Transfer();
  ASSERT_TRUE(image);
  EXPECT_NEAR(SceneOf(*image).tickSpacing, sim::zentra3::StageMicrometerScene(640, 480).TickSpacing(), 0.5);
  EXPECT_EQ(app_.WaitForEvent(4000), MSG_NULL) << "more than one still";
  // The application closes the source, which closes the dialog.
  EXPECT_TRUE(app_.Disable());
  EXPECT_EQ(UserValue(L"TwainApRunning").value_or(99), 0u);
  EXPECT_EQ(ProgramDialog(), nullptr);
}

TEST_F(TwinoraProgram, NoCameraOfTheFamilysNameWarnsAndEnds) {
  SetDeviceName(L"Corvane Zentra5 Camera Nobody Plugged");
  ASSERT_TRUE(app_.Enable(true));
  HWND box = nullptr;
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    app_.WaitForEvent(20);
    box = MessageBoxShowing(L"Device not Ready");
    return box != nullptr;
  }, 30000));
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  const TW_UINT16 event = app_.WaitForEvent(15000);
  if (event != MSG_CLOSEDSREQ) testsupport::SaveWindowPicture(GetDesktopWindow(), L"Twinora_NoCameraEnd");
  EXPECT_EQ(event, MSG_CLOSEDSREQ);
  EXPECT_TRUE(app_.Disable());
  SetDeviceName(devicehost::FamilyInfo(devicehost::CameraFamily::Zentra5).friendlyName);
}

}  // namespace
