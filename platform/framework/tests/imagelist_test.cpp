// CImageList: pictures added from icons and bitmaps with their masks, replaced and removed;
// a report list's small pictures from it, kept by the list object past the control; the
// report list's row pictures, row states and scrolling.
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

// A solid 16 x 16 icon of one colour (its mask all opaque).
HICON SolidIcon(COLORREF colour) {
  HDC hScreen = ::GetDC(nullptr);
  HBITMAP hColour = ::CreateCompatibleBitmap(hScreen, 16, 16);
  HDC hMem = ::CreateCompatibleDC(hScreen);
  HGDIOBJ hOld = ::SelectObject(hMem, hColour);
  RECT rect = {0, 0, 16, 16};
  HBRUSH hBrush = ::CreateSolidBrush(colour);
  ::FillRect(hMem, &rect, hBrush);
  ::DeleteObject(hBrush);
  ::SelectObject(hMem, hOld);
  ::DeleteDC(hMem);
  ::ReleaseDC(nullptr, hScreen);
  HBITMAP hMask = ::CreateBitmap(16, 16, 1, 1, nullptr);
  ICONINFO info = {TRUE, 0, 0, hMask, hColour};
  HICON hIcon = ::CreateIconIndirect(&info);
  ::DeleteObject(hMask);
  ::DeleteObject(hColour);
  return hIcon;
}

// The colour of picture nImage at (x, y), drawn on white.
COLORREF PixelOf(const CImageList& images, int nImage, int x, int y) {
  HDC hScreen = ::GetDC(nullptr);
  HDC hMem = ::CreateCompatibleDC(hScreen);
  HBITMAP hCanvas = ::CreateCompatibleBitmap(hScreen, 16, 16);
  HGDIOBJ hOld = ::SelectObject(hMem, hCanvas);
  RECT rect = {0, 0, 16, 16};
  ::FillRect(hMem, &rect, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ImageList_Draw(images.GetSafeHandle(), nImage, hMem, 0, 0, ILD_NORMAL);
  const COLORREF colour = ::GetPixel(hMem, x, y);
  ::SelectObject(hMem, hOld);
  ::DeleteObject(hCanvas);
  ::DeleteDC(hMem);
  ::ReleaseDC(nullptr, hScreen);
  return colour;
}

TEST(ImageListTest, PicturesAreAddedReplacedAndRemovedByIndex) {
  CImageList images;
  EXPECT_EQ(images.Add(SolidIcon(RGB(255, 0, 0))), -1);  // not made yet
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1));
  HICON hRed = SolidIcon(RGB(255, 0, 0));
  HICON hBlue = SolidIcon(RGB(0, 0, 255));
  EXPECT_EQ(images.Add(hRed), 0);
  EXPECT_EQ(images.Add(hBlue), 1);

  // A bitmap whose magenta becomes transparent (painted again before each use: adding with a
  // mask colour blackens the caller's bitmap where the colour was, as the system does).
  CBitmap bitmap;
  HDC hScreen = ::GetDC(nullptr);
  bitmap.Attach(::CreateCompatibleBitmap(hScreen, 16, 16));
  ::ReleaseDC(nullptr, hScreen);
  const auto paintGreenAndMagenta = [&bitmap] {
    HDC hMem = ::CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hMem, bitmap);
    RECT all = {0, 0, 16, 16};
    RECT left = {0, 0, 8, 16};
    HBRUSH hMagenta = ::CreateSolidBrush(RGB(255, 0, 255));
    HBRUSH hGreen = ::CreateSolidBrush(RGB(0, 255, 0));
    ::FillRect(hMem, &all, hMagenta);
    ::FillRect(hMem, &left, hGreen);
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hMagenta);
    ::DeleteObject(hGreen);
    ::DeleteDC(hMem);
  };
  paintGreenAndMagenta();
  EXPECT_EQ(images.Add(&bitmap, RGB(255, 0, 255)), 2);
  EXPECT_EQ(images.GetImageCount(), 3);
  EXPECT_EQ(PixelOf(images, 2, 2, 2), RGB(0, 255, 0));
  EXPECT_EQ(PixelOf(images, 2, 12, 2), RGB(255, 255, 255));

  // The bitmap with its magenta transparent, in place of picture 0.
  paintGreenAndMagenta();
  EXPECT_TRUE(images.Replace(0, &bitmap, RGB(255, 0, 255)));
  EXPECT_EQ(images.GetImageCount(), 3);
  EXPECT_EQ(PixelOf(images, 0, 2, 2), RGB(0, 255, 0));
  EXPECT_EQ(PixelOf(images, 0, 12, 2), RGB(255, 255, 255));
  EXPECT_FALSE(images.Replace(3, &bitmap, RGB(255, 0, 255)));
  EXPECT_TRUE(images.Replace(0, hBlue));
  EXPECT_EQ(PixelOf(images, 0, 4, 4), RGB(0, 0, 255));
  EXPECT_FALSE(images.Replace(3, hBlue));
  EXPECT_FALSE(images.Remove(3));
  EXPECT_TRUE(images.Remove(1));
  EXPECT_EQ(images.GetImageCount(), 2);
  EXPECT_EQ(PixelOf(images, 1, 2, 2), RGB(0, 255, 0));
  EXPECT_TRUE(images.Remove(-1));
  EXPECT_EQ(images.GetImageCount(), 0);
  ::DestroyIcon(hRed);
  ::DestroyIcon(hBlue);
  EXPECT_TRUE(images.DeleteImageList());
  EXPECT_EQ(images.GetSafeHandle(), nullptr);
}

TEST(ImageListTest, ReportRowsCarryPicturesStatesAndScroll) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, L"List host", WS_POPUP | WS_VISIBLE, 40, 40, 300, 200, nullptr, nullptr));
  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1));
  HICON hIcon = SolidIcon(RGB(0, 128, 0));
  images.Add(hIcon);
  ::DestroyIcon(hIcon);
  {
    CListCtrl list;
    HWND hList = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHAREIMAGELISTS, 0,
                                   0, 300, 100, parent.GetSafeHwnd(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(list.SubclassWindow(hList));
    list.InsertColumn(0, L"ID", LVCFMT_LEFT, 60);
    EXPECT_EQ(list.SetImageList(&images, LVSIL_SMALL), nullptr);
    EXPECT_EQ(list.GetImageList(LVSIL_SMALL), images.GetSafeHandle());
    for (int i = 0; i < 40; ++i) {
      CString text;
      text.Format(L"%d", i);
      ASSERT_EQ(list.InsertItem(i, text, 0), i);
    }
    LVITEMW item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = 7;
    ASSERT_TRUE(list.SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(item.iImage, 0);

    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list.GetItemState(3, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(list.GetItemState(4, LVIS_SELECTED), 0u);

    EXPECT_EQ(list.GetTopIndex(), 0);
    list.Scroll(CSize(0, 100000));
    EXPECT_GT(list.GetTopIndex(), 30);
    EXPECT_TRUE(list.EnsureVisible(0, FALSE));
    EXPECT_EQ(list.GetTopIndex(), 0);
    list.DestroyWindow();
  }
  // The shared list outlives the control that showed it.
  EXPECT_EQ(images.GetImageCount(), 1);
  parent.DestroyWindow();
}

}  // namespace
