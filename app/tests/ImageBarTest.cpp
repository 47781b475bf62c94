// The image-folder bar in the real main frame over a save folder of the test's own: the
// pictures it lists, the result files following renames and deletions made outside and inside
// the list, and "..." choosing the folder where captured stills go. The double click that opens
// a picture goes through the program's own application (LarkspireProcessTest.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <testsupport/DialogDriver.h>
#include <testsupport/DialogPicture.h>

#include "ImageFixture.h"
#include "MainFrameResource.h"
#include "documents/ResultFile.h"
#include "startup/SaveSettings.h"
#include "tools/api/ToolDllApi.h"
#include "utils/ImageConverter.h"

namespace {

using larkspire_test::AddHorizontalLine;
using larkspire_test::ImageDocuments;
using larkspire_test::ReadWholeFile;
using larkspire_test::TemporaryFolder;
using larkspire_test::WriteWholeFile;

class ImageBar : public ImageDocuments {
protected:
  void FillSettings() override {
    m_strSavedDirectory = g_strSaveDirectory;
    g_strSaveDirectory = m_folder.Path() + L"\\";
    for (const wchar_t* name : {L"a.bmp", L"b.bmp", L"c.bmp"}) {
      WritePicture(name, 80, 60);
      WriteResults(name);
    }
    WritePicture(L"d.Bmp", 80, 60);  // the bar's filters are case-sensitive
  }
  void TearDown() override {
    ImageDocuments::TearDown();
    g_strSaveDirectory = m_strSavedDirectory;
  }

  // A result file with one line beside the picture of that name.
  void WriteResults(LPCWSTR lpszPicture) const {
    const HTOOLOBJECT hList = QV_ToolDll_CreateResultList();
    AddHorizontalLine(hList, 10, 60, 20, TRUE);
    EXPECT_TRUE(WriteResultFile(ResultFilePath(m_folder / lpszPicture), 1.0, 1.0, hList));
    QV_ToolDll_DeleteObject(hList);
  }
  CDBarImage& Bar() const { return m_pFrame->m_wndBarImage; }
  CListImage& List() const { return m_pFrame->m_wndBarImage.m_listImage; }
  std::vector<CString> Names() const {
    std::vector<CString> names;
    for (int i = 0; i < List().GetItemCount(); ++i) names.push_back(List().GetItemText(i, 0));
    return names;
  }
  void Select(LPCWSTR lpszName) {
    List().SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    const std::vector<CString> names = Names();
    const auto it = std::find(names.begin(), names.end(), CString(lpszName));
    ASSERT_NE(it, names.end()) << std::wstring(lpszName);
    List().SetItemState(static_cast<int>(it - names.begin()), LVIS_SELECTED, LVIS_SELECTED);
  }
  int SelectedItem() const {
    POSITION pos = List().GetFirstSelectedItemPosition();
    return pos != nullptr ? List().GetNextSelectedItem(pos) : -1;
  }
  // The list's notification as the control sends it to the bar.
  void Notify(UINT nCode, NMHDR* pHeader) {
    *pHeader = {List().GetSafeHwnd(), IDC_IMAGE_BAR_LIST, nCode};
    Bar().SendMessage(WM_NOTIFY, IDC_IMAGE_BAR_LIST, reinterpret_cast<LPARAM>(pHeader));
  }
  bool Exists(LPCWSTR lpszName) const { return ::GetFileAttributesW(m_folder / lpszName) != INVALID_FILE_ATTRIBUTES; }

  CString m_strSavedDirectory;
};

// The rescans are called directly (with no messages handled in between, the refresh thread's
// requests wait), so that "missing at one rescan" is exactly one.
TEST_F(ImageBar, ResultFilesFollowTheirPicturesRenamedAndDeletedOutsideAndInside) {
  EXPECT_EQ(Bar().m_strDir, m_folder.Path() + L"\\");
  CString strEdit;
  Bar().GetDlgItem(IDC_IMAGE_BAR_FOLDER)->GetWindowText(strEdit);
  EXPECT_EQ(strEdit, m_folder.Path() + L"\\");
  std::vector<CString> names = Names();
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names, (std::vector<CString>{L"a.bmp", L"b.bmp", L"c.bmp"}));
  // The bar's thumbnails, kept for people to look at.
  Bar().UpdateWindow();
  EXPECT_FALSE(testsupport::SaveWindowPicture(Bar().GetParent()->GetParent()->GetSafeHwnd(), L"image_bar").empty());

  // Renamed outside: the result file goes along.
  ASSERT_TRUE(::MoveFileW(m_folder / L"a.bmp", m_folder / L"z.bmp"));
  List().Rescan();
  EXPECT_TRUE(Exists(L"z.grv"));
  EXPECT_FALSE(Exists(L"a.grv"));

  // Gone for one rescan (an editor saving through a temporary file) and back: the results stay.
  TemporaryFolder aside(L"imagebar_aside");
  ASSERT_TRUE(::MoveFileW(m_folder / L"b.bmp", aside / L"b.bmp"));
  List().Rescan();
  ASSERT_TRUE(::MoveFileW(aside / L"b.bmp", m_folder / L"b.bmp"));
  List().Rescan();
  EXPECT_TRUE(Exists(L"b.grv"));

  // Renamed in the list to another suffix: the file is no longer listed, so its results go.
  Select(L"c.bmp");
  {
    CPersonRecorder person;
    person.QueueAnswer(IDYES);
    NMLVDISPINFOW info = {};
    info.item.iItem = SelectedItem();
    info.item.pszText = const_cast<LPWSTR>(L"c.txt");
    Notify(LVN_ENDLABELEDITW, &info.hdr);
    ASSERT_EQ(person.GetPrompts().size(), 1u);
    EXPECT_EQ(person.GetPrompts()[0].strText, L"Change suffix name ?");
  }
  EXPECT_TRUE(Exists(L"c.txt"));
  List().Rescan();
  List().Rescan();
  EXPECT_FALSE(Exists(L"c.grv"));

