// A host's view of the library itself: module-name entries of both builds, command ranges,
// the menus and toolbar it describes, its resources, and the menu decoration.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/ToolDllApi.h"
#include "testsupport/ProgramFolder.h"

namespace {

using testsupport::BesideThisProgram;

// The English build must already be mapped in this process: GetModuleHandleW looks it up without
// loading it and takes no reference, so the handle must not go to FreeLibrary. A null result would
// be misleading further down, because LoadMenuW, FindResourceW and GetModuleFileNameW then turn to
// the test program itself.
HMODULE EnglishModule() { return GetModuleHandleW(L"Measurix_EN.dll"); }

// GetMenuItemID returns 0 for a separator, so the zeros in the expected lists further down mark
// where the separators stand.
std::vector<UINT> MenuIds(HMENU menu) {
  std::vector<UINT> ids;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) ids.push_back(GetMenuItemID(menu, i));
  return ids;
}

// An item counts when both its checked and its unchecked bitmap are set; one of the two is not
// enough. TRUE makes i a position, so separators are visited too and add nothing.
int ItemsWithCheckBitmaps(HMENU menu) {
  int count = 0;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_CHECKMARKS;
    EXPECT_TRUE(GetMenuItemInfoW(menu, i, TRUE, &info));
    if (info.hbmpChecked != nullptr && info.hbmpUnchecked != nullptr) ++count;
  }
  return count;
}

// With a buffer size of 0, LoadStringW copies nothing and instead stores a pointer to the text
// inside the module's resources. That text need not end in a null, so the returned length decides
// where it stops. The copy into a std::wstring keeps the result valid after the module is freed. A
// string that is not found gives length 0 and an empty result.
std::wstring LoadText(HMODULE module, UINT id) {
  const wchar_t* text = nullptr;
  const int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 ? std::wstring(text, length) : std::wstring();
}

// The array belongs to the library and is the same object on each of the two calls. The library
// empties it before filling it, so what a host adds is lost at the next call.
TEST(HostLibraryTest, ModuleNamesArrayIsRefilledWithOneEntry) {
  CStringArray* first = QV_ToolDll_GetModuleNames();
  ASSERT_NE(first, nullptr);
  // If the second call appended without emptying, this entry would still be there and the size
  // would be above 1.
  first->Add(CString(L"left by the host"));
  CStringArray* second = QV_ToolDll_GetModuleNames();
  EXPECT_EQ(second, first);
  ASSERT_EQ(second->GetSize(), 1);
  EXPECT_EQ(second->GetAt(0), CString(L"Measurix_EN 1.7.18.1"));
}

// Direct calls to the exports reach the English build, as the test above shows by its entry. The
// Chinese build is therefore loaded by path and its exports are fetched by name. The casts check
// nothing, so each function type written here has to match the export's real signature.
TEST(HostLibraryTest, ChineseBuildNamesItselfAndSharesTheCode) {
  HMODULE chinese = LoadLibraryW(BesideThisProgram(L"Measurix_CH.dll").c_str());
  ASSERT_NE(chinese, nullptr);
  auto getNames = reinterpret_cast<CStringArray* (*)()>(
      reinterpret_cast<void*>(GetProcAddress(chinese, "QV_ToolDll_GetModuleNames")));
  ASSERT_NE(getNames, nullptr);
  CStringArray* names = getNames();
  ASSERT_EQ(names->GetSize(), 1);
  EXPECT_EQ(names->GetAt(0), CString(L"Measurix_CH 1.7.18.1"));
  // Reading the strings from the Chinese handle shows that both builds use the same ids with their
  // own texts, again as name, newline, name.
  EXPECT_EQ(LoadText(chinese, 41010), L"圆形标注\n圆形标注");
  EXPECT_EQ(LoadText(chinese, 42011), L"垂直翻转\n垂直翻转");
  auto getMenus = reinterpret_cast<CMenuDescriptionArray* (*)()>(
      reinterpret_cast<void*>(GetProcAddress(chinese, "QV_ToolDll_GetToolsMenu")));
  ASSERT_NE(getMenus, nullptr);
  EXPECT_EQ(getMenus()->GetAt(0)->strTitle, CString(L"工具"));
  // The names array, the menu array and the fetched function pointers all come from this module,
  // so nothing may use them after this call.
  FreeLibrary(chinese);
}

