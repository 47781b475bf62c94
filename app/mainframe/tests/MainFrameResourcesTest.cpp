// The program's menus 104, 106 and 117, toolbar 104 with its strips, the command prompts and
// the menu pictures, read back from the compiled resources.
#include <gtest/gtest.h>

#include <vector>

#include "app/mainframe/MenuIcons.h"
#include "app/resources/MainFrameResource.h"

#include <commctrl.h>

namespace {

// Loads a menu and returns the ids of its first popup in order. The checks are EXPECT because
// ASSERT cannot be used in a function that returns a value; a missing popup gives an empty list,
// which then fails the caller's comparison.
std::vector<UINT> FilesPopupIds(UINT nMenuID) {
  CMenu menu;
  EXPECT_TRUE(menu.LoadMenu(nMenuID));
  EXPECT_EQ(menu.GetMenuItemCount(), 1u);
  CString title;
  menu.GetMenuString(0, title, MF_BYPOSITION);
  EXPECT_EQ(title, CString(L"Files"));
  std::vector<UINT> ids;
  CMenu* files = menu.GetSubMenu(0);
  if (files == nullptr) return ids;
  // A separator would come back as id 0 and a nested popup as the largest UINT, so the callers'
  // lists also state that the popup has neither.
  for (UINT i = 0; i < files->GetMenuItemCount(); ++i) ids.push_back(files->GetMenuItemID(static_cast<int>(i)));
  return ids;
}

TEST(MainFrameResourcesTest, EachMenuIsOneFilesPopupInTheTablesOrder) {
  struct Case {
    UINT nMenuID;
    std::vector<UINT> ids;
  } cases[] = {
      {IDR_MAINFRAME, {ID_OPEN_VIDEO, ID_OPEN_IMAGE, ID_DEVICE_MANAGEMENT, ID_SAVE_SETTINGS, ID_APP_EXIT}},
      {IDR_IMAGETYPE,
       {ID_OPEN_VIDEO, ID_OPEN_IMAGE, ID_SAVE, ID_SAVEAS_BMP, ID_SAVEAS_JPG, ID_EXPORT_WORD, ID_EXPORT_EXCEL,
        ID_DEVICE_MANAGEMENT, ID_SAVE_SETTINGS, ID_APP_EXIT}},
      {IDR_VIDEOTYPE,
       {ID_OPEN_VIDEO, ID_OPEN_IMAGE, ID_VIDEO_CAPTURE, ID_SAVEAS_BMP, ID_SAVEAS_JPG, ID_RECORD, ID_EXPORT_WORD,
        ID_EXPORT_EXCEL, ID_DEVICE_MANAGEMENT, ID_SAVE_SETTINGS, ID_CLOSE_VIDEO, ID_APP_EXIT}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nMenuID);
    EXPECT_EQ(FilesPopupIds(c.nMenuID), c.ids);
  }
}

TEST(MainFrameResourcesTest, ToolbarButtonsStripsAndPromptsMatch) {
  const std::vector<UINT> expected = {
      ID_OPEN_VIDEO, ID_OPEN_IMAGE, 0, ID_VIDEO_CAPTURE, ID_SAVE, ID_SAVEAS_BMP, ID_SAVEAS_JPG, ID_EXPORT_WORD,
      ID_EXPORT_EXCEL, 0, ID_VIDEO_START, ID_VIDEO_PAUSE, ID_VIDEO_STOP, ID_FULLSCREEN, ID_RECORD,
      ID_VIDEO_SETTINGS, 0, ID_PROCESS, ID_UNDO, 0, ID_ZOOM_IN, ID_ZOOM_OUT, 0, ID_RULER, ID_CALIBRATION,
      ID_COLOR};
  HINSTANCE program = ::GetModuleHandleW(nullptr);
  HRSRC found = ::FindResourceW(program, MAKEINTRESOURCEW(IDR_MAINFRAME), MAKEINTRESOURCEW(241));
  ASSERT_NE(found, nullptr);
  // The resource compiler writes width, height, count and each id as 32-bit values.
  const DWORD* layout = static_cast<const DWORD*>(::LockResource(::LoadResource(program, found)));
  EXPECT_EQ(layout[0], 32u);
  EXPECT_EQ(layout[1], 32u);
  // The count is asserted before the loop, which reads one value per expected entry and would run
  // past the end of a shorter resource.
  ASSERT_EQ(layout[2], expected.size());
  int buttons = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(layout[3 + i], expected[i]) << i;
    // A zero entry is a separator: it has no prompt and takes no picture in the strips, so it is
    // not counted as a button.
    if (expected[i] == 0) continue;
    ++buttons;
    // Status text and tooltip are both the command's name.
    CString prompt;
    ASSERT_TRUE(prompt.LoadString(program, expected[i]));
    const int lineBreak = prompt.Find(L'\n');
    // This refuses both a prompt without a break, where Find gives -1, and one whose status text
    // is empty, where it gives 0.
    ASSERT_GT(lineBreak, 0);
    EXPECT_EQ(prompt.Left(lineBreak), prompt.Mid(lineBreak + 1));
  }
  for (UINT strip : {static_cast<UINT>(IDR_MAINFRAME), static_cast<UINT>(IDB_TOOLBAR_NORMAL),
                     static_cast<UINT>(IDB_TOOLBAR_HOT), static_cast<UINT>(IDB_TOOLBAR_DISABLED)}) {
    SCOPED_TRACE(strip);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(strip));
    BITMAP info{};
    bitmap.GetObject(sizeof(info), &info);
    // Of the 26 entries 5 are separators, so each strip must hold 21 pictures and be 21 * 32 = 672
    // pixels wide. A strip of another width would no longer match the buttons one to one.
    EXPECT_EQ(info.bmWidth, 32 * buttons);
    EXPECT_EQ(info.bmHeight, 32);
  }
}

