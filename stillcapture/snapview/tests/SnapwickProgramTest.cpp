// Snapwick.exe and Snapwick5x.exe started as the device monitors start them: each reads its own
// family's working folder and user key, shows its snapshot at the stored place, stores the
// place when closed and ends with 1; with no snapshot file it names the path it looked for.
// The programs read the installation's keys, which the driver reads too: the suite holds the
// cameras' lock and puts every value back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SnapshotFixture.h"
#include "testsupport/DibCanvas.h"
#include "testsupport/DialogPicture.h"
#include "testsupport/ProcessWindow.h"
#include "testsupport/ProgramFolder.h"

namespace {

using snapwick_test::CaptureKey;
using snapwick_test::ReadRegistryValue;
using snapwick_test::RegistryText;
using snapwick_test::SnapshotBytes;
using snapwick_test::SnapshotFolder;
using snapwick_test::UserKey;

class RunningViewer {
public:
  explicit RunningViewer(LPCWSTR lpszProgram) {
    std::wstring commandLine = L"\"" + testsupport::BesideThisProgram(lpszProgram) + L"\" ignored arguments";
    STARTUPINFOW si{sizeof(si)};
    m_bStarted = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                                  &m_process) != FALSE;
  }
  ~RunningViewer() {
    if (!m_bStarted) return;
    if (::WaitForSingleObject(m_process.hProcess, 10000) == WAIT_TIMEOUT) ::TerminateProcess(m_process.hProcess, 99);
    ::CloseHandle(m_process.hThread);
    ::CloseHandle(m_process.hProcess);
  }
  bool Started() const { return m_bStarted; }

  // The process's visible top-level window whose caption starts with this text, waited for.
  HWND WaitForWindow(LPCWSTR lpszCaption, DWORD nMilliseconds = 20000) const {
    return testsupport::WaitForProcessWindow(m_process.hProcess, m_process.dwProcessId, lpszCaption, nMilliseconds);
  }
  // The exit code once ended, or STILL_ACTIVE.
  DWORD WaitForExit(DWORD nMilliseconds = 10000) const {
    DWORD nExitCode = STILL_ACTIVE;
    if (::WaitForSingleObject(m_process.hProcess, nMilliseconds) == WAIT_OBJECT_0) {
      ::GetExitCodeProcess(m_process.hProcess, &nExitCode);
    }
    return nExitCode;
  }

private:
  bool m_bStarted = false;
  PROCESS_INFORMATION m_process{};
};

// The text of a window's static control, as a message box shows it.
CString MessageText(HWND hBox) {
  CString strText;
  for (HWND hChild = ::GetWindow(hBox, GW_CHILD); hChild != nullptr; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
    wchar_t className[32] = {};
    ::GetClassNameW(hChild, className, 32);
    wchar_t text[512] = {};
    ::GetWindowTextW(hChild, text, 512);
    if (::lstrcmpiW(className, L"Static") == 0 && text[0] != 0) strText = text;
  }
  return strText;
}

// Both families set up at once with pictures of different colours, so that each build shows
// which family's keys it read.
class SnapwickPrograms : public ::testing::Test {
protected:
  struct Family {
    LPCWSTR lpszName;
    DWORD crPicture;
    std::unique_ptr<SnapshotFolder> folder;
    std::vector<std::unique_ptr<RegistryText>> values;
  };

  void SetUp() override {
    for (Family& family : m_families) {
      family.folder = std::make_unique<SnapshotFolder>(family.lpszName);
      family.values.push_back(std::make_unique<RegistryText>(HKEY_LOCAL_MACHINE, CaptureKey(family.lpszName),
                                                             L"WorkingFolder", family.folder->Path()));
      family.values.push_back(
          std::make_unique<RegistryText>(HKEY_CURRENT_USER, UserKey(family.lpszName), L"X_POS", L"60"));
      family.values.push_back(
          std::make_unique<RegistryText>(HKEY_CURRENT_USER, UserKey(family.lpszName), L"Y_POS", L"45"));
    }
  }
  void TearDown() override {
    for (Family& family : m_families) {
      while (!family.values.empty()) family.values.pop_back();  // in the reverse order of setting
      family.folder.reset();
    }
  }

