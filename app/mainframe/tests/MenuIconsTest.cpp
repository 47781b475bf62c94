// Menu pictures set from the rows: both pictures where both load, only the other one where one
// does not, and nothing for a command that a menu lacks.
#include <gtest/gtest.h>

#include "app/mainframe/MenuIcons.h"
#include "app/resources/MainFrameResource.h"

namespace {

struct ItemPictures {
  HBITMAP unchecked;
  HBITMAP checked;
};

ItemPictures PicturesOf(CMenu& menu, UINT nID) {
  MENUITEMINFOW info{sizeof(info), MIIM_CHECKMARKS};
  EXPECT_TRUE(menu.GetMenuItemInfo(nID, &info));
  return {info.hbmpUnchecked, info.hbmpChecked};
}

TEST(MenuIconsTest, EachMenuGetsThePicturesOfTheCommandsItHolds) {
  CMenu image, video, own;
  ASSERT_TRUE(image.LoadMenu(IDR_IMAGETYPE));
  ASSERT_TRUE(video.LoadMenu(IDR_VIDEOTYPE));
  // A menu with the two commands whose rows name a bitmap the program does not have.
  ASSERT_TRUE(own.CreatePopupMenu());
  own.AppendMenu(MF_STRING, ID_FULLSCREEN, L"FullScreen");
  own.AppendMenu(MF_STRING, ID_COLOR, L"Color");
  CMenuIconArray rows;
  FillMenuIcons(rows);
  CBitmapArray bitmaps;
  CMenu* const menus[] = {&own, &image, &video};
  SetMenuIcons(rows, menus, 3, bitmaps);
  EXPECT_EQ(bitmaps.GetSize(), 2 * 25 - 2);

  struct Case {
    CMenu* menu;
    UINT nID;
    bool unchecked;
    bool checked;
  } cases[] = {
      {image.GetSubMenu(0), ID_SAVE, true, true},
      {video.GetSubMenu(0), ID_VIDEO_CAPTURE, true, true},
      {video.GetSubMenu(0), ID_CLOSE_VIDEO, true, true},
      {image.GetSubMenu(0), ID_APP_EXIT, true, true},
      {&own, ID_FULLSCREEN, false, true},
      {&own, ID_COLOR, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nID);
    const ItemPictures pictures = PicturesOf(*c.menu, c.nID);
    EXPECT_EQ(pictures.unchecked != nullptr, c.unchecked);
    EXPECT_EQ(pictures.checked != nullptr, c.checked);
  }
  // Save and the capture command each show their own pictures, shared by every menu.
  EXPECT_NE(PicturesOf(*image.GetSubMenu(0), ID_SAVE).unchecked,
            PicturesOf(*video.GetSubMenu(0), ID_VIDEO_CAPTURE).unchecked);
  EXPECT_EQ(PicturesOf(*image.GetSubMenu(0), ID_OPEN_VIDEO).unchecked,
            PicturesOf(*video.GetSubMenu(0), ID_OPEN_VIDEO).unchecked);
  own.DestroyMenu();
  image.DestroyMenu();
  video.DestroyMenu();
  for (INT_PTR i = 0; i < bitmaps.GetSize(); ++i) delete bitmaps[i];
}

}  // namespace
