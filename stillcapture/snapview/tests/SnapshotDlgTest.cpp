// The viewer's window on the virtual display, in this process, over a family of the test's
// own: the picture on the screen pixel for pixel, topmost, sized from the picture and the frame metrics, the
// status bar's parts and texts; the stored position read, the far-left rule, the position
// stored at close (and nothing stored or made without the key); the menu per language; a
// missing file, files that are not whole (the one second read, more while the file grows),
// the close by itself; Save as through the person seam (the question asked, the extension,
// the overwrite question, the create error) and through the system's dialog answered on the
// screen; Exit.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SnapshotFixture.h"
#include "resource.h"
#include "stillcapture/snapview/SnapshotDlg.h"
#include "testsupport/DialogDriver.h"
#include "testsupport/DialogPicture.h"
#include "testsupport/DibCanvas.h"

namespace {

using snapwick_test::CaptureKey;
using snapwick_test::PatternColour;
using snapwick_test::ReadRegistryValue;
using snapwick_test::RegistryText;
using snapwick_test::SnapshotBytes;
using snapwick_test::SnapshotFolder;
using snapwick_test::UserKey;

constexpr wchar_t kTestFamily[] = L"SnapwickTestFamily";

// The viewer with the language and the second read's pause chosen by the test.
class CTestSnapshotDlg : public CSnapshotDlg {
public:
  explicit CTestSnapshotDlg(LANGID nLanguage) : CSnapshotDlg(kTestFamily), m_nTestLanguage(nLanguage) {}
  std::function<void()> m_beforeSecondRead;
  int m_nSecondReads = 0;

protected:
  LANGID GetLanguage() const override { return m_nTestLanguage; }
  void WaitBeforeSecondRead() override {
    ++m_nSecondReads;
    if (m_beforeSecondRead) m_beforeSecondRead();
  }

private:
  LANGID m_nTestLanguage;
};

class SnapshotViewer : public ::testing::Test {
protected:
  void TearDown() override {
    if (m_pDialog != nullptr && ::IsWindow(m_pDialog->GetSafeHwnd())) {
      m_pDialog->DestroyWindow();
    }
    m_pDialog.reset();
    m_position.clear();
    m_workingFolder.reset();
    snapwick_test::RemoveKey(HKEY_LOCAL_MACHINE, CString(L"SYSTEM\\Corvane\\") + kTestFamily);
  }

  // The family's working folder is the test's folder.
  void UseWorkingFolder() {
    m_workingFolder = std::make_unique<RegistryText>(HKEY_LOCAL_MACHINE, CaptureKey(kTestFamily), L"WorkingFolder",
                                                     m_folder.Path());
  }
  // The user's key with X_POS and Y_POS (NULL: the value missing).
  void StorePosition(LPCWSTR lpszX, LPCWSTR lpszY) {
    m_position.clear();
    m_position.push_back(std::make_unique<RegistryText>(HKEY_CURRENT_USER, UserKey(kTestFamily), L"X_POS", lpszX));
    m_position.push_back(std::make_unique<RegistryText>(HKEY_CURRENT_USER, UserKey(kTestFamily), L"Y_POS", lpszY));
  }

  CTestSnapshotDlg& Open(LANGID nLanguage = 1033, std::function<void()> beforeSecondRead = nullptr) {
    m_pDialog = std::make_unique<CTestSnapshotDlg>(nLanguage);
    m_pDialog->m_beforeSecondRead = std::move(beforeSecondRead);
    EXPECT_TRUE(m_pDialog->Create(IDD_SNAPSHOT));
    testsupport::PumpMessages(300);
    return *m_pDialog;
  }
  HWND Window() const { return m_pDialog->GetSafeHwnd(); }
  bool IsOpen() const { return ::IsWindow(Window()) != FALSE; }
  CString StatusText(int nPart) const {
    wchar_t text[128] = {};
    ::SendMessageW(m_pDialog->GetStatusBar(), SB_GETTEXTW, nPart, reinterpret_cast<LPARAM>(text));
    return text;
  }
  void Close() {
    m_pDialog->SendMessage(WM_CLOSE);
    testsupport::PumpMessages(50);
  }

