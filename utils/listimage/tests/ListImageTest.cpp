// CListImage on a real list view in a window of its own, over a folder of the test's own:
// which files are listed, the thumbnails, the rescans (through the refresh thread and called
// directly), renames and deletions in the control, and the owner's notifications.
#include "utils/listimage/ListImage.h"

#include <gtest/gtest.h>
#include <testsupport/DialogDriver.h>
#include <testsupport/TestFiles.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::PumpMessages;

// One notification, copied by value, so that a test can check its paths after the handler has
// returned. A null array arrives as an empty vector.
struct ListEvent {
  int nEvent;
  std::vector<CString> paths;
  std::vector<CString> oldPaths;
};

std::vector<CString> Strings(const CStringArray* pArray) {
  std::vector<CString> strings;
  if (pArray != nullptr)
    for (INT_PTR i = 0; i < pArray->GetSize(); ++i) strings.push_back(pArray->GetAt(i));
  return strings;
}

// Writes a solid picture through the converter, which picks the format by the extension.
void WriteSolidPicture(const CString& strPath, int nWidth, int nHeight, COLORREF color) {
  // Rows of a DIB end on a multiple of four bytes: 50 pixels take 150 bytes and so a stride of
  // 152, 40 pixels take exactly 120.
  const int stride = (nWidth * 3 + 3) / 4 * 4;
  std::vector<BYTE> bits(static_cast<size_t>(stride) * nHeight);
  for (int y = 0; y < nHeight; ++y) {
    for (int x = 0; x < nWidth; ++x) {
      BYTE* p = bits.data() + static_cast<size_t>(stride) * y + 3 * x;
      p[0] = GetBValue(color);
      p[1] = GetGValue(color);
      p[2] = GetRValue(color);
    }
  }
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), nWidth, nHeight, 1, 24, BI_RGB};
  CImageConverter converter;
  // A failed ASSERT leaves only this function: the test is marked as failed but goes on in its
  // caller. It also needs a void function, so the path is handed back by Picture.
  ASSERT_TRUE(converter.LoadFromDIB(&info, bits.data()));
  ASSERT_TRUE(converter.SaveToFile(strPath));
}

// Leaves room for the losses of JPEG and of scaling. Any two of the four colours below differ by
// 160 or more in some channel, so the tolerance cannot mix them up.
bool Near(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) < 24 && std::abs(GetGValue(a) - GetGValue(b)) < 24 &&
         std::abs(GetBValue(a) - GetBValue(b)) < 24;
}

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(220, 30, 30);
constexpr COLORREF kBlue = RGB(30, 40, 210);
constexpr COLORREF kGreen = RGB(30, 200, 60);

