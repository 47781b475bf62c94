// Graphlet_EN.dll as the video manager uses it, on a simulated camera served by its device
// host: the chosen camera's picture in the view, GetImage's rows, the stills by extension, a
// frozen picture, and a recording into an AVI file.
#include <gtest/gtest.h>
#include <testsupport/DialogDriver.h>
#include <testsupport/GdiplusSaveWatch.h>
#include <testsupport/HostFixture.h>
#include <testsupport/RiffWalker.h>
#include <testsupport/SceneCheck.h>

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstring>
#include <string>
#include <vector>

#include "sim/zentra3/frames/scene.h"
#include "video/dshow/GraphletExports.h"

namespace {

// The camera this program plugs; other programs use other instances.
constexpr std::uint32_t kCamera = 47;
constexpr int kDeviceChooser = 2000;
constexpr int kRecordDialog = 18002;
// The caption of the system's property frame as Wine shows it.
constexpr wchar_t kFormatFrameCaption[] = L"Properties for %s";

// The picture through GetImage's layout: bottom row first, blue first, rows padded to 4 bytes.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<BYTE> rows;

  size_t Stride() const { return VideoFrameBuffer::Stride(width); }
  const BYTE* At(int x, int yFromTop) const { return rows.data() + (height - 1 - yFromTop) * Stride() + x * 3; }
};

// Spacing of the dark ticks along the ruler; 0 in a picture upside down.
double TickSpacing(const Picture& picture) {
  return testsupport::ReadScene(picture.rows.data(), picture.width, picture.height, picture.Stride(), true).tickSpacing;
}

std::vector<std::wstring> SnapshotFilesInTemp() {
  wchar_t folder[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH + 1, folder);
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  const HANDLE hFind = ::FindFirstFileW((std::wstring(folder) + L"gph*.tmp").c_str(), &found);
  if (hFind == INVALID_HANDLE_VALUE) return names;
  do names.emplace_back(found.cFileName);
  while (::FindNextFileW(hFind, &found));
  ::FindClose(hFind);
  return names;
}

std::vector<uint8_t> FileStart(const wchar_t* path) {
  std::vector<uint8_t> bytes = testsupport::ReadWholeFile(path);
  bytes.resize(std::min<size_t>(bytes.size(), 4));
  return bytes;
}

class GraphletHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::CoInitialize(nullptr);
    g_host = new testsupport::RunningHost(testsupport::HostOptions{kCamera});
  }
  static void TearDownTestSuite() {
    delete g_host;
    g_host = nullptr;
    ::CoUninitialize();
  }

  void SetUp() override {
    ASSERT_TRUE(g_host->Started());
    RECT rect = {0, 0, 640, 480};
    ::AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0);
    ASSERT_TRUE(m_view.CreateEx(0, AfxRegisterWndClass(0), L"Graphlet host view",
                                WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 10, 10, rect.right - rect.left,
                                rect.bottom - rect.top, nullptr, nullptr));
    m_pManager = QV_Graphlet_CreateManager();
    m_pVideo = QV_Graphlet_GetVideo(m_pManager);
    ASSERT_NE(m_pVideo, nullptr);
    testsupport::DialogDriver driver(20000);
    driver.OnTemplate(kDeviceChooser, [](testsupport::DialogHands& hands) { hands.Click(IDOK); });
    // The first start asks for the capture format in the system's property frame; the camera's
    // page keeps its format.
    driver.OnCaption(kFormatFrameCaption, [](testsupport::DialogHands& hands) { hands.Click(IDOK); });
    ASSERT_TRUE(m_pVideo->Start(&m_view, 0));
    // The first frames through the renderer.
    testsupport::PumpMessages(1500);
  }
  void TearDown() override {
    QV_Graphlet_Delete(m_pManager);
    m_view.DestroyWindow();
  }

  Picture GetImage() {
    Picture picture;
    picture.width = m_pVideo->GetWidth();
    picture.height = m_pVideo->GetHeight();
    picture.rows.assign(VideoFrameBuffer::Size(picture.width, picture.height), 0xEE);
    if (!m_pVideo->GetImage(picture.rows.data())) picture.rows.clear();
    return picture;
  }

  static inline testsupport::RunningHost* g_host = nullptr;
  CWnd m_view;
  CVideoArray* m_pManager = nullptr;
  CVideoInterface* m_pVideo = nullptr;
};