// Menu check bitmaps are not destroyed together with a menu, so the library has to own them. The
// test keeps two bitmap handles past the menu and then past the library, and asks GDI each time
// whether they still exist.
TEST(HostLibraryTest, MenuBitmapsLiveUntilTheLibraryUnloads) {
  HMODULE chinese = LoadLibraryW(BesideThisProgram(L"Measurix_CH.dll").c_str());
  ASSERT_NE(chinese, nullptr);
  auto describeMenu = reinterpret_cast<void (*)(CMenu*)>(
      reinterpret_cast<void*>(GetProcAddress(chinese, "QV_ToolDll_DescribeMenu")));
  ASSERT_NE(describeMenu, nullptr);
  CMenu menu;
  // Attach hands the loaded menu to the CMenu, which then owns it.
  ASSERT_TRUE(menu.Attach(LoadMenuW(chinese, MAKEINTRESOURCEW(170))));
  describeMenu(&menu);
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_CHECKMARKS;
  ASSERT_TRUE(GetMenuItemInfoW(menu.GetSafeHmenu(), 0, TRUE, &info));
  BITMAP bitmap{};
  // GetObjectW returns the number of bytes written for a live bitmap and 0 for a dead handle, so
  // this one call tests both that the bitmap exists and that its size can be read.
  ASSERT_EQ(GetObjectW(info.hbmpChecked, sizeof bitmap, &bitmap), static_cast<int>(sizeof bitmap));
  EXPECT_EQ(bitmap.bmWidth, 12);
  EXPECT_EQ(bitmap.bmHeight, 12);
  // The menu goes first, so that no menu refers to the bitmaps when the unload deletes them.
  menu.DestroyMenu();
  FreeLibrary(chinese);
  // info still holds the old handle values. The 0 shows that the unload deleted the objects, which
  // needs this test's reference to be the last one on the module.
  EXPECT_EQ(GetObjectW(info.hbmpChecked, sizeof bitmap, &bitmap), 0);
  EXPECT_EQ(GetObjectW(info.hbmpUnchecked, sizeof bitmap, &bitmap), 0);
}

// The end values are themselves valid ids: 42011 has a name string in the Chinese test. The video
// range 41000 to 41999 lies inside the picture range 40000 to 42011, and it leaves out 40006 and
// 40007, which appear in the picture menu and not in the video menu.
TEST(HostLibraryTest, CommandRangesAreInclusive) {
  EXPECT_EQ(QV_ToolDll_GetImageBeginCommandID(), 40000u);
  EXPECT_EQ(QV_ToolDll_GetImageEndCommandID(), 42011u);
  EXPECT_EQ(QV_ToolDll_GetVideoBeginCommandID(), 41000u);
  EXPECT_EQ(QV_ToolDll_GetVideoEndCommandID(), 41999u);
}

