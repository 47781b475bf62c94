// Autorun.exe started from a disc folder of the test's own, with stub setup packages that
// leave a marker when opened (an .msi through a handler the test registers): real clicks
// through the input queue, each page's pixels against the program's own pictures, the bands'
// edges, the second page for good, and Exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autorun/MenuPages.h"
#include "autorun/resources/resource.h"
#include "testsupport/DialogDriver.h"
#include "testsupport/DibCanvas.h"
#include "testsupport/MouseInput.h"
#include "testsupport/ProcessWindow.h"
#include "testsupport/ProgramFolder.h"
#include "testsupport/TestFiles.h"

namespace {

const wchar_t* const kProgramFiles[] = {L"Autorun.exe", L"Framework.dll", L"libstdc++-6.dll", L"libgcc_s_seh-1.dll",
                                        L"libwinpthread-1.dll"};
const wchar_t* const kExePackages[] = {L"Drivers\\KX210\\autorun.exe", L"Drivers\\KX310\\Setup.exe",
                                       L"Drivers\\KX310-C\\Setup.exe"};
const wchar_t* const kMsiPackages[] = {L"Larkspire\\SetupCH.msi", L"Larkspire\\SetupEN.msi"};
constexpr wchar_t kMsiClass[] = L"AutorunTests.Package";

CString Marker(const CString& strPackage) { return strPackage + L".opened"; }

bool WaitForFile(const CString& strPath, DWORD nMilliseconds) {
  const ULONGLONG nEnd = ::GetTickCount64() + nMilliseconds;
  do {
    if (::GetFileAttributesW(strPath) != INVALID_FILE_ATTRIBUTES) return true;
    testsupport::PumpMessages(50);
  } while (::GetTickCount64() < nEnd);
  return false;
}

// The default value of a key of the classes, or "<none>".
std::wstring ClassesDefault(LPCWSTR lpszKey) {
  wchar_t value[512] = {};
  DWORD nBytes = sizeof(value);
  if (::RegGetValueW(HKEY_CLASSES_ROOT, lpszKey, nullptr, RRF_RT_REG_SZ, nullptr, value, &nBytes) != ERROR_SUCCESS) {
    return L"<none>";
  }
  return value;
}

bool SetClassesDefault(LPCWSTR lpszKey, const std::wstring& value) {
  HKEY hKey = nullptr;
  if (::RegCreateKeyExW(HKEY_CLASSES_ROOT, lpszKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &hKey, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const LONG nResult = ::RegSetValueExW(hKey, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(hKey);
  return nResult == ERROR_SUCCESS;
}

class DiscMenu : public ::testing::Test {
protected:
  DiscMenu() : m_disc(L"autorun_disc") {}

  void SetUp() override {
    for (const wchar_t* pszFile : kProgramFiles) {
      ASSERT_TRUE(::CopyFileW(testsupport::BesideThisProgram(pszFile).c_str(), m_disc / pszFile, FALSE)) << pszFile;
    }
    for (const wchar_t* pszFolder : {L"Drivers", L"Drivers\\KX210", L"Drivers\\KX310", L"Drivers\\KX310-C", L"Larkspire"}) {
      ASSERT_TRUE(::CreateDirectoryW(m_disc / pszFolder, nullptr));
    }
    const std::wstring stub = testsupport::BesideThisProgram(L"autorun_package_stub.exe");
    for (const wchar_t* pszPackage : kExePackages) ASSERT_TRUE(::CopyFileW(stub.c_str(), m_disc / pszPackage, FALSE));
    for (const wchar_t* pszPackage : kMsiPackages) ASSERT_TRUE(testsupport::WriteWholeFile(m_disc / pszPackage, "msi"));
    // An .msi opens through the handler of its class: here the stub, given the package's path.
    ASSERT_TRUE(::CopyFileW(stub.c_str(), m_disc / L"MsiHandler.exe", FALSE));
    m_previousMsiClass = ClassesDefault(L".msi");
    ASSERT_TRUE(SetClassesDefault(L".msi", kMsiClass));
    ASSERT_TRUE(SetClassesDefault(std::wstring(kMsiClass).append(L"\\shell\\open\\command").c_str(),
                                  L"\"" + std::wstring(m_disc / L"MsiHandler.exe") + L"\" \"%1\""));
    m_bRegistered = true;
  }

  void TearDown() override {
    if (m_process.hProcess != nullptr) {
      if (::WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT) ::TerminateProcess(m_process.hProcess, 99);
      ::WaitForSingleObject(m_process.hProcess, 5000);
      ::CloseHandle(m_process.hThread);
      ::CloseHandle(m_process.hProcess);
    }
    if (!m_bRegistered) return;
    if (m_previousMsiClass == L"<none>") {
      ::RegDeleteTreeW(HKEY_CLASSES_ROOT, L".msi");
    } else {
      SetClassesDefault(L".msi", m_previousMsiClass);
    }
    ::RegDeleteTreeW(HKEY_CLASSES_ROOT, kMsiClass);
  }

  // Starts the copied program and waits for its window.
  HWND Start() {
    std::wstring commandLine = L"\"" + std::wstring(m_disc / L"Autorun.exe") + L"\"";
    STARTUPINFOW si{sizeof(si)};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, m_disc.Path(), &si,
                          &m_process)) {
      return nullptr;
    }
    HWND hWnd = testsupport::WaitForProcessWindow(m_process.hProcess, m_process.dwProcessId, L"Autorun", 20000);
    testsupport::PumpMessages(300);
    return hWnd;
  }

  // A click as a person gives it, after the double-click time, so that two clicks at one
  // place make two presses.
  void ClickAt(HWND hWnd, int x, int y) {
    testsupport::PumpMessages(static_cast<int>(::GetDoubleClickTime()) + 100);
    POINT pt{x, y};
    ::ClientToScreen(hWnd, &pt);
    testsupport::LeftClickAt(pt);
    testsupport::PumpMessages(300);
  }

  // Every package's marker there is.
  std::vector<CString> OpenedPackages() const {
    std::vector<CString> opened;
    for (const wchar_t* pszPackage : kExePackages) {
      if (::GetFileAttributesW(Marker(m_disc / pszPackage)) != INVALID_FILE_ATTRIBUTES) opened.push_back(pszPackage);
    }
    for (const wchar_t* pszPackage : kMsiPackages) {
      if (::GetFileAttributesW(Marker(m_disc / pszPackage)) != INVALID_FILE_ATTRIBUTES) opened.push_back(pszPackage);
    }
    return opened;
  }

  // Clicks at (x, y) and expects the package to be opened, by its full path, and no other.
  void ExpectClickOpens(HWND hWnd, int x, int y, const wchar_t* pszPackage) {
    SCOPED_TRACE(std::wstring(pszPackage));
    const size_t nBefore = OpenedPackages().size();
    ClickAt(hWnd, x, y);
    const CString strPackage = m_disc / pszPackage;
    ASSERT_TRUE(WaitForFile(Marker(strPackage), 10000));
    EXPECT_EQ(nBefore + 1, OpenedPackages().size());
    const std::string commandLine = testsupport::ReadWholeFile(Marker(strPackage));
    const std::wstring text(reinterpret_cast<const wchar_t*>(commandLine.data()), commandLine.size() / sizeof(wchar_t));
    EXPECT_NE(std::wstring::npos, text.find(std::wstring(strPackage))) << "opened by its full path beside the program";
  }

  // Clicks at (x, y) and expects nothing to be opened (a package would have left its marker
  // within the wait).
  void ExpectClickOpensNothing(HWND hWnd, int x, int y) {
    const size_t nBefore = OpenedPackages().size();
    ClickAt(hWnd, x, y);
    testsupport::PumpMessages(1500);
    EXPECT_EQ(nBefore, OpenedPackages().size()) << "a click at " << x << ", " << y;
  }

  // The page as the program's own pictures make it: the background with the page's buttons.
  std::vector<uint32_t> ExpectedPage(int nPage, int& width, int& height) const {
    HMODULE hProgram = ::LoadLibraryExW(m_disc / L"Autorun.exe", nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (hProgram == nullptr) return {};
    std::vector<uint32_t> page;
    {
      CResourceHandleScope scope(hProgram);
      page = testsupport::BitmapResourcePixels(IDB_BACKGROUND, width, height);
      int nCount = 0;
      const autorun::MenuButton* pButtons = autorun::PageButtons(nPage, nCount);
      for (int i = 0; i < nCount; ++i) {
        int bw = 0, bh = 0;
        const std::vector<uint32_t> button = testsupport::BitmapResourcePixels(pButtons[i].nBitmap, bw, bh);
        for (int y = 0; y < bh; ++y) {
          for (int x = 0; x < bw; ++x) {
            const int px = autorun::kButtonLeft + x, py = pButtons[i].nTop + y;
            if (px < width && py < height) page[static_cast<size_t>(py) * width + px] = button[static_cast<size_t>(y) * bw + x];
          }
        }
      }
    }
    ::FreeLibrary(hProgram);
    return page;
  }

  // The window's client area on the screen equals the page, pixel for pixel.
  void ExpectShowsPage(HWND hWnd, int nPage) {
    int width = 0, height = 0;
    const std::vector<uint32_t> expected = ExpectedPage(nPage, width, height);
    ASSERT_EQ(866, width);
    ASSERT_EQ(307, height);
    RECT rcClient{};
    ::GetClientRect(hWnd, &rcClient);
    ASSERT_EQ(width, rcClient.right);
    ASSERT_EQ(height, rcClient.bottom);
    POINT origin{0, 0};
    ::ClientToScreen(hWnd, &origin);
    const std::vector<uint32_t> shown =
        testsupport::ScreenPixels(RECT{origin.x, origin.y, origin.x + width, origin.y + height});
    ASSERT_EQ(expected.size(), shown.size());
    int nDiffering = 0;
    for (size_t i = 0; i < shown.size(); ++i) nDiffering += (shown[i] & 0xFFFFFF) != (expected[i] & 0xFFFFFF);
    EXPECT_EQ(0, nDiffering) << "pixels of page " << nPage << " that differ";
  }

  DWORD WaitForExit() const {
    DWORD nExitCode = STILL_ACTIVE;
    if (::WaitForSingleObject(m_process.hProcess, 10000) == WAIT_OBJECT_0) ::GetExitCodeProcess(m_process.hProcess, &nExitCode);
    return nExitCode;
  }

  testsupport::TemporaryFolder m_disc;
  PROCESS_INFORMATION m_process{};
  std::wstring m_previousMsiClass;
  bool m_bRegistered = false;
};

TEST_F(DiscMenu, TheFirstPageOpensEachDriverPackageOnlyFromItsBandAndExits) {
  HWND hWnd = Start();
  ASSERT_NE(nullptr, hWnd);
  ExpectShowsPage(hWnd, autorun::kFirstPage);
  ExpectClickOpensNothing(hWnd, 750, 110);
  ExpectClickOpens(hWnd, 750, 130, L"Drivers\\KX210\\autorun.exe");
  ExpectClickOpensNothing(hWnd, 750, 160);
  ExpectClickOpens(hWnd, 750, 170, L"Drivers\\KX310\\Setup.exe");
  ExpectClickOpensNothing(hWnd, 650, 230);
  ExpectClickOpens(hWnd, 750, 230, L"Drivers\\KX310-C\\Setup.exe");
  ExpectShowsPage(hWnd, autorun::kFirstPage);
  ClickAt(hWnd, 750, 280);
  EXPECT_NE(static_cast<DWORD>(STILL_ACTIVE), WaitForExit()) << "Exit ends the menu";
}

TEST_F(DiscMenu, TheSecondPageStaysAndOpensTheSetupsThroughTheirHandler) {
  HWND hWnd = Start();
  ASSERT_NE(nullptr, hWnd);
  ClickAt(hWnd, 750, 65);
  EXPECT_TRUE(OpenedPackages().empty()) << "the first button only turns the page";
  // The first page's buttons at the places the second leaves free are gone.
  ExpectShowsPage(hWnd, autorun::kSecondPage);
  ExpectClickOpens(hWnd, 750, 65, L"Larkspire\\SetupCH.msi");
  ExpectClickOpensNothing(hWnd, 750, 130);
  ExpectClickOpensNothing(hWnd, 750, 230);
  ExpectShowsPage(hWnd, autorun::kSecondPage);
  ExpectClickOpens(hWnd, 750, 170, L"Larkspire\\SetupEN.msi");
  ExpectShowsPage(hWnd, autorun::kSecondPage);
  ClickAt(hWnd, 750, 280);
  EXPECT_NE(static_cast<DWORD>(STILL_ACTIVE), WaitForExit());
}

}  // namespace
