// Times the picture stages of the frame road per frame on the simulated camera's scene, on one
// core: each scaler, each effect, the flips, the digital zoom, face tracking and both overlays.
// Not a test: numbers to watch beside the decode benchmark's.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "drivers/usbcamera/picture/digital_zoom.h"
#include "drivers/usbcamera/picture/face_tracking.h"
#include "drivers/usbcamera/picture/overlays.h"
#include "drivers/usbcamera/picture/rgb_effects.h"
#include "drivers/usbcamera/picture/scalers.h"
#include "drivers/usbcamera/picture/yuv_effects.h"
#include "drivers/zentra3/road/colour_conversion.h"
#include "sim/zentra3/frames/scene.h"

namespace {

using namespace usbcamera::picture;
using namespace zentra3::road;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr double kSecondsPerMeasure = 0.4;

// Milliseconds per run of `stage`, each run after `prepare` (whose time is not counted).
double MillisecondsPerFrame(const std::function<void()>& prepare, const std::function<void()>& stage) {
  // The first run is left out of the sum, so first-use costs such as cold caches do not count.
  prepare();
  stage();  // warm up
  int runs = 0;
  Clock::duration spent{};
  // The deadline is wall time and includes the preparations, so a costly prepare leaves room for
  // fewer timed runs.
  const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(kSecondsPerMeasure));
  // At least three runs count, even past the deadline. With a stage of 300 ms and a negligible
  // prepare, runs start at 0 and 300 ms; at 600 ms the time is over, but a third run still follows
  // and the sum is divided by 3.
  while (Clock::now() < end || runs < 3) {
    prepare();
    const Clock::time_point start = Clock::now();
    stage();
    spent += Clock::now() - start;
    ++runs;
  }
  return std::chrono::duration<double, std::milli>(spent).count() / runs;
}

void Print(const char* what, double ms) { std::printf("  %-38s %8.3f ms per frame\n", what, ms); }

// One picture in the two forms the stages work on. The copies in main are refreshed from it, so it
// must stay unchanged while stages are timed.
struct Window {
  int width, height;
  Bytes yuv;  // planar 4:2:2
  Bytes rgb;  // bottom row first
};

Window SceneWindow(int width, int height) {
  const sim::zentra3::StageMicrometerScene scene(width, height);
  const sim::zentra3::YuvPicture picture = scene.Render(0);
  Window w{width, height, Bytes(static_cast<std::size_t>(width) * height * 2), Bytes(static_cast<std::size_t>(width) * height * 3)};
  // The planes lie one after the other, each chroma plane half the size of the luma. For 640 x
  // 480, Y takes 307200 bytes, U starts at 307200 and V at 460800, and the end is at 614400, which
  // is width * height * 2.
  const std::size_t luma = static_cast<std::size_t>(width) * height;
  std::memcpy(w.yuv.data(), picture.Y(), luma);
  std::memcpy(w.yuv.data() + luma, picture.U(), luma / 2);
  std::memcpy(w.yuv.data() + luma + luma / 2, picture.V(), luma / 2);
  // Made from the planes just copied, with the neutral tables, so both forms show the same scene.
  ConvertYuv422ToRgb24(w.yuv.data(), width, height, NeutralColourTables(), w.rgb.data());
  return w;
}

}  // namespace