// The descriptions give the host resource ids, not handles. The host has to load menus 169 and
// 170, toolbar 108 and its three bitmaps from the library's own module, as the later tests do.
TEST(HostLibraryTest, MenuAndToolBarDescriptions) {
  CMenuDescriptionArray* menus = QV_ToolDll_GetToolsMenu();
  ASSERT_NE(menus, nullptr);
  ASSERT_EQ(menus->GetSize(), 2);
  const S_MenuDescription* image = menus->GetAt(0);
  const S_MenuDescription* video = menus->GetAt(1);
  EXPECT_EQ(image->nTarget, 0);
  EXPECT_EQ(image->nPosition, 2);
  EXPECT_EQ(image->nMenuID, 169u);
  EXPECT_EQ(video->nTarget, 1);
  EXPECT_EQ(video->nPosition, 2);
  EXPECT_EQ(video->nMenuID, 170u);
  EXPECT_EQ(image->strTitle, CString(L"Tools"));
  // A second call returns the same array, so hosts share one description that the library owns.
  EXPECT_EQ(QV_ToolDll_GetToolsMenu(), menus);

  CToolBarDescriptionArray* bars = QV_ToolDll_GetToolsToolBar();
  ASSERT_NE(bars, nullptr);
  ASSERT_EQ(bars->GetSize(), 1);
  const S_ToolBarDescription* bar = bars->GetAt(0);
  EXPECT_EQ(bar->nType, 2);
  EXPECT_EQ(bar->nToolBarID, 108u);
  EXPECT_EQ(bar->nDockSide, 1);
  EXPECT_EQ(bar->nBitmapNormal, 119u);
  EXPECT_EQ(bar->nBitmapHot, 121u);
  EXPECT_EQ(bar->nBitmapDisabled, 3076u);
  EXPECT_EQ(bar->nPlacement, 15);
}

// The order is part of what is tested. The picture menu has 20 entries: 18 commands and 2
// separators. The video menu has 17: 16 commands and 1 separator, without 40006 and 40007.
TEST(HostLibraryTest, MenusHoldTheToolCommandsInOrder) {
  HMENU image = LoadMenuW(EnglishModule(), MAKEINTRESOURCEW(169));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(MenuIds(image),
            (std::vector<UINT>{40006, 0, 41000, 41001, 41002, 41015, 41007, 41008, 41003, 41004,
                               41005, 41009, 41014, 41006, 0, 41013, 41010, 41011, 41012, 40007}));
  HMENU video = LoadMenuW(EnglishModule(), MAKEINTRESOURCEW(170));
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(MenuIds(video),
            (std::vector<UINT>{41000, 41002, 41015, 41001, 41007, 41008, 41003, 41004, 41005,
                               41009, 41014, 41006, 0, 41013, 41010, 41011, 41012}));
  // Menus from LoadMenuW that are not attached to a window are not freed by the system while the
  // program runs, so they are destroyed by hand.
  DestroyMenu(image);
  DestroyMenu(video);
}

TEST(HostLibraryTest, DescribeMenuDecoratesEveryToolItemAndNothingElse) {
  const struct {
    UINT menuId;
    // Menu 169 has 18 commands and one of them, 40007, stays bare, which leaves 17. In menu 170
    // all 16 commands are decorated. Separators add to neither number.
    int decorated;
  } menus[] = {{169, 17}, {170, 16}};
  for (const auto& m : menus) {
    CMenu menu;
    ASSERT_TRUE(menu.Attach(LoadMenuW(EnglishModule(), MAKEINTRESOURCEW(m.menuId))));
    // Starting from zero shows that the bitmaps counted below come from the call and not from the
    // menu resource.
    EXPECT_EQ(ItemsWithCheckBitmaps(menu.GetSafeHmenu()), 0);
    QV_ToolDll_DescribeMenu(&menu);
    EXPECT_EQ(ItemsWithCheckBitmaps(menu.GetSafeHmenu()), m.decorated) << m.menuId;
    // The ring command of the picture menu has no tool and keeps no bitmap.
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_CHECKMARKS;
    // FALSE looks the item up by command id. Menu 170 has no 40007, so the lookup fails there and
    // the check applies to menu 169 alone.
    if (GetMenuItemInfoW(menu.GetSafeHmenu(), 40007, FALSE, &info)) {
      EXPECT_EQ(info.hbmpChecked, nullptr);
    }
    menu.DestroyMenu();
  }
  // A null menu has to be accepted without a crash; there is no result to compare.
  QV_ToolDll_DescribeMenu(nullptr);
}