TEST_F(GraphletHostTest, GetImageGivesTheSceneBottomRowFirstAndLeavesNoFile) {
  // The camera's own format.
  ASSERT_EQ(m_pVideo->GetWidth(), 320);
  ASSERT_EQ(m_pVideo->GetHeight(), 240);
  const std::vector<std::wstring> before = SnapshotFilesInTemp();
  const Picture picture = GetImage();
  ASSERT_FALSE(picture.rows.empty());
  EXPECT_EQ(SnapshotFilesInTemp(), before);
  const sim::zentra3::StageMicrometerScene scene(picture.width, picture.height);
  EXPECT_NEAR(TickSpacing(picture), scene.TickSpacing(), 0.5);
}

TEST_F(GraphletHostTest, StillsTakeTheFormatOfTheirExtension) {
  const struct {
    const wchar_t* path;
    std::vector<uint8_t> start;
  } cases[] = {{L"C:\\graphlet_still.jpg", {0xFF, 0xD8, 0xFF}},
               {L"C:\\graphlet_still.bmp", {'B', 'M'}},
               // No encoder for this extension: the BMP still stays.
               {L"C:\\graphlet_still.jpeg", {'B', 'M'}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.path);
    ::DeleteFileW(c.path);
    EXPECT_TRUE(m_pVideo->SaveJPGFile(c.path));
    std::vector<uint8_t> start = FileStart(c.path);
    start.resize(std::min(start.size(), c.start.size()));
    EXPECT_EQ(start, c.start);
    ::DeleteFileW(c.path);
  }
  const wchar_t* bmp = L"C:\\graphlet_still_direct.bmp";
  EXPECT_TRUE(m_pVideo->SaveBMPFile(bmp));
  const std::vector<uint8_t> file = testsupport::ReadWholeFile(bmp);
  ASSERT_GT(file.size(), 54u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  ::DeleteFileW(bmp);
}

// A ".jpg" still is a JPEG of the scene, which the library asks GDI+ to write at quality 80
// (Wine's encoder does not show the quality in the file, so the request is what is checked).
TEST_F(GraphletHostTest, JpegStillIsTheSceneAskedAtQuality80) {
  const wchar_t* path = L"C:\\graphlet_scene.jpg";
  ::DeleteFileW(path);
  testsupport::GdiplusSaveWatch watch(::GetModuleHandleW(L"Graphlet_EN.dll"));
  ASSERT_TRUE(watch.Watching());
  ASSERT_TRUE(m_pVideo->SaveJPGFile(path));
  ASSERT_EQ(watch.Saves(), 1);
  CLSID jpeg{};
  ASSERT_EQ(::CLSIDFromString(L"{557CF401-1A04-11D3-9A73-0000F81EF32E}", &jpeg), S_OK);
  EXPECT_TRUE(IsEqualGUID(watch.Last().encoder, jpeg));
  EXPECT_TRUE(watch.Last().hasQuality);
  EXPECT_EQ(watch.Last().quality, 80);

  // The library's manager keeps GDI+ running; the file is decoded as any reader would.
  {
    Gdiplus::Bitmap decoded(path);
    ASSERT_EQ(decoded.GetLastStatus(), Gdiplus::Ok);
    ASSERT_EQ(decoded.GetWidth(), 320u);
    ASSERT_EQ(decoded.GetHeight(), 240u);
    Gdiplus::Rect whole(0, 0, 320, 240);
    Gdiplus::BitmapData data{};
    ASSERT_EQ(decoded.LockBits(&whole, Gdiplus::ImageLockModeRead, PixelFormat24bppRGB, &data), Gdiplus::Ok);
    const testsupport::SceneCheck scene = testsupport::ReadScene(
        static_cast<const BYTE*>(data.Scan0), 320, 240, static_cast<std::size_t>(data.Stride), false);
    decoded.UnlockBits(&data);
    const sim::zentra3::StageMicrometerScene expected(320, 240);
    EXPECT_NEAR(scene.tickSpacing, expected.TickSpacing(), 0.5);
    EXPECT_GT(scene.redOverBlue, 0);
  }
  ::DeleteFileW(path);
}

// A still that fails on its way to the file is reported, and nothing is left at the path that
// a host could take for the picture: an encoder that stops half way (a part of its JPEG
// written), and a folder that does not exist (no snapshot at all).
TEST_F(GraphletHostTest, FailedStillIsFalseAndLeavesNoFile) {
  const struct {
    const wchar_t* path;
    bool failingEncoder;
  } cases[] = {{L"C:\\graphlet_failed_encoder.jpg", true},
               {L"C:\\graphlet_failed_encoder.png", true},
               {L"C:\\graphlet_no_such_folder\\still.jpg", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.path);
    ::DeleteFileW(c.path);
    testsupport::GdiplusSaveWatch watch(::GetModuleHandleW(L"Graphlet_EN.dll"));
    ASSERT_TRUE(watch.Watching());
    if (c.failingEncoder) watch.FailSaves();
    EXPECT_FALSE(m_pVideo->SaveJPGFile(c.path));
    EXPECT_EQ(watch.Saves(), c.failingEncoder ? 1 : 0);
    EXPECT_EQ(::GetFileAttributesW(c.path), INVALID_FILE_ATTRIBUTES);
  }
  // The same video saves again once the encoder works.
  const wchar_t* path = L"C:\\graphlet_after_failure.jpg";
  ASSERT_TRUE(m_pVideo->SaveJPGFile(path));
  {
    Gdiplus::Bitmap decoded(path);
    EXPECT_EQ(decoded.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(decoded.GetWidth(), 320u);
  }
  ::DeleteFileW(path);
}

// A paused video is not started: GetImage and SaveBMPFile refuse, while SaveJPGFile (which
// does not ask) writes the frozen picture each time alike.
TEST_F(GraphletHostTest, PausedPictureStaysTheSameUntilStartResumesIt) {
  ASSERT_TRUE(m_pVideo->Pause(TRUE));
  testsupport::PumpMessages(300);
  EXPECT_TRUE(GetImage().rows.empty());
  const wchar_t* first = L"C:\\graphlet_paused_1.bmp";
  const wchar_t* second = L"C:\\graphlet_paused_2.bmp";
  EXPECT_FALSE(m_pVideo->SaveBMPFile(first));
  ASSERT_TRUE(m_pVideo->SaveJPGFile(first));
  testsupport::PumpMessages(500);
  ASSERT_TRUE(m_pVideo->SaveJPGFile(second));
  const std::vector<uint8_t> firstBytes = testsupport::ReadWholeFile(first);
  EXPECT_GT(firstBytes.size(), 54u);
  EXPECT_TRUE(firstBytes == testsupport::ReadWholeFile(second));
  EXPECT_TRUE(m_pVideo->Start(&m_view, 0));
  // The sensor's noise changes every frame: new frames come once the stream has started again.
  bool changed = false;
  for (int wait = 0; wait < 40 && !changed; ++wait) {
    testsupport::PumpMessages(250);
    ASSERT_TRUE(m_pVideo->SaveJPGFile(second));
    changed = firstBytes != testsupport::ReadWholeFile(second);
  }
  EXPECT_TRUE(changed);
  EXPECT_FALSE(GetImage().rows.empty());
  ::DeleteFileW(first);
  ::DeleteFileW(second);
}

TEST_F(GraphletHostTest, RecordingWritesAnAviAndStillsFailMeanwhile) {
  const wchar_t* path = L"C:\\graphlet_record.avi";
  ::DeleteFileW(path);
  {
    testsupport::DialogDriver driver(20000);
    driver.OnTemplate(kRecordDialog, [](testsupport::DialogHands& hands) { hands.Click(IDOK); });
    m_pVideo->SaveVideo(path);
  }
  ASSERT_TRUE(m_pVideo->IsSaving());
  testsupport::PumpMessages(1500);
  // A still while recording fails and writes nothing.
  const wchar_t* still = L"C:\\graphlet_record_still.bmp";
  ::DeleteFileW(still);
  EXPECT_FALSE(m_pVideo->SaveBMPFile(still));
  EXPECT_FALSE(m_pVideo->SaveJPGFile(still));
  EXPECT_EQ(::GetFileAttributesW(still), INVALID_FILE_ATTRIBUTES);
  m_pVideo->StopSave();
  EXPECT_FALSE(m_pVideo->IsSaving());

  const std::vector<uint8_t> file = testsupport::ReadWholeFile(path);
  std::string error;
  const auto riff = testsupport::WalkRiff(file, error);
  ASSERT_TRUE(riff.has_value()) << error;
  EXPECT_EQ(riff->listType, "AVI ");
  const testsupport::RiffChunk* movi = riff->Child("movi");
  ASSERT_NE(movi, nullptr);
  EXPECT_GT(movi->All("00dc").size() + movi->All("00db").size(), 0u);
  // Back on the live picture afterwards.
  testsupport::PumpMessages(800);
  EXPECT_FALSE(GetImage().rows.empty());
  ::DeleteFileW(path);
}

}  // namespace
