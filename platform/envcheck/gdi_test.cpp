/*
 * Checks that a window can be opened on the display and that drawing into a memory bitmap gives
 * the expected pixels. The bitmap is read twice, through GetPixel and straight from its memory,
 * which also confirms the row order and the byte order.
 */
#include <windows.h>

#include <gtest/gtest.h>

namespace {

LRESULT CALLBACK PlainWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST(Gdi, WindowOnTheDisplayAndMemoryDcPixelsReadBack) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = PlainWndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"EnvcheckWindow";
  RegisterClassW(&wc);
  HWND hwnd = CreateWindowExW(0, L"EnvcheckWindow", L"envcheck", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              10, 10, 200, 150, nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(hwnd, nullptr) << "no window: is a display there?";
  RECT client{};
  GetClientRect(hwnd, &client);
  EXPECT_GT(client.right, 0);

  HDC screen = GetDC(hwnd);
  ASSERT_NE(screen, nullptr);
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = 16;
  bmi.bmiHeader.biHeight = 16;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(mem, dib);
  RECT all{0, 0, 16, 16};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(mem, &all, white);
  // The right and bottom edges are exclusive, so red covers 4 to 7 both ways: (5, 5) is inside,
  // (9, 9) outside.
  RECT square{4, 4, 8, 8};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(mem, &square, red);
  // GDI may batch its drawing; it must be finished before the bitmap memory is read directly.
  GdiFlush();

  EXPECT_EQ(GetPixel(mem, 5, 5), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(mem, 9, 9), RGB(255, 255, 255));
  // Bottom-up DIB: picture row 5 is memory row 10; pixels are blue, green, red, unused.
  const auto* px = static_cast<const unsigned char*>(bits) + (10 * 16 + 5) * 4;
  // The byte offset is (160 + 5) * 4 = 660.
  EXPECT_EQ(px[0], 0);
  EXPECT_EQ(px[1], 0);
  EXPECT_EQ(px[2], 255);

  // A bitmap still selected into a device context cannot be deleted, so the old one goes back
  // first.
  SelectObject(mem, old);
  DeleteObject(red);
  DeleteObject(white);
  DeleteObject(dib);
  DeleteDC(mem);
  ReleaseDC(hwnd, screen);
  DestroyWindow(hwnd);
}

}  // namespace