TEST(MainFrameResourcesTest, EveryMenuPictureOfTheRowsIsABitmapButTheTwoThatNameCommands) {
  CMenuIconArray rows;
  FillMenuIcons(rows);
  ASSERT_EQ(rows.GetSize(), 25);
  for (INT_PTR i = 0; i < rows.GetSize(); ++i) {
    for (UINT id : {rows[i].nBitmapUnchecked, rows[i].nBitmapChecked}) {
      SCOPED_TRACE(id);
      CBitmap bitmap;
      // Comparing the two truth values checks both directions: every other id must load, and the
      // ids equal to ID_FULLSCREEN and ID_COLOR must not. SetMenuIcons then sets just the picture
      // of the row that did load.
      EXPECT_EQ(bitmap.LoadBitmap(id) != FALSE, id != ID_FULLSCREEN && id != ID_COLOR);
    }
  }
}

// Returning FALSE leaves every message to the default dialog handling, so the templates are tested
// without the bars' own classes.
INT_PTR CALLBACK QuietDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST(MainFrameResourcesTest, DialogBarsHoldTheirControls) {
  struct Case {
    UINT nDialogID;
    std::vector<int> controls;
  } cases[] = {
      {IDD_SIDEBAR, {IDC_SHOW_IMAGE_BAR, IDC_SHOW_RESULT_BAR}},
      {IDD_BAR_APPEND, {IDC_IMAGE_WIDTH_SLIDER}},
      {IDD_BAR_IMAGE, {IDC_IMAGE_BAR_FOLDER, IDC_IMAGE_BAR_LIST, IDC_BUTTON_BROWSE}},
      {IDD_BAR_RESULT,
       {IDC_RESULT_BAR_UNIT, IDC_RESULT_BAR_MAGNIFICATION, IDC_RESULT_BAR_OBJECTS, IDC_RESULT_BAR_VALUES,
        IDC_RESULT_BAR_SELECT_ALL, IDC_RESULT_BAR_DELETE, IDC_RESULT_BAR_DELETE_ALL}},
  };
  // A dialog is not created when its template names a window class that is not registered, so the
  // common controls come first.
  INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&classes);
  // This window is never shown; it is the parent that a template with the child style needs.
  HWND owner = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nDialogID);
    HWND bar = ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(c.nDialogID), owner,
                                    &QuietDialogProc, 0);
    ASSERT_NE(bar, nullptr);
    for (int id : c.controls) EXPECT_NE(::GetDlgItem(bar, id), nullptr) << id;
    ::DestroyWindow(bar);
  }
  // The side bar's captions stand one letter per line.
  HWND side = ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SIDEBAR), owner,
                                   &QuietDialogProc, 0);
  wchar_t caption[32] = {};
  ::GetDlgItemTextW(side, IDC_SHOW_IMAGE_BAR, caption, 32);
  // Five letters and four line breaks make nine characters, well within the buffer of 32.
  EXPECT_STREQ(caption, L"I\nm\na\ng\ne");
  ::DestroyWindow(side);
  ::DestroyWindow(owner);
}

}  // namespace