  SnapshotFolder m_folder{L"snapview"};
  std::unique_ptr<RegistryText> m_workingFolder;
  std::vector<std::unique_ptr<RegistryText>> m_position;
  std::unique_ptr<CTestSnapshotDlg> m_pDialog;
};

TEST_F(SnapshotViewer, ShowsThePictureOnTheScreenTopmostWithItsStatusBar) {
  UseWorkingFolder();
  StorePosition(L"40", L"30");
  ASSERT_TRUE(m_folder.WriteSnapshot(SnapshotBytes(320, 240)));
  CTestSnapshotDlg& dialog = Open();
  ASSERT_TRUE(IsOpen());
  EXPECT_EQ(dialog.m_nSecondReads, 0);
  EXPECT_TRUE(::IsWindowVisible(Window()));
  EXPECT_TRUE(::GetWindowLongW(Window(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(::GetClassLongPtrW(Window(), GCLP_HICON),
            reinterpret_cast<ULONG_PTR>(::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_SNAPWICK))));

  RECT window{};
  ::GetWindowRect(Window(), &window);
  EXPECT_EQ(window.left, 40);
  EXPECT_EQ(window.top, 30);
  EXPECT_EQ(window.right - window.left, 320 + 2 * ::GetSystemMetrics(SM_CXFRAME) - 2);
  EXPECT_EQ(window.bottom - window.top, 240 + ::GetSystemMetrics(SM_CYCAPTION) + 4 * ::GetSystemMetrics(SM_CYFRAME) + 30);

  // The status bar: child 900 with a size grip, "Ready" up to 70 pixels left of the picture's
  // right edge, then the size.
  const HWND hStatus = dialog.GetStatusBar();
  ASSERT_NE(hStatus, nullptr);
  EXPECT_EQ(::GetDlgCtrlID(hStatus), IDC_SNAPSHOT_STATUS);
  EXPECT_TRUE(::GetWindowLongW(hStatus, GWL_STYLE) & SBARS_SIZEGRIP);
  int parts[4] = {};
  ASSERT_EQ(::SendMessageW(hStatus, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(parts)), 2);
  EXPECT_EQ(parts[0], 250);
  EXPECT_EQ(parts[1], -1);
  EXPECT_EQ(StatusText(0), L"Ready");
  EXPECT_EQ(StatusText(1), L"  320x240");

  // Every pixel of the picture that the status bar leaves visible is the snapshot's.
  RECT statusRect{};
  ::GetWindowRect(hStatus, &statusRect);
  POINT origin{0, 0};
  ::ClientToScreen(Window(), &origin);
  const int nVisibleRows = std::min<int>(240, statusRect.top - origin.y);
  ASSERT_GT(nVisibleRows, 200);
  const RECT picture = {origin.x, origin.y, origin.x + 320, origin.y + nVisibleRows};
  // Wine shows the window on the X display a little after it is made: read the screen until the
  // picture is there (at most about 3 s), then judge the last reading.
  std::vector<uint32_t> pixels;
  int nWrong = 0;
  for (int nTry = 0; nTry < 30; ++nTry) {
    ::RedrawWindow(Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    testsupport::PumpMessages(100);
    pixels = testsupport::ScreenPixels(picture);
    nWrong = 0;
    for (int y = 0; y < nVisibleRows; ++y) {
      for (int x = 0; x < 320; ++x) {
        if ((pixels[static_cast<size_t>(y) * 320 + x] & 0xFFFFFF) != PatternColour(x, y)) ++nWrong;
      }
    }
    if (nWrong == 0) break;
  }
  for (int y = 0, nShown = 0; y < nVisibleRows && nShown < 5; ++y) {
    for (int x = 0; x < 320 && nShown < 5; ++x) {
      const uint32_t nSeen = pixels[static_cast<size_t>(y) * 320 + x] & 0xFFFFFF;
      if (nSeen != PatternColour(x, y)) {
        ++nShown;
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << nSeen << " for " << PatternColour(x, y);
      }
    }
  }
  EXPECT_EQ(nWrong, 0);
  EXPECT_FALSE(testsupport::SaveWindowPicture(Window(), L"snapwick_viewer_320x240").empty());
}

// The stored position as decimal text: used as stored, 0 when missing, empty or no number, and
// the left edge 0 when it lies below 50 - width; closing stores where the window is then.
TEST_F(SnapshotViewer, TheWindowStandsWhereStoredAndClosingStoresWhereItIs) {
  struct Case {
    LPCWSTR lpszX, lpszY;
    int nWidth;
    int nExpectedX, nExpectedY;
  };
  const Case cases[] = {
      {L"120", L"90", 160, 120, 90},
      {L"-700", L"40", 640, 0, 40},
      {L"-590", L"40", 640, -590, 40},
      {L"-591", L"40", 640, 0, 40},
      {L"-200", L"55", 160, 0, 55},
      {L"", L"", 160, 0, 0},
      {nullptr, nullptr, 160, 0, 0},
      {L"abc", L" 70", 160, 0, 70},
  };
  UseWorkingFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.lpszX ? c.lpszX : L"(none)") << " w " << c.nWidth);
    StorePosition(c.lpszX, c.lpszY);
    ASSERT_TRUE(m_folder.WriteSnapshot(SnapshotBytes(c.nWidth, 120, 0x336699)));
    Open();
    ASSERT_TRUE(IsOpen());
    RECT window{};
    ::GetWindowRect(Window(), &window);
    EXPECT_EQ(window.left, c.nExpectedX);
    EXPECT_EQ(window.top, c.nExpectedY);
    ::SetWindowPos(Window(), nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Close();
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, UserKey(kTestFamily), L"X_POS"), L"200");
    EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, UserKey(kTestFamily), L"Y_POS"), L"150");
  }
}

