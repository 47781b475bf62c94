// A video on the script driver: the live window in the view, frames through GetImage, the
// freeze while paused, and stills.
#include "video/vfw/tests/FrameletFixture.h"

#include <objidl.h>
#include <gdiplus.h>

#include "testsupport/DialogDriver.h"
#include "testsupport/GdiplusSaveWatch.h"
#include "testsupport/RiffWalker.h"

namespace {

// The folder must end in a backslash, as the result of GetTempPathW does, because the asterisk is
// added directly. The list also holds "." and ".." where the folder has them, which does no harm
// when two lists are compared.
std::vector<std::wstring> FilesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileW has already filled in the first entry, so it is stored before the next is asked
  // for.
  do names.push_back(data.cFileName);
  while (FindNextFileW(find, &data));
  FindClose(find);
  return names;
}

TEST_F(FrameletTest, StartShowsTheLivePictureInAChildOfTheViewAndStopRemovesIt) {
  CVideoInterface* video = OpenVideo();
  ASSERT_NE(nullptr, video);
  ASSERT_TRUE(QV_VFWVideo_Start(video, &view_, 0));
  EXPECT_TRUE(QV_VFWVideo_IsStart(video));
  const std::vector<HWND> windows = CaptureWindows();
  ASSERT_EQ(1u, windows.size());
  EXPECT_EQ(view_.GetSafeHwnd(), GetParent(windows[0]));
  const LONG style = GetWindowLongW(windows[0], GWL_STYLE);
  // Only these four bits are compared, so other style bits of the capture window do not matter.
  EXPECT_EQ(static_cast<LONG>(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN),
            style & (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
  RECT rect{};
  GetWindowRect(windows[0], &rect);
  // The outer rectangle equals the 160 x 120 picture, so the window has no border or caption
  // around it.
  EXPECT_EQ(160, rect.right - rect.left);
  EXPECT_EQ(120, rect.bottom - rect.top);
  testsupport::PumpMessages(100);
  EXPECT_GE(Log().framesDelivered, 2) << "previewing";

  // Start again: the old window goes first.
  ASSERT_TRUE(QV_VFWVideo_Start(video, &view_, 0));
  EXPECT_EQ(1u, CaptureWindows().size());

  EXPECT_TRUE(QV_VFWVideo_Stop(video));
  EXPECT_FALSE(QV_VFWVideo_IsStart(video));
  EXPECT_TRUE(CaptureWindows().empty());
  // Each opening of the driver must be matched by a release, including the one for the window that
  // the second Start replaced.
  EXPECT_EQ(Log().opened, Log().released);
  EXPECT_TRUE(QV_VFWVideo_Stop(video)) << "stopping a stopped video";

  // Release leaves the pointer usable for these calls: the video reports that it is not
  // initialised and refuses to start.
  QV_VFWVideo_Release(video);
  EXPECT_FALSE(QV_VFWVideo_IsInit(video));
  EXPECT_FALSE(QV_VFWVideo_Start(video, &view_, 0));
  EXPECT_TRUE(CaptureWindows().empty());
}

TEST_F(FrameletTest, StartWithoutAViewOrADriverFails) {
  CVideoInterface* video = OpenVideo();
  ASSERT_NE(nullptr, video);
  EXPECT_FALSE(QV_VFWVideo_Start(video, nullptr, 0));
  EXPECT_FALSE(QV_VFWVideo_IsStart(video));

  // The driver is gone between the probe and the start: there is no picture to show.
  InstallDriver(nullptr);
  EXPECT_FALSE(QV_VFWVideo_Start(video, &view_, 0));
  EXPECT_FALSE(QV_VFWVideo_IsStart(video));
  EXPECT_TRUE(CaptureWindows().empty());
  // Four bytes are enough because GetImage must fail before it writes a frame. The value 7 shows
  // that the first byte was left alone.
  BYTE buffer[4] = {7, 7, 7, 7};
  EXPECT_FALSE(QV_VFWVideo_GetImage(video, buffer));
  EXPECT_EQ(7, buffer[0]);
}

TEST_F(FrameletTest, GetImageCopiesTheFrameRowByRowBottomFirst) {
  struct Case {
    int width, height;
    std::size_t stride;
  };
  // A row is three bytes a pixel, rounded up to a multiple of four: 318 pixels give 954 bytes and
  // a stride of 956, 33 give 99 and 100. Widths 320 and 160 need no padding.
  const Case cases[] = {{318, 40, 956}, {320, 40, 960}, {160, 120, 480}, {33, 9, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    ScriptDriverSetup setup;
    setup.width = c.width;
    setup.height = c.height;
    CVideoInterface* video = OpenVideo(setup);
    ASSERT_NE(nullptr, video);
    ASSERT_EQ(c.stride, VideoFrameBuffer::Stride(QV_VFWVideo_GetWidth(video)));
    ASSERT_TRUE(QV_VFWVideo_Start(video, &view_, 0));
    testsupport::PumpMessages(30);
    const std::vector<BYTE> frame = GetImage(video);
    // The guard bytes are not part of the result: for 318 x 40 it holds 956 * 40 = 38240 bytes.
    ASSERT_EQ(c.stride * c.height, frame.size());
    // The script driver's frame n, rows of c.stride bytes, the picture's bottom row first.
    const int n = ScriptFrameNumber(frame.data(), frame.size(), c.width, c.height);
    EXPECT_GE(n, 0) << "not the driver's picture";
    for (int row = 0; row < c.height; ++row) {
      // Checks the bytes between the last pixel and the end of the row. For width 318 these are
      // bytes 954 and 955, for width 160 there are none.
      for (std::size_t pad = static_cast<std::size_t>(c.width) * 3; pad < c.stride; ++pad)
        ASSERT_EQ(0xCD, frame[row * c.stride + pad]) << "pad bytes carry no pixel";
    }
    EXPECT_TRUE(QV_VFWVideo_Stop(video));
  }
}

TEST_F(FrameletTest, GetImageNeedsAStartedVideoAndLeavesNoFile) {
  CVideoInterface* video = OpenVideo();
  ASSERT_NE(nullptr, video);
  // A known fill, so that any byte written by the refused call shows up in the comparison.
  std::vector<BYTE> buffer(VideoFrameBuffer::Size(160, 120), 0x5A);
  EXPECT_FALSE(QV_VFWVideo_GetImage(video, buffer.data())) << "not started";
  EXPECT_EQ(std::vector<BYTE>(buffer.size(), 0x5A), buffer);
  ASSERT_TRUE(QV_VFWVideo_Start(video, &view_, 0));
  EXPECT_FALSE(QV_VFWVideo_GetImage(video, nullptr));

  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  // Listed before the first frame is taken, so that a file left behind by GetImage would appear as
  // an extra name afterwards.
  const std::vector<std::wstring> before = FilesIn(folder);
  // A leftover of this name would otherwise be taken for a file that GetImage made.
  DeleteFileW(L"c:\\temp.bmp");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(GetImage(video).empty());
  EXPECT_EQ(before, FilesIn(folder)) << "the still's file is removed";
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"c:\\temp.bmp"));
}

TEST_F(FrameletTest, APausedVideoShowsOnePictureUntilItResumes) {
  CVideoInterface* video = OpenVideo();
  ASSERT_NE(nullptr, video);
  EXPECT_FALSE(QV_VFWVideo_Pause(video, TRUE)) << "not started";
  EXPECT_FALSE(QV_VFWVideo_IsPause(video));
  ASSERT_TRUE(QV_VFWVideo_Start(video, &view_, 0));
  testsupport::PumpMessages(50);
  ASSERT_TRUE(QV_VFWVideo_Pause(video, TRUE));
  EXPECT_TRUE(QV_VFWVideo_IsPause(video));
  EXPECT_TRUE(QV_VFWVideo_IsStart(video)) << "paused is still started";
  const std::vector<BYTE> first = GetImage(video);
  ASSERT_FALSE(first.empty());
  // Long enough for a live preview to move on to new frames, so equal bytes before and after mean
  // the picture is really frozen.
  testsupport::PumpMessages(80);
  const std::vector<BYTE> second = GetImage(video);
  EXPECT_EQ(first, second) << "frozen";

  ASSERT_TRUE(QV_VFWVideo_Pause(video, FALSE));
  EXPECT_FALSE(QV_VFWVideo_IsPause(video));
  testsupport::PumpMessages(80);
  const std::vector<BYTE> resumed = GetImage(video);
  // The driver numbers its frames, so a higher number proves that a newer picture is shown and not
  // the frozen one again.
  EXPECT_GT(ScriptFrameNumber(resumed.data(), resumed.size(), 160, 120),
            ScriptFrameNumber(first.data(), first.size(), 160, 120))
      << "live again";

  EXPECT_TRUE(QV_VFWVideo_Stop(video));
  // Stopping also ends the right to pause: the call is refused and the pause flag stays clear, as
  // before the first Start.
  EXPECT_FALSE(QV_VFWVideo_Pause(video, TRUE)) << "stopped";
  EXPECT_FALSE(QV_VFWVideo_IsPause(video));
}

TEST_F(FrameletTest, StillsAreWrittenInTheFormOfTheirExtension) {
  CVideoInterface* video = OpenVideo();
  ASSERT_NE(nullptr, video);
  const std::wstring bmp = TempPath(L"framelet-still.bmp");
  EXPECT_FALSE(QV_VFWVideo_SaveBMPFile(video, CString(bmp.c_str()))) << "not started";
  EXPECT_FALSE(QV_VFWVideo_SaveJPGFile(video, CString(bmp.c_str()))) << "not started";
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(bmp.c_str()));
  ASSERT_TRUE(QV_VFWVideo_Start(video, &view_, 0));
  testsupport::PumpMessages(30);

  struct Case {
    const char* name;
    const wchar_t* file;
    bool bySaveJpg;
    BOOL result;
    std::vector<BYTE> magic;
  };
  // The extension decides the form, not the function: SaveJPGFile writes a BMP or a PNG when the
  // name asks for it. The first bytes of each file tell which form was really written.
  const Case cases[] = {
      {"SaveBMPFile", L"framelet-still.bmp", false, TRUE, {'B', 'M'}},
      {"SaveJPGFile .jpg", L"framelet-still.jpg", true, TRUE, {0xFF, 0xD8, 0xFF}},
      {"SaveJPGFile .bmp", L"framelet-still2.bmp", true, TRUE, {'B', 'M'}},
      {"SaveJPGFile .png", L"framelet-still.png", true, TRUE, {0x89, 'P', 'N', 'G'}},
      // No encoder has this extension: the frame stays as the capture window wrote it.
      {"SaveJPGFile .jpeg", L"framelet-still.jpeg", true, FALSE, {'B', 'M'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring path = TempPath(c.file);
    DeleteFileW(path.c_str());
    const BOOL result = c.bySaveJpg ? QV_VFWVideo_SaveJPGFile(video, CString(path.c_str()))
                                    : QV_VFWVideo_SaveBMPFile(video, CString(path.c_str()));
    EXPECT_EQ(c.result, result);
    const std::vector<std::uint8_t> bytes = testsupport::ReadWholeFile(path);
    // The 54 bytes are the two headers of a BMP, 14 and 40 bytes. Requiring them on top of the
    // magic keeps the comparison and the read at offset 54 below within the file.
    ASSERT_GE(bytes.size(), c.magic.size() + 54);
    EXPECT_TRUE(std::equal(c.magic.begin(), c.magic.end(), bytes.begin()));
    if (c.magic[0] == 'B') {
      // A row of 160 pixels is 480 bytes, already a multiple of four, so the file is 54 + 57600 =
      // 57654 bytes with no padding.
      EXPECT_EQ(54u + 160u * 3u * 120u, bytes.size());
      EXPECT_GE(ScriptFrameNumber(&bytes[54], bytes.size() - 54, 160, 120), 0);
    }
    DeleteFileW(path.c_str());
  }
  // A missing folder must be reported as a failure by both functions, even though the video is
  // running.
  const std::wstring nowhere = TempPath(L"no-such-folder\\still.bmp");
  EXPECT_FALSE(QV_VFWVideo_SaveBMPFile(video, CString(nowhere.c_str())));
  EXPECT_FALSE(QV_VFWVideo_SaveJPGFile(video, CString(TempPath(L"no-such-folder\\still.jpg").c_str())));
}

// A ".jpg" still is the frame as a JPEG that the library asks GDI+ to write at full quality
// (Wine's encoder does not show the quality in the file, so the request is what is checked):
// decoded, it is the BMP still of the same frozen frame within JPEG's error.
TEST_F(FrameletTest, JpegStillIsTheFrameAskedAtFullQuality) {
  CVideoInterface* video = OpenVideo();
  ASSERT_NE(nullptr, video);
  ASSERT_TRUE(QV_VFWVideo_Start(video, &view_, 0));
  testsupport::PumpMessages(50);
  // Paused so that the JPEG and the BMP, saved one after the other, hold the same frame and can be
  // compared pixel by pixel.
  ASSERT_TRUE(QV_VFWVideo_Pause(video, TRUE));
  testsupport::PumpMessages(50);
  const std::wstring jpg = TempPath(L"framelet-frame.jpg");
  const std::wstring bmp = TempPath(L"framelet-frame.bmp");
  // Has to exist before the still is saved, since it counts the saves that the library's module
  // makes.
  testsupport::GdiplusSaveWatch watch(GetModuleHandleW(L"Framelet_EN.dll"));
  ASSERT_TRUE(watch.Watching());
  ASSERT_TRUE(QV_VFWVideo_SaveJPGFile(video, CString(jpg.c_str())));
  ASSERT_EQ(1, watch.Saves());
  CLSID jpeg{};
  // The class id of the JPEG encoder built into GDI+.
  ASSERT_EQ(S_OK, CLSIDFromString(L"{557CF401-1A04-11D3-9A73-0000F81EF32E}", &jpeg));
  EXPECT_TRUE(IsEqualGUID(jpeg, watch.Last().encoder));
  EXPECT_TRUE(watch.Last().hasQuality);
  EXPECT_EQ(100, watch.Last().quality);
  ASSERT_TRUE(QV_VFWVideo_SaveBMPFile(video, CString(bmp.c_str())));

  // Both decoded as any reader would (the library's manager keeps GDI+ running).
  {
    // A GDI+ bitmap keeps its file open as long as it lives, so both are confined to this block
    // and the files can be deleted after it.
    Gdiplus::Bitmap fromJpeg(jpg.c_str());
    Gdiplus::Bitmap fromBmp(bmp.c_str());
    ASSERT_EQ(Gdiplus::Ok, fromJpeg.GetLastStatus());
    ASSERT_EQ(Gdiplus::Ok, fromBmp.GetLastStatus());
    ASSERT_EQ(160u, fromJpeg.GetWidth());
    ASSERT_EQ(120u, fromJpeg.GetHeight());
    long long difference = 0;
    // Every third pixel in both directions is sampled: 40 rows of 54 pixels with three colours
    // each, the 6480 values by which the sum is divided below.
    for (INT y = 0; y < 120; y += 3) {
      for (INT x = 0; x < 160; x += 3) {
        Gdiplus::Color a, b;
        fromJpeg.GetPixel(x, y, &a);
        fromBmp.GetPixel(x, y, &b);
        // The colour bytes are widened to int before the subtraction, so a negative difference
        // does not wrap around.
        difference += std::abs(a.GetR() - b.GetR()) + std::abs(a.GetG() - b.GetG()) + std::abs(a.GetB() - b.GetB());
      }
    }
    const double perChannel = static_cast<double>(difference) / (40.0 * 54.0 * 3.0);
    // The limit is a mean error of 12 out of 255 for each colour value, which allows for lossy
    // compression but not for a different picture.
    EXPECT_LT(perChannel, 12.0) << "the JPEG is the frame";
  }
  DeleteFileW(jpg.c_str());
  DeleteFileW(bmp.c_str());
}

}  // namespace