// Each test gets a fresh parent window, list and folder. It writes files with Picture, fills the
// list with Show, and then either calls Rescan itself or pumps messages so that the refresh
// thread's requests are handled on this thread. Names, ThumbnailOf and m_events give back what the
// list made of it.
class ListImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, L"Thumbnails", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 420, 320,
                                  nullptr, nullptr));
    HWND hList = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_ICON, 0, 0, 400, 280, m_parent,
                                   reinterpret_cast<HMENU>(1003), nullptr, nullptr);
    ASSERT_TRUE(m_list.SubclassWindow(hList));
    m_list.m_nThumbWidth = 64;
    m_list.m_nThumbHeight = 48;
    for (const wchar_t* ext : {L"bmp", L"BMP", L"jpg", L"JPG"}) {
      CImageFilter filter;
      filter.m_strExt = ext;
      m_list.AddFilter(filter);
    }
    // The lambda captures nothing and so converts to a plain function pointer; the fixture travels
    // as pUser. The arrays are copied here, within the call.
    m_list.m_pfnNotify = [](int nEvent, CStringArray* pPaths, CStringArray* pOldPaths, void* pUser) {
      static_cast<ListImageTest*>(pUser)->m_events.push_back({nEvent, Strings(pPaths), Strings(pOldPaths)});
    };
    m_list.m_pNotifyUser = this;
  }
  void TearDown() override {
    m_list.DestroyWindow();
    m_parent.DestroyWindow();
    AfxDeleteTempObjects();
  }

  CString Path(LPCWSTR lpszName) const { return m_folder / lpszName; }
  CString Picture(LPCWSTR lpszName, COLORREF color, int nWidth = 40, int nHeight = 30) const {
    WriteSolidPicture(Path(lpszName), nWidth, nHeight, color);
    return Path(lpszName);
  }
  // The list is filled when SetDir returns, so tests read it without pumping messages first.
  void Show() { m_list.SetDir(m_folder.Path()); }

  std::vector<CString> Names() const {
    std::vector<CString> names;
    for (int i = 0; i < m_list.GetItemCount(); ++i) names.push_back(m_list.GetItemText(i, 0));
    return names;
  }
  int ImageOfItem(int nItem) const {
    LVITEMW item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = nItem;
    m_list.SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return item.iImage;
  }
  // Pixel (x, y) of thumbnail nImage as the image list draws it.
  COLORREF ThumbnailPixel(int nImage, int x, int y) const {
    HDC hScreen = ::GetDC(nullptr);
    HDC hMemory = ::CreateCompatibleDC(hScreen);
    // Made for the screen's DC: a new memory DC holds a monochrome bitmap, and a bitmap compatible
    // with it would lose the colours.
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, m_list.m_nThumbWidth, m_list.m_nThumbHeight);
    ::ReleaseDC(nullptr, hScreen);
    HGDIOBJ hOld = ::SelectObject(hMemory, hBitmap);
    ImageList_Draw(m_list.m_imageList.GetSafeHandle(), nImage, hMemory, 0, 0, ILD_NORMAL);
    const COLORREF color = ::GetPixel(hMemory, x, y);
    ::SelectObject(hMemory, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMemory);
    return color;
  }
  // The thumbnail of the item of that name, by its middle pixel.
  COLORREF ThumbnailOf(LPCWSTR lpszName) const {
    const std::vector<CString> names = Names();
    const auto it = std::find(names.begin(), names.end(), CString(lpszName));
    // Read as a colour, CLR_INVALID is 255 in each channel, so a missing name fails the checks
    // against red, green and blue.
    if (it == names.end()) return CLR_INVALID;
    // The item's index serves as the image's index, which rests on item i showing image i. (32,
    // 24) is the middle of 64 x 48.
    return ThumbnailPixel(static_cast<int>(it - names.begin()), 32, 24);
  }
  // Checks before each 20 ms of pumping and once more after the last, so 3000 ms mean at most 150
  // rounds and a condition that already holds costs no wait. Rescans asked for by the refresh
  // thread run inside PumpMessages, so without the pumping the list would not change.
  bool PumpUntil(const std::function<bool()>& done, int nMs = 3000) {
    for (int waited = 0; waited < nMs; waited += 20) {
      if (done()) return true;
      PumpMessages(20);
    }
    return done();
  }
  void Select(std::initializer_list<int> items) {
    // Index -1 means all items, so the old selection is cleared first and an empty list of items
    // leaves nothing selected.
    m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (int nItem : items) m_list.SetItemState(nItem, LVIS_SELECTED, LVIS_SELECTED);
  }
  bool HasEvent(int nEvent, const CString& strPath) const {
    // Matches only events that carry exactly one path: for two deleted files the list must send
    // two events, not one with both.
    return std::any_of(m_events.begin(), m_events.end(), [&](const ListEvent& e) {
      return e.nEvent == nEvent && e.paths.size() == 1 && e.paths[0] == strPath;
    });
  }

  // Declared before the windows and so destroyed after them: the folders outlast the list that
  // reads them.
  testsupport::TemporaryFolder m_folder{L"listimage"};
  testsupport::TemporaryFolder m_aside{L"listimage_aside"};
  CWnd m_parent;
  CListImage m_list;
  std::vector<ListEvent> m_events;
};