TEST_F(SnapshotViewer, WithoutTheUserKeyTheWindowIsAtZeroAndNothingIsStored) {
  UseWorkingFolder();
  ASSERT_FALSE(snapwick_test::KeyExists(HKEY_CURRENT_USER, UserKey(kTestFamily)));
  ASSERT_TRUE(m_folder.WriteSnapshot(SnapshotBytes(160, 120)));
  Open();
  RECT window{};
  ::GetWindowRect(Window(), &window);
  EXPECT_EQ(window.left, 0);
  EXPECT_EQ(window.top, 0);
  Close();
  EXPECT_FALSE(IsOpen());
  EXPECT_FALSE(snapwick_test::KeyExists(HKEY_CURRENT_USER, UserKey(kTestFamily)));
}

// Menu 107 for traditional Chinese, 109 for simplified Chinese, 103 for every other language.
TEST_F(SnapshotViewer, TheMenuFollowsTheLanguage) {
  struct Case {
    LANGID nLanguage;
    LPCWSTR lpszPicture;
    std::vector<CString> items;  // the popup's title, then its items ("-": a separator)
  };
  const Case cases[] = {
      {1033, L"snapwick_menu_english", {L"&File", L"&Save as..", L"-", L"Exit"}},
      {1028, L"snapwick_menu_traditional_chinese", {L"檔案", L"儲存檔案...", L"退出"}},
      {2052, L"snapwick_menu_simplified_chinese", {L"文件", L"另存为...", L"退出"}},
      {1041, nullptr, {L"&File", L"&Save as..", L"-", L"Exit"}},
      {3076, nullptr, {L"&File", L"&Save as..", L"-", L"Exit"}},
  };
  UseWorkingFolder();
  ASSERT_TRUE(m_folder.WriteSnapshot(SnapshotBytes(320, 240)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nLanguage);
    Open(c.nLanguage);
    const HMENU hMenu = ::GetMenu(Window());
    ASSERT_NE(hMenu, nullptr);
    ASSERT_EQ(::GetMenuItemCount(hMenu), 1);
    std::vector<CString> items;
    wchar_t text[64] = {};
    ::GetMenuStringW(hMenu, 0, text, 64, MF_BYPOSITION);
    items.emplace_back(text);
    const HMENU hPopup = ::GetSubMenu(hMenu, 0);
    std::vector<UINT> ids;
    for (int i = 0; i < ::GetMenuItemCount(hPopup); ++i) {
      const UINT nID = ::GetMenuItemID(hPopup, i);
      ::GetMenuStringW(hPopup, i, text, 64, MF_BYPOSITION);
      items.emplace_back(nID == 0 ? CString(L"-") : CString(text));
      if (nID != 0) ids.push_back(nID);
    }
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(ids, (std::vector<UINT>{ID_FILE_SAVE_IMAGE, ID_FILE_EXIT_VIEWER}));
    if (c.lpszPicture != nullptr) {
      EXPECT_FALSE(testsupport::SaveWindowPicture(Window(), c.lpszPicture).empty());
    }
    Close();
  }
}

