// CWinApp: settings in the registry, the recent-file list, the command line and the message
// loop with its idle work and accelerators.
#include "AppFixture.h"

namespace {

using apptest::CTestApp;
using apptest::RegistryText;

// Drives the application object from registry settings and recent files through command-line
// parsing to the message loop and a separate probe process. The settings tests write through
// CTestApp and read back both through it and straight from the registry, so the fixture deletes
// the test keys around each test. The loop test shares two global counters with its frame, because
// the frame is gone by the time Run returns and its own fields could not be read.
class AppSettingsTest : public ::testing::Test {
protected:
  void SetUp() override { apptest::RemoveSettings(); }
  void TearDown() override { apptest::RemoveSettings(); }
};

TEST_F(AppSettingsTest, ProfileValuesLiveUnderTheRegistryKeyAndReadBackWithTheirDefaults) {
  CTestApp app;
  app.SetRegistryKey(apptest::kRegistryKey);
  EXPECT_STREQ(L"AppTest", app.m_pszProfileName);
  EXPECT_EQ(7u, app.GetProfileInt(L"Settings", L"Missing", 7));
  EXPECT_EQ(CString(L"fallback"), app.GetProfileString(L"Settings", L"Missing", L"fallback"));

  ASSERT_TRUE(app.WriteProfileInt(L"Settings", L"Count", -3));
  ASSERT_TRUE(app.WriteProfileString(L"Settings", L"Folder", L"C:\\Pictures\\"));
  // The profile reader returns UINT, so the stored -3 comes back as its 32-bit pattern,
  // 0xFFFFFFFD, and not as an error or the default 0.
  EXPECT_EQ(static_cast<UINT>(-3), app.GetProfileInt(L"Settings", L"Count", 0));
  EXPECT_EQ(CString(L"C:\\Pictures\\"), app.GetProfileString(L"Settings", L"Folder"));
  EXPECT_EQ(CString(L"C:\\Pictures\\"), RegistryText(L"Settings", L"Folder"));

  // A value of the wrong kind reads as the default.
  EXPECT_EQ(5u, app.GetProfileInt(L"Settings", L"Folder", 5));
  EXPECT_EQ(CString(L"d"), app.GetProfileString(L"Settings", L"Count", L"d"));

  // NULL value deletes the entry, NULL entry the section.
  ASSERT_TRUE(app.WriteProfileString(L"Settings", L"Folder", nullptr));
  EXPECT_EQ(CString(L"<none>"), RegistryText(L"Settings", L"Folder"));
  ASSERT_TRUE(app.WriteProfileString(L"Settings", nullptr, nullptr));
  // Count held -3 until now, so reading the default 1 shows that the whole section went, not just
  // the Folder entry deleted before.
  EXPECT_EQ(1u, app.GetProfileInt(L"Settings", L"Count", 1));
}

TEST_F(AppSettingsTest, RecentFileListKeepsFourNewestFirstAndWritesThemBack) {
  {
    CTestApp app;
    app.SetRegistryKey(apptest::kRegistryKey);
    app.WriteProfileString(L"Recent File List", L"File1", L"C:\\old\\one.bmp");
    app.WriteProfileString(L"Recent File List", L"File2", L"C:\\old\\two.bmp");
    app.LoadStdProfileSettings(4);
    ASSERT_NE(nullptr, app.m_pRecentFileList);
    // GetSize is the capacity given to LoadStdProfileSettings, not the number of loaded names,
    // which is two here.
    EXPECT_EQ(4, app.m_pRecentFileList->GetSize());
    EXPECT_EQ(CString(L"C:\\old\\one.bmp"), (*app.m_pRecentFileList)[0]);

    app.AddToRecentFileList(L"C:\\new\\a.bmp");
    app.AddToRecentFileList(L"C:\\new\\b.bmp");
    app.AddToRecentFileList(L"C:\\new\\c.bmp");
    // The same file in other letters moves to the top instead of taking a second place.
    app.AddToRecentFileList(L"c:\\NEW\\A.BMP");
    app.SaveStdProfileSettings();
  }
  // Trace of the list: one, two after loading; then a, one, two; then b, a, one, two; then c, b,
  // a, one, which drops two. Adding A.BMP lifts a to the top with its new spelling: A, c, b, one.
  EXPECT_EQ(CString(L"c:\\NEW\\A.BMP"), RegistryText(L"Recent File List", L"File1"));
  EXPECT_EQ(CString(L"C:\\new\\c.bmp"), RegistryText(L"Recent File List", L"File2"));
  EXPECT_EQ(CString(L"C:\\new\\b.bmp"), RegistryText(L"Recent File List", L"File3"));
  EXPECT_EQ(CString(L"C:\\old\\one.bmp"), RegistryText(L"Recent File List", L"File4"));
  EXPECT_EQ(CString(L"<none>"), RegistryText(L"Recent File List", L"File5"));
}

TEST(CommandLineInfo, ArgumentsSelectTheShellCommand) {
  struct Case {
    std::vector<const wchar_t*> args;
    int nCommand;
    const wchar_t* file;
  };
  // With no arguments the command stays FileNew, and a bare name turns it into FileOpen. After /p
  // the file name must not turn the command back into FileOpen, and flags match in the letter case
  // shown, with either / or -.
  const Case cases[] = {
      {{}, CCommandLineInfo::FileNew, L""},
      {{L"C:\\pic\\a.bmp"}, CCommandLineInfo::FileOpen, L"C:\\pic\\a.bmp"},
      {{L"/p", L"a.bmp"}, CCommandLineInfo::FilePrint, L"a.bmp"},
      {{L"/dde"}, CCommandLineInfo::FileDDE, L""},
      {{L"/Embedding"}, CCommandLineInfo::FileNothing, L""},
      {{L"-Unregister"}, CCommandLineInfo::AppUnregister, L""},
  };
  for (const Case& c : cases) {
    CCommandLineInfo info;
    for (size_t i = 0; i < c.args.size(); ++i) {
      const wchar_t* arg = c.args[i];
      const BOOL bFlag = arg[0] == L'/' || arg[0] == L'-';
      // The flag character is stripped before the call, and the last argument is marked. For
      // {"/p", "a.bmp"} the calls are ("p", TRUE, FALSE) and then ("a.bmp", FALSE, TRUE).
      info.ParseParam(bFlag ? arg + 1 : arg, bFlag, i + 1 == c.args.size());
    }
    EXPECT_EQ(c.nCommand, static_cast<int>(info.m_nShellCommand)) << (c.args.empty() ? L"" : c.args[0]);
    EXPECT_EQ(CString(c.file), info.m_strFileName);
  }
}

// A main window that counts its idle updates and accelerator commands (the counts outlive it).
int g_nIdleUpdates = 0;
int g_nFrameAppCommands = 0;

class CIdleFrame : public CFrameWnd {
public:
  // WM_CLOSE is posted, not sent, so the base class still runs on a living window and the frame
  // closes once the loop takes the message.
  afx_msg LRESULT OnIdleUpdate(WPARAM wParam, LPARAM lParam) {
    // The first idle update closes the program.
    if (++g_nIdleUpdates == 1) PostMessage(WM_CLOSE);
    return CFrameWnd::OnIdleUpdateCmdUI(wParam, lParam);
  }
  afx_msg void OnAppCmd() { ++g_nFrameAppCommands; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CIdleFrame, CFrameWnd)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, &CIdleFrame::OnIdleUpdate)
  ON_COMMAND(ID_TEST_APP_CMD, &CIdleFrame::OnAppCmd)
END_MESSAGE_MAP()

class CLoopApp : public CTestApp {
public:
  int m_nExitCalls = 0;
  // Drops the base result and returns 42, a value that can be recognised when it comes out of Run.
  int ExitInstance() override {
    ++m_nExitCalls;
    CTestApp::ExitInstance();
    return 42;
  }
};

TEST(WinApp, RunUpdatesAtIdleTranslatesAcceleratorsAndEndsWithTheMainWindow) {
  // The counters must restart at zero: OnIdleUpdate posts WM_CLOSE only when its count reaches 1,
  // so a repeated run in the same process would otherwise never end its loop.
  g_nIdleUpdates = 0;
  g_nFrameAppCommands = 0;
  CLoopApp app;
  CIdleFrame* pFrame = new CIdleFrame;
  ASSERT_TRUE(pFrame->LoadFrame(IDR_TEST_MAINFRAME, WS_OVERLAPPEDWINDOW));
  app.m_pMainWnd = pFrame;
  EXPECT_EQ(&app, AfxGetApp());
  EXPECT_EQ(pFrame, AfxGetMainWnd());
  EXPECT_EQ(CString(L"Main"), pFrame->GetTitle());
  ASSERT_NE(nullptr, pFrame->m_hAccelTable);
  pFrame->ShowWindow(SW_SHOW);
  // The handle is copied now because pFrame must not be used after Run; IsWindow needs just the
  // handle.
  HWND hFrame = pFrame->GetSafeHwnd();
  // F6 is the frame's accelerator for ID_TEST_APP_CMD; the frame closes at the first idle time.
  ::PostMessageW(hFrame, WM_KEYDOWN, VK_F6, 0);
  ::PostMessageW(hFrame, WM_KEYUP, VK_F6, 0xC0000000);
  // Both key messages are already queued, so the accelerator runs before the first idle time
  // closes the frame. The key-up must not count as a second command.
  EXPECT_EQ(42, app.Run());
  EXPECT_EQ(1, app.m_nExitCalls);
  EXPECT_EQ(1, g_nFrameAppCommands);
  EXPECT_EQ(1, g_nIdleUpdates);
  EXPECT_FALSE(::IsWindow(hFrame));
  EXPECT_EQ(nullptr, app.m_pMainWnd);
}

}  // namespace