TEST_F(ListImageTest, ListsThePicturesOfTheFiltersOnlyWithItemIShowingImageI) {
  Picture(L"a.jpg", kRed);
  Picture(L"b.BMP", kBlue);
  // The filters are case-sensitive: a JPG picture named C.Jpg is not listed.
  WriteSolidPicture(m_aside / L"c.jpg", 40, 30, kGreen);
  ASSERT_TRUE(testsupport::WriteWholeFile(Path(L"C.Jpg"), testsupport::ReadWholeFile(m_aside / L"c.jpg")));
  Picture(L"~d.jpg", kRed);                     // temporary files
  Picture(L"e.tmp.jpg", kRed);
  Picture(L"f.bak.bmp", kRed);
  Picture(L"g.jpg", kRed);
  ::SetFileAttributesW(Path(L"g.jpg"), FILE_ATTRIBUTE_HIDDEN);
  Picture(L"h.jpg", kRed);
  ::SetFileAttributesW(Path(L"h.jpg"), FILE_ATTRIBUTE_SYSTEM);
  // The text file fails on its extension, while the folder j.jpg has a name that passes and must
  // be left out for being a folder.
  testsupport::WriteWholeFile(Path(L"i.txt"), "text");
  ::CreateDirectoryW(Path(L"j.jpg"), nullptr);

  m_list.SetDir(m_folder.Path());
  EXPECT_EQ(m_list.m_strDir, m_folder.Path() + L"\\");
  std::vector<CString> names = Names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<CString>{L"a.jpg", L"b.BMP"}));
  ASSERT_EQ(m_list.m_imageList.GetImageCount(), 2);
  // Items, images and paths run in parallel by index; ThumbnailOf relies on that.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(ImageOfItem(i), i);
    EXPECT_EQ(m_list.m_arrPaths[i], m_list.m_strDir + m_list.GetItemText(i, 0));
  }
  EXPECT_TRUE(Near(ThumbnailOf(L"a.jpg"), kRed));
  EXPECT_TRUE(Near(ThumbnailOf(L"b.BMP"), kBlue));

  // A folder that is not there leaves the list as it is.
  m_list.SetDir(Path(L"missing"));
  EXPECT_EQ(m_list.m_strDir, m_folder.Path() + L"\\");
  EXPECT_EQ(m_list.GetItemCount(), 2);
}

// The window's end leaves the image list to the object, which destroys it once.
TEST_F(ListImageTest, TheControlsEndLeavesTheImageListWhole) {
  Picture(L"a.jpg", kRed);
  Picture(L"b.jpg", kBlue);
  Show();
  const HIMAGELIST hImages = m_list.m_imageList.GetSafeHandle();
  ASSERT_NE(hImages, nullptr);
  // A list view destroys its image lists with its window unless it has the style
  // LVS_SHAREIMAGELISTS.
  ASSERT_TRUE(m_list.DestroyWindow());
  EXPECT_EQ(ImageList_GetImageCount(hImages), 2) << "the control destroyed the object's image list";
}

// Small pictures are drawn from the whole file, camera stills from every eighth pixel (BMP) or
// their DC coefficients (JPEG), in the first fill and when they come later: all alike.
TEST_F(ListImageTest, ThumbnailsAreScaledToFitAndCentredOnWhite) {
  const wchar_t* const wide[] = {L"wide.bmp", L"wide_still.bmp", L"wide_still.jpg", L"wide_late.bmp"};
  const wchar_t* const tall[] = {L"tall.bmp", L"tall_still.bmp", L"tall_still.jpg", L"tall_late.jpg"};
  // A width of 400 is less than 8 * 64 = 512, so ThumbnailFromEighth turns this picture down; 1280
  // x 320 below has pixels enough in both directions.
  Picture(wide[0], kRed, 400, 100);
  Picture(tall[0], kBlue, 100, 400);
  for (int i = 1; i < 3; ++i) {
    Picture(wide[i], kRed, 1280, 320);
    Picture(tall[i], kBlue, 320, 1280);
  }
  Show();
  Picture(wide[3], kRed, 1280, 320);
  Picture(tall[3], kBlue, 320, 1280);
  m_list.Rescan();
  struct Case {
    int x, y;
    bool bPicture;  // else the white margin
  };
  // 4:1 gives 64 x 16, 16 from the top; 1:4 gives 12 x 48, 26 from the left.
  const Case wideCases[] = {{32, 24, true}, {1, 17, true}, {62, 30, true}, {32, 13, false}, {32, 34, false}};
  // The points keep a little off the edges, where scaling may blend picture and margin: the tall
  // picture covers columns 26 to 37, so 27 and 36 lie inside and 23 and 40 outside.
  const Case tallCases[] = {{32, 24, true}, {27, 2, true}, {36, 45, true}, {23, 24, false}, {40, 24, false}};
  const std::vector<CString> names = Names();
  for (int kind = 0; kind < 2; ++kind) {
    for (const wchar_t* name : kind == 0 ? wide : tall) {
      for (const Case& c : kind == 0 ? wideCases : tallCases) {
        SCOPED_TRACE(testing::Message() << std::wstring(name) << " " << c.x << "," << c.y);
        const int nImage = static_cast<int>(std::find(names.begin(), names.end(), CString(name)) - names.begin());
        ASSERT_LT(nImage, static_cast<int>(names.size()));
        const COLORREF expected = c.bPicture ? (kind == 0 ? kRed : kBlue) : kWhite;
        EXPECT_TRUE(Near(ThumbnailPixel(nImage, c.x, c.y), expected)) << std::hex << ThumbnailPixel(nImage, c.x, c.y);
      }
    }
  }
}