TEST_F(SnapshotViewer, AMissingFileIsNamedAndTheWindowStaysEmpty) {
  UseWorkingFolder();
  StorePosition(L"70", L"80");
  CPersonRecorder person;
  CTestSnapshotDlg& dialog = Open();
  ASSERT_EQ(person.GetPrompts().size(), 1u);
  EXPECT_EQ(person.GetPrompts()[0].strText, m_folder.SnapshotPath());
  EXPECT_EQ(person.GetPrompts()[0].strCaption, L"Open file error");
  EXPECT_EQ(dialog.m_nSecondReads, 0);
  EXPECT_TRUE(IsOpen());
  EXPECT_EQ(::GetMenu(Window()), nullptr);
  EXPECT_EQ(dialog.GetStatusBar(), nullptr);
  EXPECT_EQ(::GetDlgItem(Window(), IDC_SNAPSHOT_STATUS), nullptr);
  EXPECT_TRUE(dialog.GetPicture().IsEmpty());
  ::SetWindowPos(Window(), nullptr, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Close();
  EXPECT_FALSE(IsOpen());
  // The empty window was never placed from the stored position: the user's position stays.
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, UserKey(kTestFamily), L"X_POS"), L"70");
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, UserKey(kTestFamily), L"Y_POS"), L"80");
}

TEST_F(SnapshotViewer, WithoutAWorkingFolderTheFileIsLookedForUnderTheRoot) {
  CPersonRecorder person;
  Open();
  ASSERT_EQ(person.GetPrompts().size(), 1u);
  EXPECT_EQ(person.GetPrompts()[0].strText, L"\\Resource\\Image.DAT");
  EXPECT_EQ(person.GetPrompts()[0].strCaption, L"Open file error");
}

// A file that is not whole is read once more after the pause; still not whole, the window
// closes by itself without a word; whole by then, it shows.
TEST_F(SnapshotViewer, AFileNotWholeIsReadOnceMoreThenTheWindowClosesItself) {
  const std::string whole = SnapshotBytes(160, 120);
  const std::pair<const char*, std::string> torn[] = {
      {"no end marker", whole.substr(0, whole.size() - 2) + "\xFF\xD8"},
      {"cut short", whole.substr(0, whole.size() / 2)},
      {"the sizes alone", whole.substr(0, 4)},
      {"empty", std::string()},
      {"sizes beyond 4000 x 3000", std::string("\xA1\x0F\xB8\x0B", 4) + whole.substr(4)},
      {"width 0", std::string("\x00\x00\x78\x00", 4) + whole.substr(4)},
  };
  UseWorkingFolder();
  StorePosition(L"70", L"80");
  for (const auto& [pszName, bytes] : torn) {
    SCOPED_TRACE(pszName);
    ASSERT_TRUE(m_folder.WriteSnapshot(bytes));
    CPersonRecorder person;
    CTestSnapshotDlg& dialog = Open();
    EXPECT_EQ(dialog.m_nSecondReads, 1);
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(person.GetPrompts().empty());
    EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, UserKey(kTestFamily), L"X_POS"), L"70");
  }
  SCOPED_TRACE("whole at the second read");
  ASSERT_TRUE(m_folder.WriteSnapshot(whole.substr(0, 1000)));
  CTestSnapshotDlg& dialog = Open(1033, [this, &whole] { ASSERT_TRUE(m_folder.WriteSnapshot(whole)); });
  EXPECT_EQ(dialog.m_nSecondReads, 1);
  EXPECT_TRUE(IsOpen());
  EXPECT_EQ(dialog.GetPicture().Width(), 160);
  EXPECT_EQ(StatusText(1), L"  160x120");
}

