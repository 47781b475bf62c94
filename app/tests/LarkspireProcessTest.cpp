// Larkspire.exe as a person starts it: one instance at a time, the capture pipe served while
// it runs, the snapshot programs of the Windows folder replaced and put back, and an exit that
// ends while clients keep connecting.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <commctrl.h>

#include "LensmateFixture.h"
#include "capture/CapturePipe.h"
#include "capture/SnapshotRelays.h"
#include "MainFrameResource.h"
#include "resource.h"
#include "testsupport/ProcessWindow.h"
#include "testsupport/ProgramFolder.h"
#include "testsupport/WaitUntil.h"

namespace {

using larkspire_test::LensmateDatabase;
using larkspire_test::ReadWholeFile;
using larkspire_test::WriteWholeFile;

class RunningLarkspire {
public:
  explicit RunningLarkspire(const CString& strArguments = CString()) {
    std::wstring commandLine = L"\"" + testsupport::BesideThisProgram(L"Larkspire.exe") + L"\"";
    if (!strArguments.IsEmpty()) commandLine += L" " + std::wstring(strArguments.GetString());
    STARTUPINFOW si{sizeof(si)};
    m_bStarted = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                                  &m_process) != FALSE;
  }
  ~RunningLarkspire() {
    if (!m_bStarted) return;
    if (::WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT) {
      Close();
      if (::WaitForSingleObject(m_process.hProcess, 20000) == WAIT_TIMEOUT) ::TerminateProcess(m_process.hProcess, 1);
    }
    ::CloseHandle(m_process.hThread);
    ::CloseHandle(m_process.hProcess);
  }
  bool Started() const { return m_bStarted; }
  DWORD Id() const { return m_process.dwProcessId; }
  bool Running() const { return ::WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT; }
  bool WaitForExit(DWORD nMilliseconds) const {
    return ::WaitForSingleObject(m_process.hProcess, nMilliseconds) == WAIT_OBJECT_0;
  }

  // The first visible top-level window of the process whose caption starts with lpszCaption,
  // waited for at most nMilliseconds.
  HWND WaitForWindow(LPCWSTR lpszCaption, DWORD nMilliseconds = 30000) const {
    return testsupport::WaitForProcessWindow(m_process.hProcess, Id(), lpszCaption, nMilliseconds);
  }

  // The main window once it shows and the program serves its capture pipe; NULL when either
  // does not come in time.
  HWND WaitUntilServing() const;

  // The captions of the document windows inside the main frame.
  std::vector<CString> DocumentWindows() const {
    std::vector<CString> captions;
    HWND hMain = WaitForWindow(L"Larkspire", 0);
    HWND hClient = hMain != nullptr ? ::FindWindowExW(hMain, nullptr, L"MDIClient", nullptr) : nullptr;
    for (HWND hChild = hClient != nullptr ? ::GetWindow(hClient, GW_CHILD) : nullptr; hChild != nullptr;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
      wchar_t caption[256] = {};
      ::GetWindowTextW(hChild, caption, 256);
      captions.emplace_back(caption);
    }
    return captions;
  }

  void Close() const {
    if (HWND hMain = WaitForWindow(L"Larkspire", 0)) ::PostMessageW(hMain, WM_CLOSE, 0, 0);
  }

private:
  bool m_bStarted = false;
  PROCESS_INFORMATION m_process{};
};

bool WaitForPipe(DWORD nMilliseconds = 20000) {
  const ULONGLONG nEnd = ::GetTickCount64() + nMilliseconds;
  while (::GetTickCount64() < nEnd) {
    if (::WaitNamedPipeW(kCapturePipeName, 100)) return true;
    ::Sleep(50);
  }
  return false;
}

HWND RunningLarkspire::WaitUntilServing() const {
  const HWND hMain = WaitForWindow(L"Larkspire");
  return hMain != nullptr && WaitForPipe() ? hMain : nullptr;
}

