// The road from an accepted camera frame to the picture of each of the camera's ten formats: the
// frame decoded with its own tables, the family's picture operations, the conversion, the
// snapshot step and the family's scalers, against the same units put together here.
#include "drivers/zentra5/picture/picture_road.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "drivers/usbcamera/picture/scalers.h"
#include "drivers/zentra5/picture/frame_decoder.h"
#include "drivers/zentra5/picture/jfif_conversion.h"
#include "drivers/zentra5/picture/tests/camera_frames.h"
#include "kernel/file.h"
#include "kernel/pool.h"
#include "kernel/registry.h"

namespace zentra5::picture {
namespace {

using Bytes = std::vector<std::uint8_t>;
using usbcamera::CameraFamily;
using testing::CameraFrame;
using testing::DcOnlyScan;
using testing::Filled;

// Three bytes a pixel with no padding between rows. The width is widened before the multiplication
// so that the whole product is formed in size_t; 640 x 480 gives 921,600.
std::size_t RgbBytes(PictureSize size) { return static_cast<std::size_t>(size.width) * size.height * 3; }

// A frame of the window whose blocks vary in luminance and colour from block to block.
Bytes PatternFrame(int window, int seed) {
  // Blocks 0 and 1 of each unit get values from -100 to 100, the later blocks from -60 to 60. With
  // seed 1, unit 1 and block 0 give 39 % 201 - 100 = -61. The seed also changes the step from unit
  // to unit, so frames with different seeds differ in more than a constant offset.
  return CameraFrame(Filled(8), Filled(8), DcOnlyScan(window, window * 3 / 4, [seed](int mcu, int block) {
                       const int spread = block < 2 ? 201 : 121;
                       return (mcu * (37 + seed) + block * 53 + seed) % spread - spread / 2;
                     }));
}

// The window's RGB picture as the units make it from the frame: decoded, converted.
Bytes WindowPicture(const Bytes& frame, int window) {
  // Both windows are 4:3: 640 gives 480 rows and 320 gives 240.
  const int height = window * 3 / 4;
  // The decoder and the tables are made anew on each call, so the expected picture owes nothing to
  // an earlier frame or to the state of the road under test.
  usbcamera::jpeg::JpegDecoder decoder = MakeFrameDecoder();
  EXPECT_TRUE(decoder.SetFrameInformation(window, height));
  CameraQuantTables tables;
  Bytes planes(decoder.OutputSize());
  // EXPECT is used here because the ASSERT macros return without a value and do not compile in a
  // function that returns one. A failed decode is recorded, and the caller still gets a buffer of
  // full size.
  EXPECT_EQ(DecodeCameraFrame(decoder, tables, frame, planes), usbcamera::jpeg::DecodeResult::kOk);
  Bytes rgb(RgbBytes({window, height}));
  ConvertToRgb24(planes.data(), window, height, rgb.data());
  return rgb;
}

// Gives the picture expected at size `to`. When the width is the window's own, the picture is
// returned as it is and no scaler runs; otherwise the scaler must report that it filled the whole
// buffer.
Bytes Scaled(CameraFamily family, const Bytes& rgb, int window, PictureSize to) {
  if (to.width == window) return rgb;
  Bytes out(RgbBytes(to));
  EXPECT_EQ(usbcamera::picture::ScaleWindow(family, rgb.data(), window, window * 3 / 4, out, to.width, to.height),
            out.size());
  return out;
}

Bytes ReadFile(const std::filesystem::path& path) {
  // A file that cannot be opened reads as an empty vector, so a missing snapshot shows up as a
  // failed comparison and not as an exception.
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Gives each test its own folder tree, registry, control state and road. The members are built in
// the order they are declared, and that order matters: the DOS root needs `root`, the registry
// scope needs the registry, and the road is bound to `state` and `settings`.
class PictureRoadTest : public ::testing::Test {
 protected:
  PictureRoadTest() {
    // By the time this body runs all members exist, so the registry value goes into the in-memory
    // registry. D:\work corresponds to root/D/work on the host, where the Resource folder is
    // created together with its parents.
    std::filesystem::create_directories(resource);
    kernel::WriteRegistryString(KeyPath(Key::Capture), value::WorkingFolder, u"D:\\work");
  }
  // The body of the destructor runs before the members are destroyed, so the tree is deleted while
  // the DOS root and the registry scope are still in place.
  ~PictureRoadTest() override { std::filesystem::remove_all(root); }

  // Stream start for the format, one frame decoded and rendered into an output of the format's
  // sample size; answers the bytes delivered.
  std::size_t Deliver(PictureSize format, const Bytes& frame, Bytes& output) {
    // The filler value makes bytes that the road leaves unwritten stand out in the comparison.
    // Since assign also sets the size, callers may pass an empty or a used buffer.
    output.assign(RgbBytes(format), 0xEE);
    if (!road.Decode(frame)) return 0;
    return road.Render(output);
  }
  // Formats narrower than 640 come from the 320 window, even when they are wider than it: 352 x
  // 288 is enlarged from 320, while 800 x 600 is enlarged from 640.
  static int WindowOf(PictureSize format) { return format.width < 640 ? 320 : 640; }

  // The random suffix keeps runs at the same time from sharing a folder.
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("zentra5-road-" + std::to_string(std::random_device{}()));
  std::filesystem::path resource = root / "D" / "work" / "Resource";
  kernel::ScopedDosDevicesRoot dos{root};
  std::unique_ptr<kernel::RegistryBackend> registry = kernel::MakeInMemoryRegistry();
  kernel::ScopedRegistry registryScope{*registry};
  ControlState state;
  Settings settings;
  PictureRoad road{state, settings};
};

TEST_F(PictureRoadTest, EachOfTheTenFormatsGetsTheWindowPictureScaledByTheFamilysRules) {
  struct Format {
    PictureSize size;
    std::size_t delivered;
  };
  // The byte counts are written out and not computed with RgbBytes, which sizes both the output
  // and the expected picture; a mistake there would otherwise cancel itself out. For example, 352
  // x 288 x 3 is 304,128.
  const Format formats[] = {
      {{640, 480}, 921'600},    {{320, 240}, 230'400},     {{800, 600}, 1'440'000},   {{1280, 1024}, 3'932'160},
      {{1600, 1200}, 5'760'000}, {{2560, 1920}, 14'745'600}, {{3200, 2400}, 23'040'000}, {{352, 288}, 304'128},
      {{176, 144}, 76'032},     {{160, 120}, 57'600},
  };
  for (const Format& f : formats) {
    SCOPED_TRACE(std::to_string(f.size.width) + " x " + std::to_string(f.size.height));
    const int window = WindowOf(f.size);
    road.StreamStarted(window, f.size);
    // The format's width is the seed, so each format gets its own pattern and a picture left over
    // from the previous round would not match.
    const Bytes frame = PatternFrame(window, f.size.width);
    Bytes output;
    ASSERT_EQ(Deliver(f.size, frame, output), f.delivered);
    const Bytes expected = Scaled(CameraFamily::Zentra5, WindowPicture(frame, window), window, f.size);
    ASSERT_EQ(expected.size(), f.delivered);
    EXPECT_TRUE(output == expected);
    road.StreamStopped();
  }
}

TEST_F(PictureRoadTest, The800By600StreamIsWidenedByHalfMeansNotByTheOtherFamilysWeights) {
  const PictureSize format{800, 600};
  road.StreamStarted(640, format);
  const Bytes frame = PatternFrame(640, 3);
  Bytes output;
  ASSERT_EQ(Deliver(format, frame, output), RgbBytes(format));
  const Bytes window = WindowPicture(frame, 640);
  EXPECT_TRUE(output == Scaled(CameraFamily::Zentra5, window, 640, format));
  // This proves that the pattern tells the two families apart. If both scalers gave the same bytes
  // for it, the check above would pass whichever one the road used.
  EXPECT_FALSE(output == Scaled(CameraFamily::Zentra3, window, 640, format));
}

TEST_F(PictureRoadTest, NothingIsDeliveredWithoutADecodedPictureOrRoomForIt) {
  const PictureSize format{640, 480};
  const Bytes frame = PatternFrame(640, 1);
  Bytes output(RgbBytes(format));
  // Before any stream, and after a stream stopped, no frame decodes.
  EXPECT_FALSE(road.Decode(frame));
  EXPECT_EQ(road.Render(output), 0u);
  road.StreamStarted(640, format);
  EXPECT_EQ(road.Render(output), 0u);  // nothing decoded yet
  Bytes spoilt = frame;
  // A luminance table id other than 0 makes the tables refuse the frame, so the decode fails
  // before any picture exists.
  spoilt[kLuminanceIdAt] = 0x01;
  EXPECT_FALSE(road.Decode(spoilt));
  EXPECT_EQ(road.Render(output), 0u);
  ASSERT_TRUE(road.Decode(frame));
  // One byte short of the picture is already too little: the road answers 0 and does not deliver a
  // part.
  Bytes small(RgbBytes(format) - 1);
  EXPECT_EQ(road.Render(small), 0u);
  // The frame is decoded again so that the successful render does not depend on what the refused
  // one left behind.
  ASSERT_TRUE(road.Decode(frame));
  EXPECT_EQ(road.Render(output), output.size());
  road.StreamStopped();
  EXPECT_FALSE(road.Decode(frame));
  EXPECT_EQ(road.Render(output), 0u);
}

TEST_F(PictureRoadTest, WithoutMemoryForTheDecodeBufferNoFrameDecodes) {
  {
    // The allocation failure covers the stream start alone. The decode below runs after it is
    // lifted and must still fail, which shows that the buffer is obtained at stream start and not
    // fetched later.
    kernel::ScopedPoolFailure fail(kernel::PoolTag("Z5pr"), 0, -1);
    road.StreamStarted(320, {320, 240});
  }
  EXPECT_FALSE(road.Decode(PatternFrame(320, 1)));
}

TEST_F(PictureRoadTest, FlipsAndEffectsFollowTheSettingsAsTheyAre) {
  const PictureSize format{320, 240};
  road.StreamStarted(320, format);
  const Bytes frame = PatternFrame(320, 5);
  const Bytes plain = WindowPicture(frame, 320);
  // Addresses a pixel in a picture 320 wide: x 1 in row 1 starts at byte (320 + 1) * 3 = 963.
  const auto pixel = [](const Bytes& rgb, int x, int row) { return &rgb[(static_cast<std::size_t>(row) * 320 + x) * 3]; };

  struct Case {
    const char* what;
    bool flipH, flipV;
    int effect;
    std::function<Bytes()> expected;
  };
  // Each expected picture is computed from `plain`, which was made without the road. Flipping both
  // ways takes pixel (0, 0) from (319, 239). Blue is the first byte of each pixel, so effect 7
  // keeps every third byte, starting at 0.
  const Case cases[] = {
      {"flip H mirrors every row", true, false, 0,
       [&] {
         Bytes out(plain.size());
         for (int row = 0; row < 240; ++row) {
           for (int x = 0; x < 320; ++x) std::copy_n(pixel(plain, 319 - x, row), 3, &out[(row * 320 + x) * 3]);
         }
         return out;
       }},
      {"flip H and V turn the picture", true, true, 0,
       [&] {
         Bytes out(plain.size());
         for (int row = 0; row < 240; ++row) {
           for (int x = 0; x < 320; ++x) std::copy_n(pixel(plain, 319 - x, 239 - row), 3, &out[(row * 320 + x) * 3]);
         }
         return out;
       }},
      {"effect 7 keeps blue alone", false, false, 7,
       [&] {
         Bytes out(plain.size(), 0);
         for (std::size_t i = 0; i < out.size(); i += 3) out[i] = plain[i];
         return out;
       }},
      {"effect 12 changes nothing", false, false, 12, [&] { return plain; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // All three fields are set for each case, so nothing carries over from the one before. The
      // stream is not restarted, so the changes must take effect on the next frame. The lock is
      // released before that frame is delivered.
      kernel::SpinLockGuard hold(state.pictureLock);
      state.flipH = c.flipH;
      state.flipV = c.flipV;
      state.effect = c.effect;
    }
    Bytes output;
    ASSERT_EQ(Deliver(format, frame, output), RgbBytes(format));
    EXPECT_TRUE(output == c.expected());
  }
}

TEST_F(PictureRoadTest, ASnapshotIsTheFinishedWindowPictureAtAHeightTheWindowServes) {
  struct Case {
    PictureSize format;
    std::int32_t requested;
    PictureSize file;
  };
  // The requested height alone selects the file's size, while the stream's format only decides
  // which window it is scaled from. Height 600 gives 800 x 600 from either window; 700 is not
  // served, so the file falls back to 640 x 480.
  const Case cases[] = {
      {{800, 600}, 700, {640, 480}},      // any other height: the window's own
      {{640, 480}, 3000, {4000, 3000}},   // snapshots only
      {{640, 480}, 600, {800, 600}},      // the family's 640 -> 800
      {{176, 144}, 600, {800, 600}},      // the family's 320 -> 800
      {{352, 288}, 120, {160, 120}},
      {{160, 120}, 240, {320, 240}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.format.width) + " stream, height " + std::to_string(c.requested));
    const int window = WindowOf(c.format);
    road.StreamStarted(window, c.format);
    const Bytes frame = PatternFrame(window, c.requested);
    state.snapshotHeight = c.requested;
    state.snapshotRequested = true;
    const std::uint32_t files = state.fileCounter;
    Bytes output;
    ASSERT_GT(Deliver(c.format, frame, output), 0u);
    EXPECT_FALSE(state.snapshotRequested);
    // The road writes the height it really used back into the state: a request for 700 reads 480
    // afterwards.
    EXPECT_EQ(state.snapshotHeight, c.file.height);
    EXPECT_EQ(state.fileCounter, files + 1);
    // The snapshot is scaled from the window picture and not from the delivered output, so an 800
    // x 600 stream can still yield a 640 x 480 file.
    const Bytes pixels = Scaled(CameraFamily::Zentra5, WindowPicture(frame, window), window, c.file);
    // The file starts with width and height as 16-bit values, low byte first: 640 x 480 gives 80
    // 02 E0 01. The pixels follow, and FF D9 closes it.
    Bytes expected = {static_cast<std::uint8_t>(c.file.width), static_cast<std::uint8_t>(c.file.width >> 8),
                      static_cast<std::uint8_t>(c.file.height), static_cast<std::uint8_t>(c.file.height >> 8)};
    expected.insert(expected.end(), pixels.begin(), pixels.end());
    expected.insert(expected.end(), {0xFF, 0xD9});
    EXPECT_TRUE(ReadFile(resource / "Image.DAT") == expected);
    // One request, one file.
    std::filesystem::remove(resource / "Image.DAT");
    // The old file was removed first, so a file found after this second frame could only come from
    // a request that was not cleared.
    ASSERT_GT(Deliver(c.format, frame, output), 0u);
    EXPECT_FALSE(std::filesystem::exists(resource / "Image.DAT"));
    road.StreamStopped();
  }
}

TEST_F(PictureRoadTest, AMissingIndicatorFileTurnsTheIndicatorOffAndThePhotoFrameStays) {
  // Photo frame 4: opaque red everywhere, blended 8/10 over the picture.
  Bytes photo(640 * 480 * 4);
  for (std::size_t i = 0; i < photo.size(); i += 4) photo[i + 2] = 250, photo[i + 3] = 1;
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the photo frame is loaded.
  std::ofstream(resource / "frame4.DAT", std::ios::binary)
      .write(reinterpret_cast<const char*>(photo.data()), static_cast<std::streamsize>(photo.size()));
  {
    kernel::SpinLockGuard hold(state.pictureLock);
    state.photoFrame = 4;
  }
  road.LoadPhotoFrame(4);
  road.SetZoomIndicator(3);  // frame13.DAT is missing
  EXPECT_EQ(road.Operations().ZoomIndicatorStep(), 0);
  EXPECT_EQ(state.PictureCopy().photoFrame, 4);

  const PictureSize format{640, 480};
  road.StreamStarted(640, format);
  const Bytes frame = PatternFrame(640, 9);
  const Bytes plain = WindowPicture(frame, 640);
  Bytes output;
  ASSERT_EQ(Deliver(format, frame, output), RgbBytes(format));
  // With a picture value of 100, blue becomes 100 * 2 / 10 = 20 and red (250 * 8 + 100 * 2) / 10 =
  // 220.
  for (std::size_t i = 0; i < output.size(); i += 3) {
    ASSERT_EQ(output[i], plain[i] * 2 / 10) << i;
    ASSERT_EQ(output[i + 2], (250 * 8 + plain[i + 2] * 2) / 10) << i;
  }

  // A photo frame whose file is missing switches itself off.
  {
    kernel::SpinLockGuard hold(state.pictureLock);
    state.photoFrame = 6;
  }
  road.LoadPhotoFrame(6);
  EXPECT_EQ(state.PictureCopy().photoFrame, 0);
  // The stream is still the one started above, so the earlier red photo must be gone from the very
  // next frame.
  ASSERT_EQ(Deliver(format, frame, output), RgbBytes(format));
  EXPECT_TRUE(output == plain);
}

}  // namespace
}  // namespace zentra5::picture
