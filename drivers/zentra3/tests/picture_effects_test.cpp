// The camera's picture stages under its controls: one copy of the controls and overlays per
// frame, overlay files read into their own buffers, and a file that cannot be read switching
// off only its overlay.
#include "drivers/zentra3/picture_effects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drivers/zentra3/testsupport/control_fixture.h"
#include "drivers/zentra3/testsupport/test_folder.h"
#include "kernel/file.h"
#include "kernel/pool.h"
#include "kernel/registry.h"

namespace zentrax {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::RecordingRegistry;

constexpr int kW = 320, kH = 240;

class PictureEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root / "D" / "Work" / "Resource");
    registry.Preset(SettingsKey::Capture, 0, value::WorkingFolder, std::u16string(u"D:\\Work"));
    facts.sensorCode = 8;
    effects.StreamStarted(kW, kH);
  }
  void TearDown() override {
    effects.StreamStopped();
    std::filesystem::remove_all(root);
  }

  void WriteFile(int number, const Bytes& bytes) {
    std::ofstream(root / "D" / "Work" / "Resource" / ("frame" + std::to_string(number) + ".DAT"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // A whole photo frame of one opaque colour.
  static Bytes OpaqueFrame(std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    Bytes f(640 * 480 * 4);
    for (std::size_t i = 0; i < f.size(); i += 4) f[i] = b, f[i + 1] = g, f[i + 2] = r, f[i + 3] = 1;
    return f;
  }
  void SetPhotoFrame(int index) {
    {
      kernel::SpinLockGuard hold(state.pictureLock);
      state.photoFrame = index;
    }
    effects.LoadPhotoFrame(index);
  }
  // One frame of a grey picture through both stages.
  Bytes Frame(std::uint8_t grey = 90) {
    Bytes yuv(kW * kH * 2, 128);
    std::fill(yuv.begin(), yuv.begin() + kW * kH, grey);
    Bytes rgb(kW * kH * 3, grey);
    effects.OnYuv(yuv.data(), kW, kH);
    effects.OnRgb(rgb.data(), kW, kH);
    return rgb;
  }
  static Bytes Pixel(const Bytes& rgb, int x, int storedRow) {
    const std::size_t at = (static_cast<std::size_t>(storedRow) * kW + x) * 3;
    return Bytes(rgb.begin() + at, rgb.begin() + at + 3);
  }

  std::filesystem::path root = testing::OwnTestFolder("picture-effects");
  kernel::ScopedDosDevicesRoot dos{root};
  RecordingRegistry registry;
  kernel::ScopedRegistry registryScope{registry};
  ControlState state;
  SettingsStore settings;
  CameraFacts facts;
  PictureEffects effects{state, settings, facts};
};

TEST_F(PictureEffectsTest, MissingIndicatorFileTurnsTheIndicatorOffAndLeavesThePhotoFrame) {
  WriteFile(2, OpaqueFrame(0, 0, 200));
  SetPhotoFrame(2);
  effects.SetZoomIndicatorStep(3);  // frame13.DAT is missing
  EXPECT_EQ(effects.ZoomIndicatorStep(), 0);
  EXPECT_EQ(state.photoFrame, 2);
  const Bytes picture = Frame();
  EXPECT_EQ(Pixel(picture, 0, kH - 3), (Bytes{0, 0, 200}));  // where the indicator would be
}

TEST_F(PictureEffectsTest, MissingPhotoFrameFileSwitchesTheFrameOff) {
  SetPhotoFrame(5);
  EXPECT_EQ(state.photoFrame, 0);
  EXPECT_EQ(Pixel(Frame(), 10, 10), (Bytes{90, 90, 90}));
}

TEST_F(PictureEffectsTest, FrameSevenAndIndicatorOneShareAFileEachInItsOwnBuffer) {
  // An indicator file: 9,216 bytes of blue. Read as a photo frame it fills the first 2,304
  // pixels (stored rows 0..3 of the frame); the rest is transparent, not the frame before it.
  Bytes blue(64 * 48 * 3, 0);
  for (std::size_t i = 0; i < blue.size(); i += 3) blue[i] = 250;
  WriteFile(7, blue);
  WriteFile(2, OpaqueFrame(0, 0, 200));
  SetPhotoFrame(2);
  SetPhotoFrame(7);
  effects.SetZoomIndicatorStep(1);
  EXPECT_EQ(state.photoFrame, 7);
  EXPECT_EQ(effects.ZoomIndicatorStep(), 1);
  const Bytes picture = Frame();
  EXPECT_EQ(Pixel(picture, 100, 100), (Bytes{90, 90, 90}));  // beyond the short read
  EXPECT_EQ(Pixel(picture, 0, kH - 3), (Bytes{250, 0, 0}));  // the indicator, top left
  EXPECT_EQ(Pixel(picture, 100, kH - 3), (Bytes{90, 90, 90}));
}

TEST_F(PictureEffectsTest, AFrameKeepsTheControlsAndOverlaysItTookAtItsStart) {
  WriteFile(3, OpaqueFrame(1, 2, 3));
  WriteFile(4, OpaqueFrame(100, 100, 100));
  SetPhotoFrame(3);
  Bytes yuv(kW * kH * 2, 128), rgb(kW * kH * 3, 90);
  std::fill(yuv.begin(), yuv.begin() + kW * kH, 90);
  effects.OnYuv(yuv.data(), kW, kH);
  // Mid-frame: another effect, zoom and frame; the frame file before is freed by the swap.
  {
    kernel::SpinLockGuard hold(state.pictureLock);
    state.effect = 7;
    state.zoomMarginH = 36;
    state.zoomMarginV = 30;
  }
  SetPhotoFrame(4);
  effects.OnRgb(rgb.data(), kW, kH);
  EXPECT_EQ(Pixel(rgb, 5, 5), (Bytes{1, 2, 3}));
  // The next frame takes the new state: frame 4 blended over the blue-only picture.
  const Bytes next = Frame();
  EXPECT_EQ(Pixel(next, 5, 5), (Bytes{(100 * 8 + 90 * 2) / 10, 80, 80}));
}

TEST_F(PictureEffectsTest, ReloadLoadsTheOverlaysInUseAgain) {
  WriteFile(6, OpaqueFrame(9, 9, 9));
  {
    kernel::SpinLockGuard hold(state.pictureLock);
    state.photoFrame = 6;
  }
  Bytes indicator(64 * 48 * 3, 0xFF);
  indicator[0] = 33;
  WriteFile(8, indicator);
  effects.ReloadOverlays();
  EXPECT_EQ(Pixel(Frame(), 1, 1), (Bytes{9, 9, 9}));
  effects.SetZoomIndicatorStep(2);
  std::filesystem::remove(root / "D" / "Work" / "Resource" / "frame8.DAT");
  effects.ReloadOverlays();  // the indicator's file went away
  EXPECT_EQ(effects.ZoomIndicatorStep(), 0);
  EXPECT_EQ(state.photoFrame, 6);
}

TEST_F(PictureEffectsTest, ZoomFollowsTheAutomaticFlagAndFaceTrackingReplacesIt) {
  {
    kernel::SpinLockGuard hold(state.pictureLock);
    state.zoomMarginH = 36;
    state.zoomMarginV = 30;
  }
  // A picture whose blue names the column: the zoom shows column 16 at the left edge.
  const auto run = [&] {
    Bytes yuv(kW * kH * 2, 128), rgb(kW * kH * 3, 0);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) rgb[(y * kW + x) * 3] = static_cast<std::uint8_t>(x);
    }
    effects.OnYuv(yuv.data(), kW, kH);
    effects.OnRgb(rgb.data(), kW, kH);
    return rgb[0];
  };
  EXPECT_EQ(run(), 16);
  {
    kernel::SpinLockGuard hold(state.pictureLock);
    state.autoZoom = true;
  }
  EXPECT_EQ(run(), 0);
  {
    kernel::SpinLockGuard hold(state.pictureLock);
    state.autoZoom = false;
    state.faceTracking = 1;
  }
  EXPECT_EQ(run(), 0);  // no face: the tracker stays out
  EXPECT_EQ(effects.Tracker().Countdown(), 100);  // band 1
  state.exposureBand = 13;
  while (effects.Tracker().Countdown() > 0) run();
  run();
  EXPECT_EQ(effects.Tracker().Countdown(), 20);  // the band in use paces the detection
  // Without the zoom's work buffer the zoom is skipped.
  effects.StreamStopped();
  {
    kernel::ScopedPoolFailure noBuffers(kernel::PoolTag("ZEff"), 0, -1);
    effects.StreamStarted(kW, kH);
  }
  {
    kernel::SpinLockGuard hold(state.pictureLock);
    state.faceTracking = 0;
  }
  EXPECT_EQ(run(), 0);
}

}  // namespace
}  // namespace zentrax