// The driver writes a large snapshot in small pieces, for longer than one pause: while the
// file grows from read to read the viewer keeps reading, and shows the picture once it is
// whole; a file that changes at every read without ever becoming whole is given up after
// the most reads, and the window closes by itself.
TEST_F(SnapshotViewer, AFileStillGrowingIsReadAgainUntilWhole) {
  const std::string whole = SnapshotBytes(160, 120);
  UseWorkingFolder();
  constexpr int kPieces = 5;
  ASSERT_TRUE(m_folder.WriteSnapshot(whole.substr(0, whole.size() / kPieces)));
  int nWritten = 1;
  CTestSnapshotDlg& growing = Open(1033, [&] {
    ++nWritten;
    ASSERT_TRUE(m_folder.WriteSnapshot(whole.substr(0, whole.size() * nWritten / kPieces)));
  });
  EXPECT_EQ(growing.m_nSecondReads, kPieces - 1);
  ASSERT_TRUE(IsOpen());
  EXPECT_EQ(growing.GetPicture().Width(), 160);
  EXPECT_EQ(StatusText(1), L"  160x120");

  SCOPED_TRACE("changing forever");
  ASSERT_TRUE(m_folder.WriteSnapshot(whole.substr(0, 100)));
  int nRewrites = 0;
  CTestSnapshotDlg& endless = Open(1033, [&] {
    ++nRewrites;
    ASSERT_TRUE(m_folder.WriteSnapshot(whole.substr(0, 100 + nRewrites % 2)));
  });
  EXPECT_EQ(endless.m_nSecondReads, kSnapshotMaxRereads);
  EXPECT_FALSE(IsOpen());
}

class SnapshotSave : public SnapshotViewer {
protected:
  void SetUp() override {
    UseWorkingFolder();
    ASSERT_TRUE(m_folder.WriteSnapshot(SnapshotBytes(640, 480)));
    Open();
    ASSERT_TRUE(IsOpen());
  }
  void Save() {
    m_pDialog->SendMessage(WM_COMMAND, ID_FILE_SAVE_IMAGE, 0);
    testsupport::PumpMessages(50);
  }
  std::string Saved(LPCWSTR lpszName) const { return snapwick_test::ReadWholeFile(m_folder / lpszName); }
  // The file that saving the 640 x 480 snapshot makes.
  std::string Expected() const {
    const CSnapshotPicture& picture = m_pDialog->GetPicture();
    BITMAPFILEHEADER header{0x4D42, 921654, 0, 0, 54};
    std::string bytes(reinterpret_cast<const char*>(&header), 14);
    bytes.append(reinterpret_cast<const char*>(&picture.Header()), 40);
    bytes.append(reinterpret_cast<const char*>(picture.Bits()), picture.ImageBytes());
    return bytes;
  }
};