int main() {
  const Window vga = SceneWindow(640, 480);
  const Window qvga = SceneWindow(320, 240);

  std::printf("scalers (in place, the copy of the source into the buffer not counted):\n");
  struct Scaler {
    const char* name;
    // A reference, not a copy: the windows in main must outlive the table.
    const Window& window;
    int width, height;
  };
  // The names are only labels for the printout; ScaleWindow is given the sizes, so a new entry
  // needs both to agree.
  const Scaler scalers[] = {
      {"Scaling_640_to_800", vga, 800, 600},         {"Scaling_640_to_1280", vga, 1280, 960},
      {"Scaling_640_to_1280_1024", vga, 1280, 1024}, {"Scaling_640_to_1600", vga, 1600, 1200},
      {"Scaling_640_to_2560", vga, 2560, 1920},      {"Scaling_640_to_3200", vga, 3200, 2400},
      {"Scaling_640_to_3840", vga, 3840, 2880},      {"Scaling_640_to_4000", vga, 4000, 3000},
      {"Scaling_320_to_800", qvga, 800, 600},        {"Scaling_320_to_640", qvga, 640, 480},
      {"Scaling_320_to_352", qvga, 352, 288},        {"Scaling_320_to_176", qvga, 176, 144},
      {"Scaling_320_to_160", qvga, 160, 120},
  };
  for (const Scaler& s : scalers) {
    Bytes output(static_cast<std::size_t>(s.width) * s.height * 3);
    // Enlargements run in place, with the source at the start of the output buffer. A reduction
    // cannot: 176 x 144 needs 76032 bytes, while the 320 x 240 source has 230400, so it reads
    // straight from the window.
    const bool reduction = s.width < s.window.width;
    const double ms = MillisecondsPerFrame(
        [&] {
          // Needed before each run, because the run before has overwritten the source with its own
          // result.
          if (!reduction) std::memcpy(output.data(), s.window.rgb.data(), s.window.rgb.size());
        },
        [&] {
          const std::uint8_t* source = reduction ? s.window.rgb.data() : output.data();
          // A return of 0 means that nothing was scaled. The time is printed all the same, so a
          // figure counts only when this message is absent.
          if (ScaleWindow(usbcamera::CameraFamily::Zentra3, source, s.window.width, s.window.height, output, s.width, s.height) == 0) {
            std::fprintf(stderr, "benchmark: %s did not run\n", s.name);
          }
        });
    Print(s.name, ms);
  }

  for (const Window* w : {&vga, &qvga}) {
    std::printf("stages on the %d x %d window:\n", w->width, w->height);
    Bytes yuv = w->yuv, rgb = w->rgb, luma(static_cast<std::size_t>(w->width) * w->height);
    // The work buffers are allocated once per window, outside the timed calls, so allocating them
    // does not show in the figures.
    Bytes work(w->rgb.size()), zoomWork(ZoomWorkBytes(w->width, w->height));
    // The stages change the picture in place; without a fresh copy each run would work on the
    // result of the one before.
    const auto freshYuv = [&] { std::memcpy(yuv.data(), w->yuv.data(), yuv.size()); };
    const auto freshRgb = [&] { std::memcpy(rgb.data(), w->rgb.data(), rgb.size()); };
    // Effects are numbered from 1, so the empty entry at index 0 lets the effect number index the
    // names directly.
    const char* yuvNames[] = {"", "effect 1 (negative luminance)", "effect 2 (grey relief)",
                              "effect 3 (colour relief)", "effect 4 (black and white)"};
    for (int effect = 1; effect <= 4; ++effect) {
      Print(yuvNames[effect],
            MillisecondsPerFrame(freshYuv, [&] { ApplyYuvEffect(yuv.data(), w->width, w->height, effect, luma); }));
    }
    Print("flips H", MillisecondsPerFrame(freshYuv, [&] { ApplyFlips(yuv.data(), w->width, w->height, {true, false}); }));
    Print("flips V", MillisecondsPerFrame(freshYuv, [&] { ApplyFlips(yuv.data(), w->width, w->height, {false, true}); }));
    Print("flips H and V", MillisecondsPerFrame(freshYuv, [&] { ApplyFlips(yuv.data(), w->width, w->height, {true, true}); }));
    const char* rgbNames[] = {"effect 5 (edges)", "effect 6 (tint)", "effect 7 (blue)", "effect 8 (green)",
                              "effect 9 (red)"};
    // These names start at effect 5, hence the offset: effect 7 takes index 2, the blue one.
    for (int effect = 5; effect <= 9; ++effect) {
      Print(rgbNames[effect - 5],
            MillisecondsPerFrame(freshRgb, [&] { ApplyRgbEffect(rgb.data(), w->width, w->height, effect, work); }));
    }
    Print("digital zoom, factor 10", MillisecondsPerFrame(freshRgb, [&] {
            ApplyDigitalZoom(rgb.data(), w->width, w->height, {36, 30, 0, 0}, zoomWork);
          }));
    Print("digital zoom, factor 100", MillisecondsPerFrame(freshRgb, [&] {
            ApplyDigitalZoom(rgb.data(), w->width, w->height, {306, 300, 0, 0}, zoomWork);
          }));
    Print("face tracking, a detection frame", MillisecondsPerFrame(freshRgb, [&] {
            // A new tracker in each run makes every timed step a first step. Its construction is
            // part of the measured time, and so is the zoom that uses its result.
            FaceTracker tracker;
            ApplyDigitalZoom(rgb.data(), w->width, w->height, tracker.Step(rgb.data(), w->width, w->height, PaceForExposureBand(1, w->width)), zoomWork);
          }));
    // Lives across the runs, so each step continues from the state left by the last; the very
    // first step falls into the warm-up and is not counted.
    FaceTracker moving;
    Print("face tracking, a frame between", MillisecondsPerFrame(freshRgb, [&] {
            ApplyDigitalZoom(rgb.data(), w->width, w->height, moving.Step(rgb.data(), w->width, w->height, PaceForExposureBand(1, w->width)), zoomWork);
          }));
    Bytes frame(640 * 480 * 4);
    // Sets the fourth byte of each pixel to 1 in the leftmost 64 of 640 columns, a tenth of the
    // frame, and to 0 elsewhere. Pixel 700 is column 60 of the second row and gets 1; pixel 100
    // gets 0.
    for (std::size_t i = 0; i < frame.size(); i += 4) frame[i + 3] = (i / 4) % 640 < 64 ? 1 : 0;
    Print("photo frame 4", MillisecondsPerFrame(freshRgb, [&] { ApplyPhotoFrame(rgb.data(), w->width, w->height, frame.data(), 4); }));
    // A uniform 64 x 48 picture of three bytes per pixel is enough, as only the time is of
    // interest.
    Bytes indicator(64 * 48 * 3, 0x40);
    Print("zoom indicator", MillisecondsPerFrame(freshRgb, [&] { ApplyZoomIndicator(rgb.data(), w->width, w->height, indicator.data()); }));
  }
  return 0;
}