bool ConnectToPipe() {
  if (!::WaitNamedPipeW(kCapturePipeName, 2000)) return false;
  HANDLE hPipe = ::CreateFileW(kCapturePipeName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (hPipe == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(hPipe);
  return true;
}

std::map<std::wstring, std::string> SnapshotPrograms() {
  std::map<std::wstring, std::string> files;
  const CString strWindows = GetWindowsFolder();
  for (const S_RelayPair& pair : g_RelayPairs) {
    for (LPCWSTR lpszName : {pair.pszProgram, pair.pszBackup}) {
      const std::string bytes = ReadWholeFile(strWindows + L"\\" + lpszName);
      if (bytes != "<missing>") files[lpszName] = bytes;
    }
  }
  return files;
}

// An installed snapshot program of the Windows folder for the length of a test.
class InstalledViewer {
public:
  InstalledViewer() : m_strPath(GetWindowsFolder() + L"\\Snapwick.exe") { WriteWholeFile(m_strPath, "installed viewer"); }
  ~InstalledViewer() {
    ::DeleteFileW(m_strPath);
    ::DeleteFileW(GetWindowsFolder() + L"\\Snapwick_BK.exe");
  }

private:
  CString m_strPath;
};

class LarkspireProcess : public LensmateDatabase {};

TEST_F(LarkspireProcess, ASecondStartShowsTheMessageAndLeavesTheFirstAlone) {
  InstalledViewer viewer;
  const auto before = SnapshotPrograms();
  {
    RunningLarkspire first;
    ASSERT_TRUE(first.Started());
    ASSERT_NE(first.WaitForWindow(L"Larkspire"), nullptr);
    ASSERT_TRUE(WaitForPipe());
    const auto running = SnapshotPrograms();
    // The relay the build puts beside the program stands in the installed viewer's place.
    const std::string relay = ReadWholeFile(testsupport::BesideThisProgram(L"Snapwick.exe").c_str());
    ASSERT_NE(relay, "<missing>");
    EXPECT_EQ(running.at(L"Snapwick.exe"), relay);
    EXPECT_EQ(running.at(L"Snapwick_BK.exe"), "installed viewer");

    RunningLarkspire second;
    ASSERT_TRUE(second.Started());
    HWND hBox = second.WaitForWindow(L"Start-up failed");
    ASSERT_NE(hBox, nullptr);
    wchar_t text[256] = {};
    ::GetDlgItemTextW(hBox, 0xFFFF, text, 256);
    EXPECT_STREQ(text, L"Velmor Grainview has already been running\uFF01");
    ::PostMessageW(hBox, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(second.WaitForExit(20000));

    EXPECT_TRUE(first.Running());
    EXPECT_EQ(SnapshotPrograms(), running);
    EXPECT_TRUE(ConnectToPipe()) << "the first instance still serves the pipe";
    first.Close();
    ASSERT_TRUE(first.WaitForExit(20000));
  }
  EXPECT_EQ(SnapshotPrograms(), before);
  EXPECT_EQ(Query(L"SELECT bFirstSetting FROM SavedConfig"), (std::vector<std::vector<CString>>{{L"0"}}))
      << "the first instance wrote its settings at exit";
}

TEST_F(LarkspireProcess, ClientsInARowAreServedAndAnExitWhileTheyConnectEnds) {
  RunningLarkspire larkspire;
  ASSERT_TRUE(larkspire.Started());
  ASSERT_NE(larkspire.WaitForWindow(L"Larkspire"), nullptr);
  ASSERT_TRUE(WaitForPipe());
  EXPECT_TRUE(ConnectToPipe());
  EXPECT_TRUE(ConnectToPipe());

  std::atomic<bool> bStop{false};
  std::thread clients([&] {
    while (!bStop.load()) ConnectToPipe();
  });
  ::Sleep(300);
  larkspire.Close();
  const bool bExited = larkspire.WaitForExit(30000);
  bStop = true;
  clients.join();
  EXPECT_TRUE(bExited);
}

// A picture with its result file (1.0 x 1.0, no results), so that opening it asks nothing.
void WritePictureWithResults(const CString& strFolder, LPCWSTR lpszName) {
  ASSERT_TRUE(WriteWholeFile(strFolder + L"\\" + lpszName + L".bmp", "BM"));
  std::string resultFile;
  const double dOne = 1.0;
  const std::int32_t nNoResults = 0;
  resultFile.append(reinterpret_cast<const char*>(&dOne), sizeof dOne);
  resultFile.append(reinterpret_cast<const char*>(&dOne), sizeof dOne);
  resultFile.append(reinterpret_cast<const char*>(&nNoResults), sizeof nNoResults);
  ASSERT_TRUE(WriteWholeFile(strFolder + L"\\" + lpszName + L".grv", resultFile));
}

// A file named on the command line is a picture: it opens in an image document. Opening the
// same path again through Open Image brings that document's window forward instead of a second.
TEST_F(LarkspireProcess, APathOpensOneImageDocument) {
  larkspire_test::TemporaryFolder pictures(L"pictures");
  const CString strPicture = pictures / L"stage.bmp";
  WritePictureWithResults(pictures.Path(), L"stage");
  RunningLarkspire larkspire(L"\"" + strPicture + L"\"");
  ASSERT_TRUE(larkspire.Started());
  HWND hMain = larkspire.WaitForWindow(L"Larkspire");
  ASSERT_NE(hMain, nullptr);
  ASSERT_TRUE(WaitForPipe());
  std::vector<CString> windows = larkspire.DocumentWindows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].Find(L"stage.bmp"), 0);

  ::PostMessageW(hMain, WM_COMMAND, ID_OPEN_IMAGE, 0);
  HWND hDialog = larkspire.WaitForWindow(L"Open Image");
  ASSERT_NE(hDialog, nullptr);
  HWND hName = ::GetDlgItem(hDialog, 1148);  // the file name box
  if (hName == nullptr) hName = ::GetDlgItem(hDialog, 1152);
  ASSERT_NE(hName, nullptr);
  ::SendMessageW(hName, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(strPicture.GetString()));
  ::PostMessageW(hDialog, WM_COMMAND, IDOK, 0);
  for (int i = 0; i < 50 && ::IsWindow(hDialog); ++i) ::Sleep(100);
  ::Sleep(500);
  EXPECT_EQ(larkspire.DocumentWindows().size(), 1u);
}


bool WaitForItemCount(HWND hList, int nCount) {
  for (int i = 0; i < 100; ++i) {
    if (::SendMessageW(hList, LVM_GETITEMCOUNT, 0, 0) == nCount) return true;
    ::Sleep(100);
  }
  return false;
}

// The image-folder bar of a running program: its thumbnail list and its folder text.
struct ProgramImageBar {
  HWND hList;
  HWND hFolder;
};
ProgramImageBar FindImageBar(const RunningLarkspire& larkspire) {
  return {testsupport::FindProcessControl(larkspire.Id(), IDC_IMAGE_BAR_LIST, WC_LISTVIEWW),
          testsupport::FindProcessControl(larkspire.Id(), IDC_IMAGE_BAR_FOLDER, L"Edit")};
}

CString WindowText(HWND hWnd) {
  wchar_t text[MAX_PATH] = {};
  ::SendMessageW(hWnd, WM_GETTEXT, MAX_PATH, reinterpret_cast<LPARAM>(text));
  return text;
}

// The program's image-folder bar lists the stored save folder; a double click on a thumbnail
// opens that picture; the folder chosen in Save Settings is the bar's from then on.
TEST_F(LarkspireProcess, TheImageBarShowsTheSaveFolderAndFollowsSaveSettings) {
  larkspire_test::TemporaryFolder first(L"barfirst");
  larkspire_test::TemporaryFolder second(L"barsecond");
  WritePictureWithResults(first.Path(), L"one");
  for (LPCWSTR lpszName : {L"two", L"three"}) WritePictureWithResults(second.Path(), lpszName);
  EmptyTable(L"SavedConfig");
  Execute(L"INSERT INTO SavedConfig (nSaveType, strSaveDirectory, bFirstSetting) VALUES (0, '" + first.Path() +
          L"\\', 0)");

  RunningLarkspire larkspire;
  ASSERT_TRUE(larkspire.Started());
  HWND hMain = larkspire.WaitUntilServing();
  ASSERT_NE(hMain, nullptr);
  const auto [hList, hFolder] = FindImageBar(larkspire);
  ASSERT_NE(hList, nullptr);
  ASSERT_NE(hFolder, nullptr);
  EXPECT_TRUE(WaitForItemCount(hList, 1));
  EXPECT_EQ(WindowText(hFolder), first.Path() + L"\\");

  // A double click on the first thumbnail, as the mouse gives it to the list.
  const LPARAM lPoint = MAKELPARAM(40, 24);
  for (UINT nMessage : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}) {
    ::PostMessageW(hList, nMessage, nMessage == WM_LBUTTONUP ? 0 : MK_LBUTTON, lPoint);
  }
  std::vector<CString> windows;
  for (int i = 0; i < 100 && windows.empty(); ++i) {
    ::Sleep(100);
    windows = larkspire.DocumentWindows();
  }
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].Find(L"one.bmp"), 0) << std::wstring(windows[0].GetString());

  ::PostMessageW(hMain, WM_COMMAND, ID_SAVE_SETTINGS, 0);
  HWND hDialog = larkspire.WaitForWindow(L"Save settings");
  ASSERT_NE(hDialog, nullptr);
  const CString strSecond = second.Path() + L"\\";
  ::SendMessageW(::GetDlgItem(hDialog, IDC_EDIT_SAVEDIR), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(strSecond.GetString()));
  ::PostMessageW(hDialog, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitForItemCount(hList, 2));
  EXPECT_EQ(WindowText(hFolder), strSecond);
}