  Family m_families[2] = {{L"Zentra3", 0xC02010, nullptr, {}}, {L"Zentra5", 0x1040D0, nullptr, {}}};
};

TEST_F(SnapwickPrograms, EachBuildShowsItsFamilysSnapshotAndStoresItsPlace) {
  for (Family& family : m_families) ASSERT_TRUE(family.folder->WriteSnapshot(SnapshotBytes(320, 240, family.crPicture)));
  const std::pair<LPCWSTR, int> builds[] = {{L"snapwick\\Snapwick.exe", 0}, {L"snapwick\\Snapwick5x.exe", 1}};
  for (const auto& [lpszProgram, nFamily] : builds) {
    SCOPED_TRACE(lpszProgram);
    const Family& family = m_families[nFamily];
    const Family& other = m_families[1 - nFamily];
    const CString strOtherX = ReadRegistryValue(HKEY_CURRENT_USER, UserKey(other.lpszName), L"X_POS");
    RunningViewer viewer(lpszProgram);
    ASSERT_TRUE(viewer.Started());
    const HWND hWindow = viewer.WaitForWindow(L"SnapShot");
    ASSERT_NE(hWindow, nullptr);
    ::Sleep(300);  // painted
    RECT window{};
    ::GetWindowRect(hWindow, &window);
    EXPECT_EQ(window.left, 60);
    EXPECT_EQ(window.top, 45);
    EXPECT_TRUE(::GetWindowLongW(hWindow, GWL_EXSTYLE) & WS_EX_TOPMOST);
    POINT origin{0, 0};
    ::ClientToScreen(hWindow, &origin);
    const RECT picture = {origin.x, origin.y, origin.x + 320, origin.y + 200};
    const std::vector<uint32_t> pixels = testsupport::ScreenPixels(picture);
    size_t nOther = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
      if ((pixels[i] & 0xFFFFFF) != family.crPicture && nOther++ < 5) {
        ADD_FAILURE() << "pixel " << i % 320 << "," << i / 320 << ": " << std::hex << (pixels[i] & 0xFFFFFF);
      }
    }
    EXPECT_EQ(nOther, 0u);
    EXPECT_FALSE(
        testsupport::SaveWindowPicture(hWindow, nFamily == 0 ? L"snapwick_program" : L"snapwick5x_program").empty());

    ::SetWindowPos(hWindow, nullptr, 90, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::Sleep(100);
    ::PostMessageW(hWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(viewer.WaitForExit(), 1u);
    EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, UserKey(family.lpszName), L"X_POS"), L"90");
    EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, UserKey(family.lpszName), L"Y_POS"), L"70");
    EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, UserKey(other.lpszName), L"X_POS"), strOtherX);
  }
}

TEST_F(SnapwickPrograms, WithNoSnapshotTheMessageNamesThePath) {
  RunningViewer viewer(L"snapwick\\Snapwick5x.exe");
  ASSERT_TRUE(viewer.Started());
  const HWND hBox = viewer.WaitForWindow(L"Open file error");
  ASSERT_NE(hBox, nullptr);
  EXPECT_EQ(MessageText(hBox), m_families[1].folder->SnapshotPath());
  EXPECT_FALSE(testsupport::SaveWindowPicture(hBox, L"snapwick_open_file_error").empty());
  ::PostMessageW(hBox, WM_COMMAND, IDOK, 0);
  // The empty window stays until it is closed.
  const HWND hWindow = viewer.WaitForWindow(L"SnapShot");
  ASSERT_NE(hWindow, nullptr);
  EXPECT_EQ(viewer.WaitForExit(300), static_cast<DWORD>(STILL_ACTIVE));
  ::PostMessageW(hWindow, WM_CLOSE, 0, 0);
  EXPECT_EQ(viewer.WaitForExit(), 1u);
}

// A file that never becomes whole: the window goes by itself and the program ends.
TEST_F(SnapwickPrograms, AFileNeverWholeEndsTheProgram) {
  const std::string whole = SnapshotBytes(160, 120);
  ASSERT_TRUE(m_families[0].folder->WriteSnapshot(whole.substr(0, whole.size() - 1)));
  RunningViewer viewer(L"snapwick\\Snapwick.exe");
  ASSERT_TRUE(viewer.Started());
  EXPECT_EQ(viewer.WaitForExit(20000), 1u);
}

}  // namespace
