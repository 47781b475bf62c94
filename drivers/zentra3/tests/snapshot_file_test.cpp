// The snapshot step of the picture stages and the writer of Image.DAT: every snapshot height of
// both windows against a file put together here from the file's layout, written over a longer
// old file, and the request used up when no file can be written.
#include "drivers/usbcamera/snapshot/snapshot_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "drivers/usbcamera/picture/scalers.h"
#include "drivers/zentra3/picture_effects.h"
#include "drivers/zentra3/testsupport/control_fixture.h"
#include "drivers/zentra3/testsupport/test_folder.h"
#include "kernel/file.h"
#include "kernel/registry.h"

namespace zentrax {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::RecordingRegistry;
using kernel::NT_SUCCESS;
using usbcamera::WriteBmpFile;

// Image.DAT as its layout describes it: u16 width, u16 height (little-endian), the pixels, FF D9.
Bytes ImageFile(int width, int height, const Bytes& pixels) {
  // The low byte goes first, so a width of 640 (0x0280) is stored as 80 02. Four header bytes and
  // two closing bytes make the file six bytes longer than its pixels.
  Bytes file = {static_cast<std::uint8_t>(width & 0xFF), static_cast<std::uint8_t>(width >> 8),
                static_cast<std::uint8_t>(height & 0xFF), static_cast<std::uint8_t>(height >> 8)};
  file.insert(file.end(), pixels.begin(), pixels.end());
  file.push_back(0xFF);
  file.push_back(0xD9);
  return file;
}

// The same seed gives the same picture on each run, so a failing case can be repeated. Each byte
// keeps the low eight bits of one draw, and rows follow each other without padding, three bytes to
// a pixel.
Bytes RandomPicture(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  Bytes picture(static_cast<std::size_t>(width) * height * 3);
  for (std::uint8_t& b : picture) b = static_cast<std::uint8_t>(random());
  return picture;
}

class SnapshotFileTest : public ::testing::Test {
 protected:
  // The writer does not make the Resource folder itself, so it has to exist before a snapshot. The
  // stored folder D:\Work is found below the test's own root as D/Work.
  void SetUp() override {
    std::filesystem::create_directories(resource);
    registry.Preset(SettingsKey::Capture, 0, value::WorkingFolder, std::u16string(u"D:\\Work"));
    facts.sensorCode = 8;
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  // A file that cannot be opened gives an empty result rather than an error, so callers compare
  // the size or the whole content.
  Bytes ReadImage() {
    std::ifstream in(resource / "Image.DAT", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // An old snapshot longer than the new one, so that a file not cut to its length shows.
  void PlaceLongOldFile(std::size_t newLength) {
    const Bytes old(newLength + 4096, 0x5A);
    // The stream is a temporary that closes at the end of the statement, so the old file is
    // complete on disk before the writer opens it.
    std::ofstream(resource / "Image.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(old.data()), static_cast<std::streamsize>(old.size()));
  }
  // One finished window picture through the picture stages with a snapshot requested.
  void SnapshotOf(const Bytes& window, int width, int height, std::int32_t snapshotHeight) {
    // The stages are new for each call while the state belongs to the fixture, so the file count
    // goes on rising from one call to the next.
    PictureEffects effects{state, settings, facts};
    effects.StreamStarted(width, height);
    state.snapshotHeight = snapshotHeight;
    state.snapshotRequested = true;
    Bytes yuv(static_cast<std::size_t>(width) * height * 2, 128);
    // OnRgb gets a buffer it may change, so it works on a copy and the caller can still compare
    // against the untouched window.
    Bytes rgb = window;
    effects.OnYuv(yuv.data(), width, height);
    effects.OnRgb(rgb.data(), width, height);
    effects.StreamStopped();
  }

  // The order of these members matters: the drive mapping takes the root and the registry scope
  // takes the registry, so each must be built after what it uses and is destroyed before it.
  std::filesystem::path root = testing::OwnTestFolder("snapshot-file");
  std::filesystem::path resource = root / "D" / "Work" / "Resource";
  kernel::ScopedDosDevicesRoot dos{root};
  RecordingRegistry registry;
  kernel::ScopedRegistry registryScope{registry};
  ControlState state;
  SettingsStore settings;
  CameraFacts facts;
};

TEST_F(SnapshotFileTest, EachSnapshotHeightOfBothWindowsWritesTheScaledPictureOverALongerFile) {
  struct Case {
    int window;                 // window width; its height is 3/4 of it
    std::int32_t requested;     // the snapshot height asked for
    int width, height;          // of the file's picture
  };
  // A height the window does not serve falls back to the window's own size: 700 gives 640 x 480 in
  // the large window and 960 gives 320 x 240 in the small one. The two sets differ, so 240 is a
  // fallback in the large window and a served height in the small one.
  const Case cases[] = {
      {640, 480, 640, 480},   {640, 600, 800, 600},     {640, 960, 1280, 960},   {640, 1024, 1280, 1024},
      {640, 1200, 1600, 1200}, {640, 1920, 2560, 1920}, {640, 2400, 3200, 2400}, {640, 2880, 3840, 2880},
      {640, 3000, 4000, 3000}, {640, 700, 640, 480},    {640, 240, 640, 480},    {320, 120, 160, 120},
      {320, 144, 176, 144},   {320, 240, 320, 240},     {320, 288, 352, 288},    {320, 480, 640, 480},
      {320, 600, 800, 600},   {320, 960, 320, 240},     {320, 100, 320, 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.window) + " window, height " + std::to_string(c.requested));
    const int windowHeight = c.window * 3 / 4;
    const Bytes window = RandomPicture(c.window, windowHeight, static_cast<unsigned>(c.requested));
    Bytes expected(static_cast<std::size_t>(c.width) * c.height * 3);
    // At the window's own size the picture must reach the file unscaled, byte for byte.
    if (c.width == c.window) {
      expected = window;
    } else {
      // The expected pixels come from the scaler itself, so this test checks which size is chosen
      // and what is written, not the scaling arithmetic.
      ASSERT_EQ(usbcamera::picture::ScaleWindow(usbcamera::CameraFamily::Zentra3, window.data(), c.window, windowHeight, expected, c.width, c.height),
                expected.size());
    }
    PlaceLongOldFile(expected.size() + 6);
    // The state lives through all cases, so the count is compared with its value before this one.
    const std::uint32_t filesBefore = state.snapshotFiles;
    SnapshotOf(window, c.window, windowHeight, c.requested);
    EXPECT_FALSE(state.snapshotRequested);
    EXPECT_EQ(state.snapshotFiles, filesBefore + 1);
    // A height the window does not serve is kept as the one it was taken at.
    EXPECT_EQ(state.snapshotHeight, c.height);
    const Bytes file = ReadImage();
    ASSERT_EQ(file.size(), expected.size() + 6);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both vectors, which reach
    // 36,000,000 pixel bytes at 4000 x 3000.
    EXPECT_TRUE(file == ImageFile(c.width, c.height, expected));
  }
}

TEST_F(SnapshotFileTest, NoSnapshotIsTakenWithoutARequestAndOneRequestTakesOne) {
  const Bytes window = RandomPicture(320, 240, 7);
  state.snapshotRequested = false;
  PictureEffects effects{state, settings, facts};
  effects.StreamStarted(320, 240);
  Bytes rgb = window;
  Bytes yuv(320 * 240 * 2, 128);
  effects.OnYuv(yuv.data(), 320, 240);
  effects.OnRgb(rgb.data(), 320, 240);
  EXPECT_FALSE(std::filesystem::exists(resource / "Image.DAT"));
  state.snapshotRequested = true;
  // Three frames follow a single request. The first one must clear it, or the count checked below
  // would be 3.
  for (int frame = 0; frame < 3; ++frame) {
    rgb = window;
    effects.OnYuv(yuv.data(), 320, 240);
    effects.OnRgb(rgb.data(), 320, 240);
  }
  effects.StreamStopped();
  EXPECT_EQ(state.snapshotFiles, 1u);
  EXPECT_TRUE(ReadImage() == ImageFile(320, 240, window));
}

TEST_F(SnapshotFileTest, AMissingResourceFolderWritesNothingAndUsesTheRequestUp) {
  std::filesystem::remove_all(resource);
  // Height 600 would give an 800 x 600 file here. Clearing the request despite the failure means
  // later frames do not try again.
  SnapshotOf(RandomPicture(640, 480, 3), 640, 480, 600);
  EXPECT_FALSE(state.snapshotRequested);
  EXPECT_EQ(state.snapshotFiles, 0u);
  EXPECT_FALSE(std::filesystem::exists(resource));
}

TEST_F(SnapshotFileTest, WriterTakesTheWidthFromTheHeightAndRefusesAPictureItWouldTear) {
  struct Case {
    std::int32_t height, outputWidth;
    std::size_t pixelBytes;
    bool written;
    int width;
  };
  // A known height decides the width, so 144 gives 176 although the output width says 999. Zero
  // rows need zero bytes, so comparing the pixel count alone would not refuse height 0.
  const Case cases[] = {
      {144, 999, 176 * 144 * 3, true, 176},
      {1024, 640, 1280 * 1024 * 3, true, 1280},
      {100, 200, 200 * 100 * 3, true, 200},         // no snapshot size: the output width
      {480, 640, 640 * 480 * 3 - 1, false, 0},      // fewer pixels than the header tells
      {0, 640, 0, false, 0},
      {70000, 640, 640 * 3, false, 0},              // does not fit the 16-bit header
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("height " + std::to_string(c.height));
    // The previous case may have left a file, which would hide a refusal that still wrote or a
    // write that did nothing.
    std::filesystem::remove(resource / "Image.DAT");
    // The pixels are made as one long row, because the writer sees only a run of bytes. The
    // division rounds down: 921,599 bytes become 307,199 pixels or 921,597 bytes, still short of
    // the 921,600 needed.
    const Bytes pixels = RandomPicture(static_cast<int>(c.pixelBytes / 3), 1, static_cast<unsigned>(c.height));
    const kernel::NTSTATUS status = WriteBmpFile(settings.ResourceFilePath(kSnapshotFile), pixels, c.height, c.outputWidth);
    EXPECT_EQ(NT_SUCCESS(status), c.written);
    if (c.written) {
      EXPECT_TRUE(ReadImage() == ImageFile(c.width, c.height, pixels));
    } else {
      EXPECT_FALSE(std::filesystem::exists(resource / "Image.DAT"));
    }
  }
}

TEST_F(SnapshotFileTest, TheWorkingFolderIsReadAtEachWrite) {
  const Bytes pixels = RandomPicture(160, 120, 5);
  std::filesystem::create_directories(root / "E" / "Other" / "Resource");
  // The settings object already exists when the folder changes, so a path remembered from earlier
  // would send the file to D and fail both checks below.
  registry.Preset(SettingsKey::Capture, 0, value::WorkingFolder, std::u16string(u"E:\\Other"));
  ASSERT_TRUE(NT_SUCCESS(WriteBmpFile(settings.ResourceFilePath(kSnapshotFile), pixels, 120, 320)));
  EXPECT_FALSE(std::filesystem::exists(resource / "Image.DAT"));
  std::ifstream in(root / "E" / "Other" / "Resource" / "Image.DAT", std::ios::binary);
  EXPECT_TRUE(Bytes(std::istreambuf_iterator<char>(in), {}) == ImageFile(160, 120, pixels));
}

}  // namespace
}  // namespace zentrax
