// Library popups in the frame's and the templates' menus: the positions of Measurix's and
// Grainlyze's descriptions, their decoration, and their release without destroying any menu
// twice.
#include <gtest/gtest.h>

#include <vector>

#include "app/mainframe/LibraryMenus.h"
#include "app/mainframe/tests/MenuTitles.h"
#include "app/resources/MainFrameResource.h"
#include "platform/standins/grainlyze/GrainlyzeApi.h"

namespace {

// The three menus as the frame holds them: its own (104) and the templates' (106, 117).
struct ProgramMenus {
  ProgramMenus() {
    frame = ::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
    image = ::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_IMAGETYPE));
    video = ::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_VIDEOTYPE));
  }
  ~ProgramMenus() {
    for (HMENU menu : {frame, image, video}) {
      if (::IsMenu(menu)) ::DestroyMenu(menu);
    }
  }
  HMENU frame, image, video;
};

using mainframetest::MenuTitles;

HMODULE Module(const wchar_t* name) { return ::GetModuleHandleW(name); }

std::vector<LibraryMenuSource> BothLibraries() {
  return {{QV_ToolDll_GetToolsMenu(), Module(L"Measurix_EN.dll")},
          {QV_ImageAnalysis_GetMenu(), Module(L"Grainlyze_EN.dll")}};
}

const std::vector<DescribeMenuFn> kBothDescribers = {&QV_ToolDll_DescribeMenu, &QV_ImageAnalysis_DescribeMenu};

TEST(LibraryMenusTest, PositionsCountThePopupsAlreadyInsertedIntoEachMenu) {
  ProgramMenus menus;
  CLibraryMenus library;
  const HINSTANCE resources = AfxGetResourceHandle();
  library.Insert(menus.frame, menus.image, menus.video, BothLibraries(), kBothDescribers);
  EXPECT_EQ(AfxGetResourceHandle(), resources);
  const CString tools = QV_ToolDll_GetToolsMenu()->GetAt(0)->strTitle;
  const CString analysis = QV_ImageAnalysis_GetMenu()->GetAt(0)->strTitle;
  // Measurix: targets 0 and 1 at position 2 (past the end of the one-popup menus, so last);
  // Grainlyze: target 2 at position 1, plus the one popup already inserted into each document menu.
  EXPECT_EQ(MenuTitles(menus.frame), (std::vector<CString>{L"Files", analysis}));
  EXPECT_EQ(MenuTitles(menus.image), (std::vector<CString>{L"Files", tools, analysis}));
  EXPECT_EQ(MenuTitles(menus.video), (std::vector<CString>{L"Files", tools, analysis}));
  // One Grainlyze popup stands in all three menus, decorated by its library.
  HMENU shared = ::GetSubMenu(menus.frame, 1);
  EXPECT_EQ(::GetSubMenu(menus.image, 2), shared);
  EXPECT_EQ(::GetSubMenu(menus.video, 2), shared);
  MENUITEMINFOW info{sizeof(info), MIIM_CHECKMARKS};
  ASSERT_TRUE(::GetMenuItemInfoW(shared, QV_ImageAnalysis_GetBeginCommandID(), FALSE, &info));
  EXPECT_NE(info.hbmpUnchecked, nullptr);
  // Measurix's picture popup got its tools' check marks.
  MENUITEMINFOW line{sizeof(line), MIIM_CHECKMARKS};
  ASSERT_TRUE(::GetMenuItemInfoW(::GetSubMenu(menus.image, 1), 41000, FALSE, &line));
  EXPECT_NE(line.hbmpChecked, nullptr);
}

TEST(LibraryMenusTest, ReleaseDestroysEachPopupOnceAndLeavesTheMenusToTheirOwners) {
  ProgramMenus menus;
  HMENU files[3] = {::GetSubMenu(menus.frame, 0), ::GetSubMenu(menus.image, 0), ::GetSubMenu(menus.video, 0)};
  std::vector<HMENU> popups;
  {
    CLibraryMenus library;
    library.Insert(menus.frame, menus.image, menus.video, BothLibraries(), kBothDescribers);
    ASSERT_EQ(library.GetCount(), 3);
    popups = {::GetSubMenu(menus.image, 1), ::GetSubMenu(menus.video, 1), ::GetSubMenu(menus.frame, 1)};
  }  // released here, as the frame releases them before its window (and menu) goes
  for (HMENU popup : popups) EXPECT_FALSE(::IsMenu(popup));
  for (HMENU menu : {menus.frame, menus.image, menus.video}) {
    EXPECT_TRUE(::IsMenu(menu));
    EXPECT_EQ(::GetMenuItemCount(menu), 1);
  }
  for (HMENU popup : files) EXPECT_TRUE(::IsMenu(popup));
  // The owners destroy their menus once each, with nothing of the libraries left inside.
  EXPECT_TRUE(::DestroyMenu(menus.frame));
  EXPECT_TRUE(::IsMenu(menus.image));
  EXPECT_TRUE(::DestroyMenu(menus.image));
  EXPECT_TRUE(::DestroyMenu(menus.video));
}

TEST(LibraryMenusTest, UnknownTargetsAndMissingMenusInsertNothing) {
  ProgramMenus menus;
  S_MenuDescription unknownTarget{3, L"Nowhere", 0, QV_ImageAnalysis_GetMenu()->GetAt(0)->nMenuID};
  S_MenuDescription missingMenu{2, L"Missing", 0, 9999};
  S_MenuDescription imageOnly{0, L"Image only", 0, QV_ImageAnalysis_GetMenu()->GetAt(0)->nMenuID};
  CMenuDescriptionArray descriptions;
  descriptions.Add(&unknownTarget);
  descriptions.Add(&missingMenu);
  descriptions.Add(&imageOnly);
  CLibraryMenus library;
  library.Insert(menus.frame, menus.image, menus.video, {{&descriptions, Module(L"Grainlyze_EN.dll")}}, {});
  EXPECT_EQ(library.GetCount(), 2);  // the unknown target's popup is loaded and kept, not shown
  EXPECT_EQ(MenuTitles(menus.frame), (std::vector<CString>{L"Files"}));
  EXPECT_EQ(MenuTitles(menus.image), (std::vector<CString>{L"Image only", L"Files"}));
  EXPECT_EQ(MenuTitles(menus.video), (std::vector<CString>{L"Files"}));
}

}  // namespace