TEST_F(SnapshotSave, TheQuestionAndTheExtension) {
  struct Case {
    LPCWSTR lpszAnswer;
    LPCWSTR lpszFile;
  };
  const Case cases[] = {
      {L"plain", L"plain.bmp"},
      {L"upper.BMP", L"upper.BMP"},
      {L"mixed.bMp", L"mixed.bMp"},
      {L"picture.jpg", L"picture.jpg.bmp"},
      {L"bmp", L"bmp.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lpszAnswer);
    CPersonRecorder person;
    person.QueueFileName(m_folder / c.lpszAnswer);
    Save();
    ASSERT_EQ(person.GetFileQuestions().size(), 1u);
    const CPersonRecorder::FileQuestion& question = person.GetFileQuestions()[0];
    EXPECT_FALSE(question.bOpenFileDialog);
    EXPECT_EQ(question.strTitle, L"Save Image File");
    EXPECT_EQ(question.strFilter, L"Bitmap files(*.BMP)|*.BMP|");
    EXPECT_EQ(question.dwFlags & (OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN | OFN_OVERWRITEPROMPT),
              static_cast<DWORD>(OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN));
    EXPECT_TRUE(person.GetPrompts().empty());
    EXPECT_EQ(Saved(c.lpszFile), Expected());
  }
}

TEST_F(SnapshotSave, AnExistingFileIsOverwrittenOnlyAfterOk) {
  ASSERT_TRUE(snapwick_test::WriteWholeFile(m_folder / L"old.bmp", "older picture"));
  {
    CPersonRecorder person;
    person.QueueFileName(m_folder / L"old");
    person.QueueAnswer(IDCANCEL);
    Save();
    ASSERT_EQ(person.GetPrompts().size(), 1u);
    EXPECT_EQ(person.GetPrompts()[0].strText, L"File exist, override it?");
    EXPECT_EQ(person.GetPrompts()[0].strCaption, L"File");
    EXPECT_EQ(person.GetPrompts()[0].nType & MB_TYPEMASK, static_cast<UINT>(MB_OKCANCEL));
    EXPECT_EQ(Saved(L"old.bmp"), "older picture");
  }
  CPersonRecorder person;
  person.QueueFileName(m_folder / L"old.bmp");
  person.QueueAnswer(IDOK);
  Save();
  ASSERT_EQ(person.GetPrompts().size(), 1u);
  EXPECT_EQ(Saved(L"old.bmp"), Expected());
}

TEST_F(SnapshotSave, CancelSavesNothingAndAFileThatCannotBeMadeIsSaid) {
  {
    CPersonRecorder person;
    person.QueueFileName(L"");
    Save();
    EXPECT_TRUE(person.GetPrompts().empty());
  }
  CPersonRecorder person;
  person.QueueFileName(m_folder / L"missing folder\\shot");
  Save();
  ASSERT_EQ(person.GetPrompts().size(), 1u);
  EXPECT_EQ(person.GetPrompts()[0].strText, L"Create file error");
  EXPECT_EQ(person.GetPrompts()[0].strCaption, L"File");
  EXPECT_EQ(Saved(L"missing folder\\shot.bmp"), "<missing>");
  EXPECT_TRUE(IsOpen());
}

// The system's own Save As dialog, found by its caption and answered on the screen; the saved
// file reads back as the snapshot.
TEST_F(SnapshotSave, TheSystemsDialogAnsweredOnTheScreen) {
  testsupport::DialogDriver driver(8000);
  driver.OnCaption(L"Save Image File", [](testsupport::DialogHands& hands) {
    EXPECT_FALSE(testsupport::SaveWindowPicture(hands.Hwnd(), L"snapwick_save_dialog").empty());
    hands.Click(IDCANCEL);
  });
  testsupport::AnswerSaveAs(driver, L"Save Image File", m_folder / L"from the dialog");
  // The first time the dialog is looked at and cancelled, the second time answered.
  Save();
  Save();
  EXPECT_EQ(driver.Waiting(), 0);
  int nWidth = 0, nHeight = 0;
  const std::vector<uint32_t> pixels = testsupport::BitmapFilePixels(m_folder / L"from the dialog.bmp", nWidth, nHeight);
  ASSERT_EQ(nWidth, 640);
  ASSERT_EQ(nHeight, 480);
  int nWrong = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) nWrong += (pixels[static_cast<size_t>(y) * 640 + x] & 0xFFFFFF) != PatternColour(x, y);
  }
  EXPECT_EQ(nWrong, 0);
}

TEST_F(SnapshotSave, ExitClosesTheWindow) {
  m_pDialog->SendMessage(WM_COMMAND, ID_FILE_EXIT_VIEWER, 0);
  EXPECT_TRUE(IsOpen()) << "Exit posts the close";
  testsupport::PumpMessages(100);
  EXPECT_FALSE(IsOpen());
  EXPECT_TRUE(m_pDialog->GetPicture().IsEmpty());
}

}  // namespace