// The pixels of a bitmap, read back as 32-bit rows.
std::vector<uint32_t> BitmapPixels(HBITMAP bitmap) {
  BITMAP info{};
  // A null handle, or one that is no bitmap, gives an empty vector. Callers that compare two
  // results must therefore check a size first, since two failed reads would be equal.
  if (bitmap == nullptr || GetObjectW(bitmap, sizeof info, &info) != sizeof info) return {};
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = info.bmWidth;
  // A negative height asks for rows from top to bottom. At 32 bits a row needs no padding, so
  // width times height elements hold the whole picture, for example 12 x 12 = 144.
  format.bmiHeader.biHeight = -info.bmHeight;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  std::vector<uint32_t> pixels(static_cast<size_t>(info.bmWidth) * info.bmHeight);
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, bitmap, 0, info.bmHeight, pixels.data(), &format,
                             DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  // A partial read is reported as empty, so half-filled pixels never reach a comparison.
  if (rows != info.bmHeight) return {};
  return pixels;
}

// LoadBitmapW creates a new GDI object on each call, which the caller has to delete. The pixels
// are copied out before that happens.
std::vector<uint32_t> LibraryBitmapPixels(UINT id) {
  HBITMAP bitmap = LoadBitmapW(EnglishModule(), MAKEINTRESOURCEW(id));
  std::vector<uint32_t> pixels = BitmapPixels(bitmap);
  DeleteObject(bitmap);
  return pixels;
}

// The bitmaps on the menu are different objects from those loaded here, so handles cannot be
// compared and the pixels are compared instead.
TEST(HostLibraryTest, DescribeMenuGivesEachStateOfAToolItsOwnBitmap) {
  const struct {
    // There are 17 rows, one for each decorated command of menu 169. Command 41014 uses bitmap
    // 3068 for both states.
    UINT command, checked, unchecked;
  } rows[] = {{41003, 3010, 3027}, {41000, 3007, 3024}, {41002, 3006, 3023},
              {41015, 3084, 3082}, {41001, 3009, 3026}, {41004, 3008, 3025},
              {41006, 3015, 3032}, {41005, 3005, 3022}, {41009, 3002, 3019},
              {41014, 3068, 3068}, {41013, 3017, 3034}, {41010, 3011, 3028},
              {41011, 3013, 3030}, {41012, 3012, 3029}, {40006, 3014, 3031},
              {41007, 3004, 3021}, {41008, 3016, 3033}};
  CMenu menu;
  ASSERT_TRUE(menu.Attach(LoadMenuW(EnglishModule(), MAKEINTRESOURCEW(169))));
  QV_ToolDll_DescribeMenu(&menu);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.command);
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_CHECKMARKS;
    ASSERT_TRUE(GetMenuItemInfoW(menu.GetSafeHmenu(), row.command, FALSE, &info));
    const std::vector<uint32_t> checked = LibraryBitmapPixels(row.checked);
    const std::vector<uint32_t> unchecked = LibraryBitmapPixels(row.unchecked);
    // This rules out a false match: if both reads failed, two empty vectors would compare equal
    // below.
    ASSERT_EQ(checked.size(), 144u);
    EXPECT_TRUE(BitmapPixels(info.hbmpChecked) == checked);
    EXPECT_TRUE(BitmapPixels(info.hbmpUnchecked) == unchecked);
    // The two states look different, so a swap would show.
    if (row.checked != row.unchecked) {
      EXPECT_TRUE(checked != unchecked);
    }
  }
  menu.DestroyMenu();
}