TEST_F(ListImageTest, ACopiedPictureShowsOnceWrittenWholeThroughTheRefreshThread) {
  Show();
  // Made aside first, so that the finished file's bytes are known and can be written to the
  // watched folder in two parts.
  WriteSolidPicture(m_aside / L"copy.jpg", 80, 60, kGreen);
  const std::string bytes = testsupport::ReadWholeFile(m_aside / L"copy.jpg");
  ASSERT_GT(bytes.size(), 100u);
  // Another writer still holds the file open for writing, with half of it written.
  HANDLE hWriter = ::CreateFileW(Path(L"copy.jpg"), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(hWriter, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ::WriteFile(hWriter, bytes.data(), static_cast<DWORD>(bytes.size() / 2), &written, nullptr);
  // Long enough for several requests of the refresh thread, which pauses 100 ms between rescans,
  // so the empty list is the result of rescans that ran and not of none.
  PumpMessages(600);
  EXPECT_TRUE(Names().empty()) << "listed while still being written";
  ::WriteFile(hWriter, bytes.data() + written, static_cast<DWORD>(bytes.size() - written), &written, nullptr);
  ::CloseHandle(hWriter);
  // Needs no second change of the folder: a failed add leaves no entry behind, so the next rescan
  // sees the file as new again.
  ASSERT_TRUE(PumpUntil([&] { return Names() == std::vector<CString>{L"copy.jpg"}; }));
  EXPECT_TRUE(HasEvent(kListImageAdded, Path(L"copy.jpg")));
  EXPECT_TRUE(Near(ThumbnailOf(L"copy.jpg"), kGreen));
}

TEST_F(ListImageTest, RescansFollowRenamesChangesAndFilesMissingAtTwoRescans) {
  Picture(L"a.bmp", kRed);
  Picture(L"b.bmp", kGreen);
  Picture(L"c.bmp", kBlue);
  Show();
  // This test calls Rescan itself and pumps no messages, so that the rescans between two changes
  // can be counted; the refresh thread's requests wait for message handling.
  m_list.Rescan();
  ASSERT_EQ(Names(), (std::vector<CString>{L"a.bmp", L"b.bmp", L"c.bmp"}));

  // Renamed outside: the item takes the new name and keeps its thumbnail.
  ASSERT_TRUE(::MoveFileW(Path(L"a.bmp"), Path(L"z.bmp")));
  // Moving a file within a folder keeps its times and size, so PlanRescan pairs the gone a.bmp
  // with the new z.bmp by stamp and gives one rename, not a removal and an addition.
  m_list.Rescan();
  EXPECT_EQ(Names(), (std::vector<CString>{L"z.bmp", L"b.bmp", L"c.bmp"}));
  ASSERT_EQ(m_events.size(), 1u);
  EXPECT_EQ(m_events[0].nEvent, kListImageRenamed);
  EXPECT_EQ(m_events[0].paths, std::vector<CString>{Path(L"z.bmp")});
  EXPECT_EQ(m_events[0].oldPaths, std::vector<CString>{Path(L"a.bmp")});
  EXPECT_TRUE(Near(ThumbnailOf(L"z.bmp"), kRed));

  // Gone for one rescan and back with new contents: the item stays and is updated.
  m_events.clear();
  ASSERT_TRUE(::MoveFileW(Path(L"b.bmp"), m_aside / L"b.bmp"));
  m_list.Rescan();
  EXPECT_EQ(Names(), (std::vector<CString>{L"z.bmp", L"b.bmp", L"c.bmp"}));
  EXPECT_TRUE(m_events.empty());
  // Back under its old path, so the step is an update and not an addition. The width of 50 instead
  // of 40 also changes the file's size, so the stamp differs whatever the times say.
  Picture(L"b.bmp", kBlue, 50, 30);
  m_list.Rescan();
  EXPECT_EQ(Names(), (std::vector<CString>{L"z.bmp", L"b.bmp", L"c.bmp"}));
  ASSERT_EQ(m_events.size(), 1u);
  EXPECT_EQ(m_events[0].nEvent, kListImageUpdated);
  EXPECT_TRUE(Near(ThumbnailOf(L"b.bmp"), kBlue));

  // Gone at two rescans: removed; the later names move up with their selection, so item i
  // still shows image i.
  m_events.clear();
  Select({2});
  ASSERT_TRUE(::DeleteFileW(Path(L"b.bmp")));
  m_list.Rescan();
  // The first of the two rescans only marks the file as missing; the second finds the mark and
  // removes the item.
  EXPECT_TRUE(m_events.empty());
  m_list.Rescan();
  EXPECT_EQ(Names(), (std::vector<CString>{L"z.bmp", L"c.bmp"}));
  ASSERT_EQ(m_events.size(), 1u);
  EXPECT_EQ(m_events[0].nEvent, kListImageRemoved);
  EXPECT_EQ(m_events[0].paths, std::vector<CString>{Path(L"b.bmp")});
  EXPECT_EQ(m_list.m_imageList.GetImageCount(), 2);
  EXPECT_TRUE(Near(ThumbnailPixel(1, 32, 24), kBlue));
  ASSERT_EQ(m_list.GetSelectedPaths()->GetSize(), 1);
  EXPECT_EQ(m_list.GetSelectedPaths()->GetAt(0), Path(L"c.bmp"));

  // A changed file that cannot be read yet keeps its thumbnail and is tried again.
  m_events.clear();
  HANDLE hWriter = ::CreateFileW(Path(L"z.bmp"), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(hWriter, INVALID_HANDLE_VALUE);
  FILETIME later = {};
  ::GetFileTime(hWriter, nullptr, nullptr, &later);
  // One step of the high half is 2^32 times 100 ns, about 430 seconds, so the stamp differs
  // although size and contents are the same.
  later.dwHighDateTime += 1;
  ::SetFileTime(hWriter, nullptr, nullptr, &later);
  m_list.Rescan();
  EXPECT_TRUE(m_events.empty());
  ::CloseHandle(hWriter);
  // SettleRescan keeps the old stamp after a failed update, so this rescan sees the same
  // difference again and succeeds now that the writer is gone.
  m_list.Rescan();
  ASSERT_EQ(m_events.size(), 1u);
  EXPECT_EQ(m_events[0].nEvent, kListImageUpdated);
}

TEST_F(ListImageTest, LabelEditsAreRefusedInTheControlAndRenameTheFileAfterTheChecks) {
  Picture(L"a.jpg", kRed);
  Picture(L"b.jpg", kBlue);
  Show();
  // The rows run in order over the same folder and list. The last is the only one that renames a
  // file, so a row put after it would no longer find a.jpg.
  struct Case {
    const wchar_t* text;  // nullptr: the edit was cancelled
    int nAnswer;          // to the suffix question
    std::vector<CString> prompts;
    std::vector<CString> files;  // afterwards, sorted
  } const cases[] = {
      {L"", 0, {L"File name can't be NULL !"}, {L"a.jpg", L"b.jpg"}},
      {L"x/y.jpg", 0, {L"File names can't contain characters like\\/?<>*\"| !"}, {L"a.jpg", L"b.jpg"}},
      {L"x\"y.jpg", 0, {L"File names can't contain characters like\\/?<>*\"| !"}, {L"a.jpg", L"b.jpg"}},
      {L"x|y.jpg", 0, {L"File names can't contain characters like\\/?<>*\"| !"}, {L"a.jpg", L"b.jpg"}},
      {L".jpg", 0, {L"File name can't start with '.' !"}, {L"a.jpg", L"b.jpg"}},
      {L"b.jpg", 0, {L"File name already exists !"}, {L"a.jpg", L"b.jpg"}},
      {L"a.jpg", 0, {}, {L"a.jpg", L"b.jpg"}},
      {nullptr, 0, {}, {L"a.jpg", L"b.jpg"}},
      {L"c.txt", IDNO, {L"Change suffix name ?"}, {L"a.jpg", L"b.jpg"}},
      {L"c.jpg", 0, {}, {L"b.jpg", L"c.jpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.text != nullptr ? std::wstring(c.text) : std::wstring(L"cancelled")));
    CPersonRecorder person;
    if (c.nAnswer != 0) person.QueueAnswer(c.nAnswer);
    NMLVDISPINFOW info = {};
    info.hdr = {m_list.GetSafeHwnd(), 1003, static_cast<UINT>(LVN_ENDLABELEDITW)};
    info.item.iItem = 0;  // a.jpg
    info.item.pszText = const_cast<LPWSTR>(c.text);
    // The message goes to the parent, as a list view's own notification does, and must come back
    // to the list from there. Answering 0 makes the control drop the edited text, so the item's
    // name changes only through a rescan.
    EXPECT_EQ(m_parent.SendMessage(WM_NOTIFY, 1003, reinterpret_cast<LPARAM>(&info)), 0) << "the control took the text";
    std::vector<CString> prompts;
    for (const CPersonRecorder::Prompt& prompt : person.GetPrompts()) {
      prompts.push_back(prompt.strText);
      EXPECT_EQ(prompt.hOwner, m_list.GetSafeHwnd());
    }
    EXPECT_EQ(prompts, c.prompts);
    std::vector<CString> files;
    for (const wchar_t* name : {L"a.jpg", L"b.jpg", L"c.jpg", L"c.txt"})
      if (::GetFileAttributesW(Path(name)) != INVALID_FILE_ATTRIBUTES) files.push_back(name);
    EXPECT_EQ(files, c.files);
    EXPECT_EQ(m_list.GetItemText(0, 0), L"a.jpg") << "the item changed before a rescan";
  }
}

TEST_F(ListImageTest, RenamingInTheControlToAnotherSuffixDropsTheItem) {
  Picture(L"a.jpg", kRed);
  Show();
  Select({0});
  CPersonRecorder person;
  person.QueueAnswer(IDYES);
  m_list.SendMessage(WM_COMMAND, MAKEWPARAM(kListImageRenameCommand & 0xFFFF, 0), 0);
  HWND hEdit = reinterpret_cast<HWND>(m_list.SendMessage(LVM_GETEDITCONTROL, 0, 0));
  ASSERT_NE(hEdit, nullptr) << "Rename started no label edit";
  ::SetWindowTextW(hEdit, L"a.txt");
  ::SendMessageW(hEdit, WM_KEYDOWN, VK_RETURN, 0);
  PumpMessages(50);
  ASSERT_EQ(person.GetPrompts().size(), 1u);
  EXPECT_EQ(person.GetPrompts()[0].strText, L"Change suffix name ?");
  EXPECT_NE(::GetFileAttributesW(Path(L"a.txt")), INVALID_FILE_ATTRIBUTES);
  // a.txt passes no filter, so for the scan a.jpg is gone without a successor. That takes two
  // rescans, the first keeping the item as missing, hence the wait.
  ASSERT_TRUE(PumpUntil([&] { return Names().empty(); }));
  EXPECT_TRUE(HasEvent(kListImageRemoved, Path(L"a.jpg")));
}

TEST_F(ListImageTest, DeleteAsksAndDeletesTheSelectedFiles) {
  Picture(L"a.jpg", kRed);
  Picture(L"b.jpg", kGreen);
  Picture(L"c.jpg", kBlue);
  Show();
  Select({0, 2});
  {
    CPersonRecorder person;
    person.QueueAnswer(IDNO);
    m_list.SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    ASSERT_EQ(person.GetPrompts().size(), 1u);
    EXPECT_EQ(person.GetPrompts()[0].strText, L"Delete file ? Deletion can't be restored !");
    EXPECT_EQ(person.GetPrompts()[0].nType & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
  }
  EXPECT_NE(::GetFileAttributesW(Path(L"a.jpg")), INVALID_FILE_ATTRIBUTES);
  {
    CPersonRecorder person;
    person.QueueAnswer(IDYES);
    m_list.SendMessage(WM_COMMAND, MAKEWPARAM(kListImageDeleteCommand & 0xFFFF, 0), 0);
    EXPECT_EQ(person.GetPrompts().size(), 1u);
  }
  EXPECT_EQ(::GetFileAttributesW(Path(L"a.jpg")), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(::GetFileAttributesW(Path(L"b.jpg")), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(::GetFileAttributesW(Path(L"c.jpg")), INVALID_FILE_ATTRIBUTES);
  // The files are gone at once, but the items go only at the second rescan that misses them.
  ASSERT_TRUE(PumpUntil([&] { return Names() == std::vector<CString>{L"b.jpg"}; }));
  EXPECT_TRUE(HasEvent(kListImageRemoved, Path(L"a.jpg")));
  EXPECT_TRUE(HasEvent(kListImageRemoved, Path(L"c.jpg")));
}

TEST_F(ListImageTest, AFileThatCannotBeDeletedIsReportedAndTheOthersAreStillDeleted) {
  Picture(L"a.jpg", kRed);
  Picture(L"b.jpg", kGreen);
  Picture(L"c.jpg", kBlue);
  Show();
  // The file that cannot be deleted stands in the middle, so c.jpg shows whether the work goes on
  // after the failure.
  Select({0, 1, 2});
  // Another program holds b.jpg open without letting anyone delete it.
  HANDLE hHolder = ::CreateFileW(Path(L"b.jpg"), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(hHolder, INVALID_HANDLE_VALUE);
  CPersonRecorder person;
  person.QueueAnswer(IDYES);
  m_list.SendMessage(WM_KEYDOWN, VK_DELETE, 0);
  ::CloseHandle(hHolder);
  ASSERT_EQ(person.GetPrompts().size(), 2u) << "the failed deletion was not reported";
  EXPECT_NE(person.GetPrompts()[1].strText.Find(L"b.jpg"), -1) << std::wstring(person.GetPrompts()[1].strText.GetString());
  EXPECT_EQ(::GetFileAttributesW(Path(L"a.jpg")), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(::GetFileAttributesW(Path(L"b.jpg")), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(::GetFileAttributesW(Path(L"c.jpg")), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ListImageTest, ClicksTellTheOwnerTheSelectedPaths) {
  Picture(L"a.jpg", kRed);
  Picture(L"b.jpg", kGreen);
  Show();
  Select({1});
  for (int nCode : {NM_CLICK, NM_DBLCLK}) {
    NMITEMACTIVATE info = {};
    info.hdr = {m_list.GetSafeHwnd(), 1003, static_cast<UINT>(nCode)};
    info.iItem = 1;
    m_parent.SendMessage(WM_NOTIFY, 1003, reinterpret_cast<LPARAM>(&info));
  }
  ASSERT_EQ(m_events.size(), 2u);
  EXPECT_EQ(m_events[0].nEvent, kListImageClick);
  EXPECT_EQ(m_events[1].nEvent, kListImageDblClick);
  EXPECT_EQ(m_events[1].paths, std::vector<CString>{Path(L"b.jpg")});
  // With nothing selected a click tells nothing.
  Select({});
  m_events.clear();
  NMITEMACTIVATE info = {};
  info.hdr = {m_list.GetSafeHwnd(), 1003, static_cast<UINT>(NM_DBLCLK)};
  // -1 is the index a list view gives for a click beside the items.
  info.iItem = -1;
  m_parent.SendMessage(WM_NOTIFY, 1003, reinterpret_cast<LPARAM>(&info));
  EXPECT_TRUE(m_events.empty());
}

TEST_F(ListImageTest, ChangingTheFolderRestartsTheRefreshThreadEachTime) {
  testsupport::TemporaryFolder other(L"listimage_other");
  WriteSolidPicture(other / L"o.jpg", 40, 30, kBlue);
  Picture(L"a.jpg", kRed);
  // The sixth round (i = 5) ends in m_folder, the folder the new picture is then written to.
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    m_list.SetDir(i % 2 == 0 ? other.Path() : m_folder.Path());
    // More than the 100 ms pause of the refresh thread, so a folder change can meet a thread that
    // has already been at work.
    PumpMessages(120);
    EXPECT_EQ(Names(), std::vector<CString>{i % 2 == 0 ? L"o.jpg" : L"a.jpg"});
  }
  // The thread still runs after the changes: a new picture shows.
  Picture(L"n.jpg", kGreen);
  EXPECT_TRUE(PumpUntil([&] { return Names().size() == 2; }));
}

}  // namespace