namespace {

// Runs framework_probe.exe (beside the test program) with the arguments; its exit code.
DWORD RunProbe(const wchar_t* arguments) {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  CString strProgram(path);
  // Keeps the folder with its trailing backslash and swaps the file name. The command line quotes
  // the result because the folder may contain spaces.
  strProgram = strProgram.Left(strProgram.ReverseFind(L'\\') + 1) + L"framework_probe.exe";
  CString strCommand = L"\"" + strProgram + L"\" " + arguments;
  STARTUPINFOW si = {sizeof(si)};
  PROCESS_INFORMATION pi = {};
  // CreateProcessW may write into its command line, so it gets the string's own writable buffer
  // and not a constant.
  if (!::CreateProcessW(strProgram, strCommand.GetBuffer(strCommand.GetLength()), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &si, &pi)) {
    return 0xFFFFFFFF;
  }
  ::WaitForSingleObject(pi.hProcess, 30000);
  // Differs from the 0xFFFFFFFF of a failed start, so the two failures can be told apart. A probe
  // still running after 30 seconds yields STILL_ACTIVE (259), which matches none of the expected
  // codes.
  DWORD dwCode = 0xFFFFFFFE;
  ::GetExitCodeProcess(pi.hProcess, &dwCode);
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  return dwCode;
}

TEST(WinApp, ProgramEntryRunsTheGlobalApplicationObject) {
  // The expected code is 10 plus the shell command, so a wrong parse shows up as a different
  // number. The quoted path below has spaces and must arrive as one argument.
  EXPECT_EQ(10u + CCommandLineInfo::FileNew, RunProbe(L""));
  EXPECT_EQ(10u + CCommandLineInfo::FileOpen, RunProbe(L"\"C:\\pic with space\\a.bmp\""));
  EXPECT_EQ(20u, RunProbe(L"refuse"));
}

}  // namespace