// The sizes and depths are read from the stored resource, because a bitmap loaded through GDI can
// take on the depth of the screen. 119, 121 and 3076 are the bitmaps named by the toolbar
// description.
TEST(HostLibraryTest, BitmapsHaveTheirSizesAndDepths) {
  const struct {
    UINT id;
    int width, height, bits;
  } bitmaps[] = {{108, 544, 32, 4},   {119, 544, 32, 24},  {121, 544, 32, 24}, {3076, 544, 32, 24},
                 {3002, 12, 12, 24},  {3017, 12, 12, 24},  {3068, 12, 12, 24}, {3069, 12, 12, 24},
                 {3082, 12, 12, 24},  {3084, 12, 12, 24},  {3019, 12, 12, 32}, {3034, 12, 12, 32}};
  for (const auto& b : bitmaps) {
    HRSRC found = FindResourceW(EnglishModule(), MAKEINTRESOURCEW(b.id), RT_BITMAP);
    ASSERT_NE(found, nullptr) << b.id;
    // A bitmap resource has no file header, so its data starts directly with the BITMAPINFOHEADER.
    // The pointer refers to the mapped module and needs no release.
    const auto* info = static_cast<const BITMAPINFOHEADER*>(
        LockResource(LoadResource(EnglishModule(), found)));
    EXPECT_EQ(info->biWidth, b.width) << b.id;
    EXPECT_EQ(info->biHeight, b.height) << b.id;
    EXPECT_EQ(info->biBitCount, b.bits) << b.id;
  }
}

TEST(HostLibraryTest, CursorIconsToolBarAndDialogsArePresent) {
  for (UINT id : {172u, 173u, 174u, 176u}) {
    // Sizes of 0 with LR_DEFAULTSIZE give the system's icon size. Without LR_SHARED the icon
    // belongs to the caller, hence the DestroyIcon.
    HICON icon = static_cast<HICON>(
        LoadImageW(EnglishModule(), MAKEINTRESOURCEW(id), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    EXPECT_NE(icon, nullptr) << id;
    if (icon) DestroyIcon(icon);
  }
  // Ids are unique per resource type only: 108 is also a bitmap, and here it is looked up as a
  // separate resource under type 241.
  EXPECT_NE(FindResourceW(EnglishModule(), MAKEINTRESOURCEW(108), MAKEINTRESOURCEW(241)), nullptr);
  for (UINT id : {128u, 131u, 135u})
    EXPECT_NE(FindResourceW(EnglishModule(), MAKEINTRESOURCEW(id), RT_DIALOG), nullptr) << id;
}

TEST(HostLibraryTest, ToolNameStringsAreNameNewlineName) {
  for (UINT id = 41000; id <= 41015; ++id) {
    const std::wstring text = LoadText(EnglishModule(), id);
    const auto newline = text.find(L'\n');
    // This must stop the test: with npos, newline + 1 wraps to 0 and the comparison below would
    // run on the wrong parts.
    ASSERT_NE(newline, std::wstring::npos) << id;
    // In "Magnifier\nMagnifier" the newline is at 9, so characters 0 to 8 are compared with those
    // from 10 on. A second newline would fall into the right half and fail the comparison.
    EXPECT_EQ(text.substr(0, newline), text.substr(newline + 1)) << id;
    // A text of just a newline would pass the equality check, so the name must also not be empty.
    EXPECT_FALSE(text.substr(0, newline).empty()) << id;
  }
  EXPECT_EQ(LoadText(EnglishModule(), 40006), L"Magnifier\nMagnifier");
}

TEST(HostLibraryTest, VersionIs1_7_18_1) {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(EnglishModule(), path, MAX_PATH);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> data(size);
  ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, data.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // fixed points into data and owns nothing, so data must live as long as it is read.
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // MAKELONG takes the low word first: MAKELONG(7, 1) is 0x00010007 and reads as 1.7, and
  // MAKELONG(1, 18) is 0x00120001 and reads as 18.1.
  EXPECT_EQ(fixed->dwFileVersionMS, DWORD{MAKELONG(7, 1)});
  EXPECT_EQ(fixed->dwFileVersionLS, DWORD{MAKELONG(1, 18)});
  EXPECT_EQ(fixed->dwProductVersionMS, DWORD{MAKELONG(7, 1)});
  EXPECT_EQ(fixed->dwProductVersionLS, DWORD{MAKELONG(1, 18)});
}

}  // namespace