  // Deleted through the list after its question.
  Select(L"z.bmp");
  {
    CPersonRecorder person;
    person.QueueAnswer(IDYES);
    List().SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    ASSERT_EQ(person.GetPrompts().size(), 1u);
    EXPECT_EQ(person.GetPrompts()[0].strText, L"Delete file ? Deletion can't be restored !");
  }
  EXPECT_FALSE(Exists(L"z.bmp"));
  List().Rescan();
  List().Rescan();
  EXPECT_FALSE(Exists(L"z.grv"));
  EXPECT_EQ(Names(), std::vector<CString>{L"b.bmp"});
  EXPECT_TRUE(Exists(L"b.grv"));
}

// a.bmp and a.jpg share a.grv: deleting or renaming either through the list leaves the
// other's results where they are (a renamed one takes a copy); the last picture of the name
// takes them along.
TEST_F(ImageBar, ResultsSharedByTwoPicturesOfOneNameStayWithTheOtherOne) {
  struct Case {
    const wchar_t* picture;
    const wchar_t* renamedTo;  // nullptr: deleted
    const wchar_t* other;
  } const cases[] = {
      {L"a.bmp", nullptr, L"a.jpg"},
      {L"a.jpg", nullptr, L"a.bmp"},
      {L"a.bmp", L"n.bmp", L"a.jpg"},
      {L"a.jpg", L"n.jpg", L"a.bmp"},
  };
  const std::string bitmap = ReadWholeFile(m_folder / L"a.bmp");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::wstring(c.picture) + L" " + (c.renamedTo != nullptr ? c.renamedTo : L"deleted"));
    for (LPCWSTR lpszName : {L"n.bmp", L"n.jpg", L"n.grv"}) ::DeleteFileW(m_folder / lpszName);
    ASSERT_TRUE(WriteWholeFile(m_folder / L"a.bmp", bitmap));
    CImageConverter jpeg;
    ASSERT_TRUE(jpeg.LoadFromFile(m_folder / L"a.bmp") && jpeg.SaveToFile(m_folder / L"a.jpg"));
    WriteResults(L"a.bmp");
    const std::string results = ReadWholeFile(m_folder / L"a.grv");
    List().Rescan();
    List().Rescan();

    Select(c.picture);
    CPersonRecorder person;
    if (c.renamedTo != nullptr) {
      NMLVDISPINFOW info = {};
      info.item.iItem = SelectedItem();
      info.item.pszText = const_cast<LPWSTR>(c.renamedTo);
      Notify(LVN_ENDLABELEDITW, &info.hdr);
    } else {
      person.QueueAnswer(IDYES);
      List().SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    }
    ASSERT_FALSE(Exists(c.picture));
    List().Rescan();
    List().Rescan();
    std::vector<CString> names = Names();
    EXPECT_NE(std::find(names.begin(), names.end(), CString(c.other)), names.end());
    EXPECT_EQ(ReadWholeFile(m_folder / L"a.grv"), results);
    if (c.renamedTo != nullptr) EXPECT_EQ(ReadWholeFile(m_folder / L"n.grv"), results);
  }

  // The last picture of the name deleted: its results go with it.
  ::DeleteFileW(m_folder / L"a.jpg");
  List().Rescan();
  List().Rescan();
  Select(L"a.bmp");
  CPersonRecorder person;
  person.QueueAnswer(IDYES);
  List().SendMessage(WM_KEYDOWN, VK_DELETE, 0);
  List().Rescan();
  List().Rescan();
  EXPECT_FALSE(Exists(L"a.grv"));
}

TEST_F(ImageBar, BrowseMakesTheChosenFolderTheSaveFolderAndShowsIt) {
  TemporaryFolder other(L"imagebar_other");
  ASSERT_TRUE(WriteWholeFile(other / L"o.bmp", ReadWholeFile(m_folder / L"a.bmp")));
  {
    CPersonRecorder person;
    person.QueueFileName(other.Path());
    Bar().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BUTTON_BROWSE, BN_CLICKED),
                      reinterpret_cast<LPARAM>(Bar().GetDlgItem(IDC_BUTTON_BROWSE)->GetSafeHwnd()));
    ASSERT_EQ(person.GetFileQuestions().size(), 1u);
    EXPECT_TRUE(person.GetFileQuestions()[0].bFolder);
    EXPECT_EQ(person.GetFileQuestions()[0].strTitle, L"Select file directories");
  }
  EXPECT_EQ(g_strSaveDirectory, other.Path() + L"\\");
  EXPECT_EQ(List().m_strDir, other.Path() + L"\\");
  EXPECT_EQ(Names(), std::vector<CString>{L"o.bmp"});
  CString strEdit;
  Bar().GetDlgItem(IDC_IMAGE_BAR_FOLDER)->GetWindowText(strEdit);
  EXPECT_EQ(strEdit, other.Path() + L"\\");

  // Cancelled: the folder stays.
  {
    CPersonRecorder person;
    person.QueueFileName(L"");
    Bar().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BUTTON_BROWSE, BN_CLICKED),
                      reinterpret_cast<LPARAM>(Bar().GetDlgItem(IDC_BUTTON_BROWSE)->GetSafeHwnd()));
  }
  EXPECT_EQ(g_strSaveDirectory, other.Path() + L"\\");
}

}  // namespace