// The save settings chosen in the program's dialog are the ones the next start of the program
// uses: its image-folder bar shows the folder and its dialog opens on the folder and format.
TEST_F(LarkspireProcess, SaveSettingsChosenInTheDialogOutliveAnExitAndANewStart) {
  larkspire_test::TemporaryFolder chosen(L"chosenfolder");
  WritePictureWithResults(chosen.Path(), L"kept");
  const CString strChosen = chosen.Path() + L"\\";
  {
    RunningLarkspire larkspire;
    ASSERT_TRUE(larkspire.Started());
    HWND hMain = larkspire.WaitUntilServing();
    ASSERT_NE(hMain, nullptr);
    ::PostMessageW(hMain, WM_COMMAND, ID_SAVE_SETTINGS, 0);
    HWND hDialog = larkspire.WaitForWindow(L"Save settings");
    ASSERT_NE(hDialog, nullptr);
    // Typed as a person would, without the closing backslash.
    ::SendMessageW(::GetDlgItem(hDialog, IDC_EDIT_SAVEDIR), WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>(chosen.Path().GetString()));
    ::SendMessageW(::GetDlgItem(hDialog, IDC_RADIO_JPG), BM_CLICK, 0, 0);
    ::SendMessageW(hDialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(testsupport::WaitUntil([hDialog] { return !::IsWindow(hDialog); })) << "the dialog took the folder";
    larkspire.Close();
    ASSERT_TRUE(larkspire.WaitForExit(20000));
  }

  RunningLarkspire again;
  ASSERT_TRUE(again.Started());
  HWND hMain = again.WaitUntilServing();
  ASSERT_NE(hMain, nullptr);
  const auto [hList, hFolder] = FindImageBar(again);
  ASSERT_NE(hList, nullptr);
  ASSERT_NE(hFolder, nullptr);
  EXPECT_EQ(WindowText(hFolder), strChosen);
  EXPECT_TRUE(WaitForItemCount(hList, 1)) << "the bar lists the chosen folder's picture";

  ::PostMessageW(hMain, WM_COMMAND, ID_SAVE_SETTINGS, 0);
  HWND hDialog = again.WaitForWindow(L"Save settings");
  ASSERT_NE(hDialog, nullptr);
  EXPECT_EQ(WindowText(::GetDlgItem(hDialog, IDC_EDIT_SAVEDIR)), strChosen);
  EXPECT_EQ(::SendMessageW(::GetDlgItem(hDialog, IDC_RADIO_JPG), BM_GETCHECK, 0, 0), BST_CHECKED);
  ::SendMessageW(hDialog, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(LarkspireProcess, AMissingDataSourceEndsTheStartWithAClearMessage) {
  // The system declaration stands behind the suite's, so the suite's names a driver that is not
  // installed: the data source cannot be opened, as when the installation is broken.
  const std::string strIni = larkspire_test::ReadWholeFile(IniPath());
  const std::string strBroken =
      "[Lensmate]\nDriver=LarkspireNoSuchDriver\n\n" + strIni.substr(strIni.find("[VideoConfig]"));
  ASSERT_TRUE(WriteWholeFile(IniPath(), strBroken));
  const auto before = SnapshotPrograms();
  RunningLarkspire larkspire;
  ASSERT_TRUE(larkspire.Started());
  HWND hBox = larkspire.WaitForWindow(L"Larkspire");
  ASSERT_NE(hBox, nullptr);
  wchar_t text[1024] = {};
  ::GetDlgItemTextW(hBox, 0xFFFF, text, 1024);
  EXPECT_NE(::wcsstr(text, L"\"Lensmate\""), nullptr) << AfxWideToNarrow(text, static_cast<int>(::wcslen(text)));
  ::PostMessageW(hBox, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(larkspire.WaitForExit(20000));
  EXPECT_FALSE(::WaitNamedPipeW(kCapturePipeName, 0)) << "no pipe was served";
  EXPECT_EQ(SnapshotPrograms(), before);
}

}  // namespace
