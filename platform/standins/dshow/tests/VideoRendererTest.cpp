// The renderer under the mixing renderer's class id: its pin, the formats it draws, the
// picture in its owner's view the right way up, GetCurrentImage's size query and exact
// pixels, a full screen that covers the screen and returns, the message drain, and a pause
// that holds the picture.
#include <cstring>
#include <memory>
#include <vector>

#include "platform/standins/dshow/tests/StandinTest.h"
#include "testsupport/DibCanvas.h"

namespace standintest {
namespace {

// Copies the primary screen as it is shown, so a check built on it covers what really reached the
// display: a window hidden, covered or not yet painted gives wrong colours even when the renderer
// holds the right frame. A DC from GetDC(nullptr) has to go back through ReleaseDC.
std::unique_ptr<testsupport::DibCanvas> ScreenShot() {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  auto canvas = std::make_unique<testsupport::DibCanvas>(width, height);
  HDC screen = GetDC(nullptr);
  BitBlt(canvas->Hdc(), 0, 0, width, height, screen, 0, 0, SRCCOPY);
  ReleaseDC(nullptr, screen);
  return canvas;
}

// The four quarters of the picture in the screen rectangle `area`, sampled at their centres.
void ExpectQuarters(const RECT& area) {
  const auto shot = ScreenShot();
  const int w = area.right - area.left, h = area.bottom - area.top;
  for (int quarter = 0; quarter < 4; ++quarter) {
    // Quarters count in reading order: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
    // Quarter 2 gives top false and left true, so blue is expected.
    const bool top = quarter < 2, left = quarter % 2 == 0;
    // For a 160 x 120 area at 0,0 the samples lie at x 40 or 120 and y 30 or 90. The centres keep
    // clear of the edges between colours, where stretching may blend, and of the corner pixels
    // that carry the frame's number.
    const int x = area.left + (left ? w / 4 : 3 * w / 4), y = area.top + (top ? h / 4 : 3 * h / 4);
    SCOPED_TRACE(testing::Message() << "quarter " << quarter << " at " << x << "," << y);
    EXPECT_EQ(shot->At(x, y), QuarterColour(top, left));
  }
}

LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

// Holds the renderer in a graph together with a visible top-level view that will own its picture.
// SetUp stops short of connecting, since one test asks for an image before there is a connection;
// the tests that need a picture call ConnectInView and then run frames.
class VideoRenderer : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    renderer = AddFilter(CLSID_VideoMixingRenderer9, L"Video Renderer");
    ASSERT_TRUE(renderer);
    ASSERT_EQ(renderer->FindPin(L"VMR Input0", &input), S_OK);
    ASSERT_EQ(graph->QueryInterface(IID_IVideoWindow, reinterpret_cast<void**>(window.GetAddressOf())), S_OK);
    ASSERT_EQ(graph->QueryInterface(IID_IBasicVideo, reinterpret_cast<void**>(video.GetAddressOf())), S_OK);
    // The result of the registration is not checked: a later SetUp in the same process finds the
    // name taken, and the class registered first goes on serving.
    WNDCLASSW wc{};
    wc.lpfnWndProc = ViewProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"StandinTestView";
    RegisterClassW(&wc);
    // The view has to be visible because colours are read from the screen, and WS_CLIPCHILDREN
    // keeps its own background painting off the picture.
    view = CreateWindowExW(0, L"StandinTestView", L"View", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 40, 30,
                           400, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(view);
  }
  void TearDown() override {
    // The pointer is null when SetUp stopped at an early assertion. The picture is hidden first
    // and then taken out of the view, because destroying a parent window destroys its children
    // too, and this one belongs to the renderer.
    if (window) {
      window->put_Visible(OAFALSE);
      window->put_Owner(0);
      window->put_MessageDrain(0);
    }
    // The fixture's references go before the base teardown, and the view is destroyed last, once
    // nothing here uses it as owner or drain.
    window.Reset();
    video.Reset();
    input.Reset();
    renderer.Reset();
    GraphTest::TearDown();
    if (view) DestroyWindow(view);
  }
  // The source's frames into the renderer, its window placed in the view as the back end
  // places it.
  void ConnectInView(const FrameFormat& format) {
    AddSource(format);
    // The null media type leaves the format to the two pins, which settle it between them.
    ASSERT_EQ(graph->ConnectDirect(&source->Pin(), input.Get(), nullptr), S_OK);
    // The order matters: the owner comes before WS_CHILD, so that the position that follows counts
    // from the view's client corner, and showing comes last, so that the window never appears
    // outside the view.
    ASSERT_EQ(window->put_Owner(reinterpret_cast<OAHWND>(view)), S_OK);
    ASSERT_EQ(window->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN), S_OK);
    ASSERT_EQ(window->SetWindowPosition(0, 0, kWidth, kHeight), S_OK);
    ASSERT_EQ(window->put_MessageDrain(reinterpret_cast<OAHWND>(view)), S_OK);
    ASSERT_EQ(window->put_Visible(OATRUE), S_OK);
    // The view is created without children, so its first child is the renderer's window.
    picture = GetWindow(view, GW_CHILD);
    ASSERT_TRUE(picture);
  }
  RECT PictureOnScreen() {
    RECT rect{};
    GetClientRect(picture, &rect);
    // A RECT is laid out as two POINTs, so mapping two points turns both corners into screen
    // coordinates in one call.
    MapWindowPoints(picture, HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }
  // Asks for the size with a null buffer, then copies. A refusal at either step gives an empty
  // vector, which callers read as no picture.
  std::vector<BYTE> CurrentImage() {
    long size = 0;
    if (video->GetCurrentImage(&size, nullptr) != S_OK || size <= 0) return {};
    std::vector<BYTE> image(static_cast<size_t>(size));
    if (video->GetCurrentImage(&size, reinterpret_cast<long*>(image.data())) != S_OK) return {};
    return image;
  }
  // The formats used here carry no palette or masks, so the pixels, and with them the frame's
  // number, start right behind the header. 0 stands for no picture.
  std::uint32_t ShownFrame() {
    const std::vector<BYTE> image = CurrentImage();
    return image.size() > sizeof(BITMAPINFOHEADER) ? FrameNumber(image.data() + sizeof(BITMAPINFOHEADER)) : 0;
  }

  // The size of the picture's window in the view. Most tests use a source of the same size, so it
  // is drawn pixel for pixel.
  static constexpr int kWidth = 160, kHeight = 120;
  ComPtr<IBaseFilter> renderer;
  ComPtr<IPin> input;
  ComPtr<IVideoWindow> window;
  ComPtr<IBasicVideo> video;
  HWND view = nullptr;
  // Found by ConnectInView. The window is the renderer's, so teardown destroys only the view.
  HWND picture = nullptr;
};

TEST_F(VideoRenderer, IsTheMixingRendererAndTakesTheFormatsGdiDrawsAsTheyStand) {
  CLSID clsid{};
  EXPECT_EQ(renderer->GetClassID(&clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_VideoMixingRenderer9));
  PIN_INFO info{};
  ASSERT_EQ(input->QueryPinInfo(&info), S_OK);
  // QueryPinInfo hands out a counted reference to the filter; keeping it would hold the renderer
  // alive past the test.
  info.pFilter->Release();
  EXPECT_EQ(info.dir, PINDIR_INPUT);
  EXPECT_STREQ(info.achName, L"VMR Input0");

  struct Case {
    FrameFormat format;
    HRESULT accepted;
  };
  // Beyond plain formats the cases cover a top-down picture of odd width, a subtype that disagrees
  // with its bit count, an empty width, and sides whose product no 32-bit size can hold. A refusal
  // is S_FALSE, which SUCCEEDED would let pass, so the exact code is compared.
  const Case cases[] = {
      {{&MEDIASUBTYPE_RGB24, 24, 640, 480}, S_OK},
      {{&MEDIASUBTYPE_RGB32, 32, 33, -17}, S_OK},
      {{&MEDIASUBTYPE_RGB555, 16, 61, 9}, S_OK},
      {{&MEDIASUBTYPE_RGB565, 16, 64, 48, true}, S_FALSE},  // a packed DIB of it would need masks
      {{&MEDIASUBTYPE_RGB8, 8, 64, 48}, S_FALSE},
      {{&MEDIASUBTYPE_RGB24, 32, 64, 48}, S_FALSE},
      {{&MEDIASUBTYPE_RGB24, 24, 0, 48}, S_FALSE},
      {{&MEDIASUBTYPE_RGB24, 24, 0x7FFFFFFF, 0x7FFFFFFF}, S_FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format.bits << " bits " << c.format.width << "x" << c.format.height);
    dshowbase::CMediaType type = MakeType(c.format);
    EXPECT_EQ(input->QueryAccept(&type), c.accepted);
  }
}

TEST_F(VideoRenderer, DrawsEachFrameInItsOwnersViewTheRightWayUpInAWindowOfThisThread) {
  // Bottom-up, top-down and stretched: 80 x 60 fills the 160 x 120 window. A picture drawn upside
  // down would show blue where red belongs at the top left.
  const FrameFormat formats[] = {
      {&MEDIASUBTYPE_RGB24, 24, kWidth, kHeight},
      {&MEDIASUBTYPE_RGB32, 32, kWidth, -kHeight},
      {&MEDIASUBTYPE_RGB555, 16, kWidth / 2, kHeight / 2},  // drawn at twice its size
  };
  for (const FrameFormat& format : formats) {
    SCOPED_TRACE(format.bits);
    // Each format gets a graph and view of its own. The framework has already run SetUp and will
    // run TearDown after the body, so this pair keeps the calls balanced.
    TearDown();
    SetUp();
    ConnectInView(format);
    // A window's messages are handled by the thread that made it, so the picture paints only while
    // this thread pumps.
    EXPECT_EQ(GetWindowThreadProcessId(picture, nullptr), GetCurrentThreadId());
    EXPECT_EQ(GetParent(picture), view);
    EXPECT_TRUE(GetWindowLongW(picture, GWL_STYLE) & WS_CHILD);
    RunFrames(3);
    ExpectQuarters(PictureOnScreen());
    // A repaint draws the kept frame again.
    control->Stop();
    // With the graph stopped no new frame can cover the erased area, so the right colours can come
    // only from the frame the renderer kept. RDW_ALLCHILDREN carries the repaint from the view to
    // the picture.
    RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump(30);
    ExpectQuarters(PictureOnScreen());
  }
}

TEST_F(VideoRenderer, GetCurrentImageGivesItsSizeThenTheFrameAsAPackedDib) {
  // Widths with and without row padding: 61 pixels of 2 bytes make 122, padded to 124 in a DIB,
  // and 318 pixels of 3 bytes make 954, padded to 956, while 320 pixels make 960 and need none.
  const FrameFormat formats[] = {
      {&MEDIASUBTYPE_RGB24, 24, 320, 240},
      {&MEDIASUBTYPE_RGB32, 32, 40, -30},
      {&MEDIASUBTYPE_RGB555, 16, 61, 9},
      {&MEDIASUBTYPE_RGB24, 24, 318, 5},
  };
  for (const FrameFormat& format : formats) {
    SCOPED_TRACE(testing::Message() << format.bits << " bits " << format.width << "x" << format.height);
    TearDown();
    SetUp();
    long size = 0;
    EXPECT_TRUE(FAILED(video->GetCurrentImage(&size, nullptr))) << "no connection, no image";
    ConnectInView(format);
    EXPECT_TRUE(FAILED(video->GetCurrentImage(&size, nullptr))) << "no frame yet";
    RunFrames(3);

    size = 0;
    ASSERT_EQ(video->GetCurrentImage(&size, nullptr), S_OK);
    const std::uint64_t bytes = FrameBytes(format);
    ASSERT_EQ(static_cast<std::uint64_t>(size), sizeof(BITMAPINFOHEADER) + bytes);
    // Four bytes beyond the image keep the fill value, so a copy that runs over the end shows up.
    std::vector<BYTE> image(static_cast<size_t>(size) + 4, 0xA5);
    // One byte short is the tightest size that still has to be refused.
    long tooSmall = size - 1;
    EXPECT_TRUE(FAILED(video->GetCurrentImage(&tooSmall, reinterpret_cast<long*>(image.data()))));
    EXPECT_EQ(image[0], 0xA5) << "a refused copy writes nothing";
    ASSERT_EQ(video->GetCurrentImage(&size, reinterpret_cast<long*>(image.data())), S_OK);
    EXPECT_EQ(image[static_cast<size_t>(size)], 0xA5);

    BITMAPINFOHEADER header{};
    std::memcpy(&header, image.data(), sizeof(header));
    EXPECT_EQ(header.biSize, sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(header.biWidth, format.width);
    EXPECT_EQ(header.biHeight, format.height);
    EXPECT_EQ(header.biBitCount, format.bits);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(header.biSizeImage, bytes);
    const std::vector<BYTE> pixels(image.begin() + sizeof(header), image.begin() + size);
    // Which frame is current depends on timing, so the expected picture is rebuilt from the number
    // found in the image, and the comparison then covers all its bytes, padding included.
    EXPECT_EQ(pixels, MakeFrame(format, FrameNumber(pixels.data())));
    long width = 0, height = 0;
    EXPECT_EQ(video->GetVideoSize(&width, &height), S_OK);
    EXPECT_EQ(width, format.width);
    // The header keeps the sign of a top-down height, but the video size is given as positive: -30
    // in the header, 30 here.
    EXPECT_EQ(height, format.height < 0 ? -format.height : format.height);
  }
}

TEST_F(VideoRenderer, FullScreenCoversTheScreenAndComesBackIntoItsOwner) {
  ConnectInView({&MEDIASUBTYPE_RGB24, 24, kWidth, kHeight});
  RunFrames(3);
  // OATRUE is -1, so a call that left the value untouched would fail the check for OAFALSE.
  long on = -1;
  ASSERT_EQ(window->get_FullScreenMode(&on), S_OK);
  EXPECT_EQ(on, OAFALSE);

  ASSERT_EQ(window->put_FullScreenMode(OATRUE), S_OK);
  ASSERT_EQ(window->get_FullScreenMode(&on), S_OK);
  EXPECT_EQ(on, OATRUE);
  // GA_PARENT names the desktop for a top-level window, where GetParent would give its owner or
  // null.
  EXPECT_EQ(GetAncestor(picture, GA_PARENT), GetDesktopWindow());
  EXPECT_FALSE(GetWindowLongW(picture, GWL_STYLE) & WS_CHILD);
  EXPECT_TRUE(IsWindowVisible(picture));
  RECT rect{};
  GetWindowRect(picture, &rect);
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  EXPECT_TRUE(EqualRect(&rect, &screen));
  Pump(60);
  ExpectQuarters(screen);

  ASSERT_EQ(window->put_FullScreenMode(OAFALSE), S_OK);
  ASSERT_EQ(window->get_FullScreenMode(&on), S_OK);
  EXPECT_EQ(on, OAFALSE);
  EXPECT_EQ(GetParent(picture), view);
  EXPECT_TRUE(GetWindowLongW(picture, GWL_STYLE) & WS_CHILD);
  // The starting values differ from the expected 0, 0, 160 and 120, so an output left unwritten is
  // noticed. The test never sets the position again: it has to come back by itself.
  long left = -1, top = -1, width = 0, height = 0;
  ASSERT_EQ(window->GetWindowPosition(&left, &top, &width, &height), S_OK);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(width, kWidth);
  EXPECT_EQ(height, kHeight);
  Pump(60);
  ExpectQuarters(PictureOnScreen());
  // Leaving a full screen that is not on changes nothing.
  EXPECT_EQ(window->put_FullScreenMode(OAFALSE), S_OK);
  EXPECT_EQ(GetParent(picture), view);
}

TEST_F(VideoRenderer, PassesKeysToTheDrainAndTheMouseOnlyFromAFullScreen) {
  ConnectInView({&MEDIASUBTYPE_RGB24, 24, kWidth, kHeight});
  // Takes the view's queued messages of one kind and counts them. Only posted messages are
  // counted, as sent ones never enter the queue.
  auto drained = [&](UINT message) {
    MSG msg;
    int count = 0;
    while (PeekMessageW(&msg, view, message, message, PM_REMOVE)) ++count;
    return count;
  };
  struct Case {
    bool fullScreen;
    UINT message;
    int expected;
  };
  const Case cases[] = {
      {false, WM_KEYDOWN, 1}, {false, WM_CHAR, 1}, {false, WM_LBUTTONDOWN, 0}, {false, WM_MOUSEMOVE, 0},
      {true, WM_KEYDOWN, 1},  {true, WM_LBUTTONDOWN, 1}, {true, WM_RBUTTONUP, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "full screen " << c.fullScreen << ", message " << c.message);
    ASSERT_EQ(window->put_FullScreenMode(c.fullScreen ? OATRUE : OAFALSE), S_OK);
    // Clears what switching the mode or an earlier case left behind, so the count below belongs to
    // this one send.
    drained(c.message);
    // SendMessageW returns after the picture's window procedure has run, so whatever that posted
    // to the view is already queued. Pumping before the count would dispatch it and lose it.
    SendMessageW(picture, c.message, 0, MAKELPARAM(5, 7));
    EXPECT_EQ(drained(c.message), c.expected);
  }
  window->put_FullScreenMode(OAFALSE);
}

TEST_F(VideoRenderer, TheEndOfTheStreamCompletesTheGraphOnlyOnceItRuns) {
  ConnectInView({&MEDIASUBTYPE_RGB24, 24, kWidth, kHeight});
  // Pumps until EC_COMPLETE is seen or the time is up. Events are read with a zero wait so that
  // the pump is not held up, and each one taken gives its parameters back through FreeEventParams.
  auto completed = [&](DWORD waitMs) {
    bool seen = false;
    PumpUntil([&] {
      long code = 0;
      LONG_PTR p1 = 0, p2 = 0;
      while (events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
        seen = seen || code == EC_COMPLETE;
        events->FreeEventParams(code, p1, p2);
      }
      return seen;
    }, waitMs);
    return seen;
  };
  // Pause may answer S_FALSE while the change of state is still under way, so success is tested
  // rather than S_OK.
  ASSERT_TRUE(SUCCEEDED(control->Pause()));
  Pump(30);
  // The test signals the end on the input pin itself, since the live source would go on sending
  // frames.
  EXPECT_EQ(input->EndOfStream(), S_OK);
  EXPECT_FALSE(completed(200)) << "a paused renderer keeps the end for the run";
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  EXPECT_TRUE(completed(2000));
}

TEST_F(VideoRenderer, APauseHoldsThePictureUntilTheGraphRunsAgain) {
  ConnectInView({&MEDIASUBTYPE_RGB24, 24, kWidth, kHeight});
  RunFrames(3);
  ASSERT_TRUE(SUCCEEDED(control->Pause()));
  // Gives a frame already on its way time to arrive before the number is noted; otherwise it could
  // pass for a picture that moved during the pause.
  Pump(50);
  const std::uint32_t held = ShownFrame();
  ASSERT_NE(held, 0u);
  Pump(150);
  EXPECT_EQ(ShownFrame(), held);
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  // More than two further numbers are needed, so releasing the one held frame is not enough to
  // pass: the stream has to flow again.
  EXPECT_TRUE(PumpUntil([&] { return ShownFrame() > held + 2; }, 3000));
  // Stopping from a pause lets the held stream go at once.
  ASSERT_TRUE(SUCCEEDED(control->Pause()));
  Pump(50);
  const DWORD before = GetTickCount();
  EXPECT_EQ(control->Stop(), S_OK);
  // Unsigned subtraction stays right when the tick count wraps. The limit catches a stop that has
  // to wait out a blocked delivery.
  EXPECT_LT(GetTickCount() - before, 1000u);
}

}  // namespace
}  // namespace standintest
