// Decodes and delivers VGA frames of the simulated camera's scene with the camera decoder and
// with libjpeg-turbo, on one core, and prints frames per second and the ratio of their times.
// Not a test: numbers to watch. The goals are the camera decoder within 1.5 x libjpeg-turbo's
// time for the same frames, and the whole frame road (validation, decoding, the colour tables of
// the default controls, conversion; no effects) within 1.3 x libjpeg-turbo's decoding to BGR.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>
#include <turbojpeg.h>

#include "drivers/usbcamera/jpeg/jpeg_decoder.h"
#include "drivers/usbcamera/jpeg/tests/camera_frame_maker.h"
#include "drivers/zentra3/colour/colour_matrix.h"
#include "drivers/zentra3/road/colour_conversion.h"
#include "drivers/zentra3/road/frame_road.h"
#include "sim/zentra3/frames/jpeg_encoder.h"
#include "sim/zentra3/frames/scene.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kQuantIndex = 6;
constexpr int kFrames = 4;
constexpr double kSecondsPerMeasure = 1.5;

using Clock = std::chrono::steady_clock;

// Frames per second of `decode`, run over the frames in turn for about kSecondsPerMeasure.
double FramesPerSecond(const std::function<void(int)>& decode) {
  for (int i = 0; i < kFrames; ++i) decode(i);  // warm up
  int done = 0;
  const Clock::time_point start = Clock::now();
  double elapsed = 0;
  do {
    for (int i = 0; i < kFrames; ++i) decode(i);
    done += kFrames;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < kSecondsPerMeasure);
  return done / elapsed;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "benchmark: %s\n", what);
  std::exit(1);
}

// libjpeg-turbo decoding a file to planar YUV with its accurate integer transform.
class LibjpegPlanes {
 public:
  LibjpegPlanes() {
    info_.err = jpeg_std_error(&errors_);
    jpeg_create_decompress(&info_);
  }
  ~LibjpegPlanes() { jpeg_destroy_decompress(&info_); }
  void Decode(const std::vector<std::uint8_t>& file, std::uint8_t* planes) {
    jpeg_mem_src(&info_, file.data(), file.size());
    jpeg_read_header(&info_, TRUE);
    info_.raw_data_out = TRUE;
    info_.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&info_);
    std::uint8_t* y = planes;
    std::uint8_t* u = planes + kWidth * kHeight;
    std::uint8_t* v = u + kWidth / 2 * kHeight;
    while (info_.output_scanline < info_.output_height) {
      const int top = static_cast<int>(info_.output_scanline);
      JSAMPROW yRows[8], uRows[8], vRows[8];
      for (int row = 0; row < 8; ++row) {
        yRows[row] = y + (top + row) * kWidth;
        uRows[row] = u + (top + row) * (kWidth / 2);
        vRows[row] = v + (top + row) * (kWidth / 2);
      }
      JSAMPARRAY components[3] = {yRows, uRows, vRows};
      jpeg_read_raw_data(&info_, components, 8);
    }
    jpeg_finish_decompress(&info_);
  }

 private:
  jpeg_decompress_struct info_{};
  jpeg_error_mgr errors_{};
};

// The road's stages with nothing but the colour tables of the controls at their defaults.
class DefaultControls final : public zentra3::road::PictureStages {
 public:
  DefaultControls() {
    zentrax::colour::ColourSettings controls;
    controls.sensorCode = 8;
    controls.brightness = 13;
    controls.contrast = 38;
    controls.hue = 50;
    controls.saturation = 50;
    tables_ = zentrax::colour::TablesOf(zentrax::colour::SetColorProcessMtx(controls));
  }
  const zentra3::road::ColourTables& Colour() override { return tables_; }

 private:
  zentra3::road::ColourTables tables_;
};

void PrintLine(const char* what, double ours, double theirs) {
  std::printf("%-34s camera decoder %8.1f fps   libjpeg-turbo %8.1f fps   time ratio %.2f\n",
              what, ours, theirs, theirs / ours);
}

}  // namespace

int main() {
  std::vector<std::vector<std::uint8_t>> frames;
  std::vector<std::vector<std::uint8_t>> files;
  const sim::zentra3::StageMicrometerScene scene(kWidth, kHeight);
  std::size_t bytes = 0;
  for (int i = 0; i < kFrames; ++i) {
    frames.push_back(sim::zentra3::EncodeCameraFrame(scene.Render(i), kQuantIndex));
    files.push_back(usbcamera::jpeg::testing::ToJpegFile(frames.back(), kWidth, kHeight));
    bytes += frames.back().size();
  }
  std::printf("%d VGA frames of the stage micrometer scene, quantisation set %d, %zu bytes each on "
              "average\n", kFrames, kQuantIndex, bytes / kFrames);

  usbcamera::jpeg::JpegDecoder decoder;
  if (!decoder.SetFrameInformation(kWidth, kHeight) || !decoder.LoadQuantisationSet(kQuantIndex)) {
    Fail("decoder set-up failed");
  }
  std::vector<std::uint8_t> planes(decoder.OutputSize());
  std::vector<std::uint8_t> reference(decoder.OutputSize());
  std::vector<std::uint8_t> rgb(kWidth * kHeight * 3);

  // Both decoders must agree before their speed means anything.
  LibjpegPlanes libjpeg;
  for (int i = 0; i < kFrames; ++i) {
    if (decoder.DecodeFrame(std::span(frames[i]).subspan(5), planes) !=
        usbcamera::jpeg::DecodeResult::kOk) {
      Fail("the camera decoder refused a frame");
    }
    libjpeg.Decode(files[i], reference.data());
    if (planes != reference) Fail("the decoders disagree");
  }

  const double oursDecode = FramesPerSecond([&](int i) {
    decoder.DecodeFrame(std::span(frames[i]).subspan(5), planes);
  });
  const double theirsDecode = FramesPerSecond([&](int i) { libjpeg.Decode(files[i], reference.data()); });
  PrintLine("decode to YUV 4:2:2 planes:", oursDecode, theirsDecode);

  tjhandle handle = tjInitDecompress();
  if (handle == nullptr) Fail("tjInitDecompress failed");
  const double oursDeliver = FramesPerSecond([&](int i) {
    decoder.DecodeFrame(std::span(frames[i]).subspan(5), planes);
    zentra3::road::ConvertYuv422ToRgb24(planes.data(), kWidth, kHeight,
                                        zentra3::road::NeutralColourTables(), rgb.data());
  });
  const double theirsDeliver = FramesPerSecond([&](int i) {
    tjDecompress2(handle, files[i].data(), files[i].size(), rgb.data(), kWidth, 0, kHeight, TJPF_BGR,
                  TJFLAG_BOTTOMUP | TJFLAG_ACCURATEDCT | TJFLAG_FASTUPSAMPLE);
  });
  PrintLine("deliver RGB24 (BGR, bottom up):", oursDeliver, theirsDeliver);

  // The whole road, from the raw buffer the framework collected. Its picture must be the
  // table form's conversion of the decoder's planes, and libjpeg-turbo's the same scene.
  zentra3::road::FrameRoadShared shared;
  DefaultControls controls;
  zentra3::road::FrameRoad road(shared, &controls);
  if (!road.StartStream({}, 8)) Fail("the road refused the VGA window");
  std::vector<std::vector<std::uint8_t>> raw;
  for (const auto& frame : frames) {
    raw.emplace_back(921'600, 0xD9);
    std::copy(frame.begin(), frame.end(), raw.back().begin());
  }
  std::vector<std::uint8_t> delivered(kWidth * kHeight * 3);
  std::vector<std::uint8_t> expected(delivered.size());
  std::vector<std::uint8_t> neutral(delivered.size());
  for (int i = 0; i < kFrames; ++i) {
    if (road.ProcessRawFrame(delivered, raw[i], frames[i].size()) != delivered.size()) Fail("the road delivered nothing");
    decoder.DecodeFrame(std::span(frames[i]).subspan(5), planes);
    zentra3::road::ConvertYuv422ToRgb24WithTables(planes.data(), kWidth, kHeight, controls.Colour(), expected.data());
    if (delivered != expected) Fail("the road's picture is not the table form's");
    tjDecompress2(handle, files[i].data(), files[i].size(), rgb.data(), kWidth, 0, kHeight, TJPF_BGR,
                  TJFLAG_BOTTOMUP | TJFLAG_ACCURATEDCT | TJFLAG_FASTUPSAMPLE);
    zentra3::road::ConvertYuv422ToRgb24WithTables(planes.data(), kWidth, kHeight, zentra3::road::NeutralColourTables(),
                                                  neutral.data());
    long long difference = 0;
    for (std::size_t at = 0; at < rgb.size(); ++at) difference += std::abs(rgb[at] - neutral[at]);
    if (difference > static_cast<long long>(rgb.size()) * 2) Fail("libjpeg-turbo's picture is not the scene");
  }
  const double oursRoad = FramesPerSecond([&](int i) { road.ProcessRawFrame(delivered, raw[i], frames[i].size()); });
  const double theirsRoad = FramesPerSecond([&](int i) {
    tjDecompress2(handle, files[i].data(), files[i].size(), rgb.data(), kWidth, 0, kHeight, TJPF_BGR,
                  TJFLAG_BOTTOMUP | TJFLAG_ACCURATEDCT | TJFLAG_FASTUPSAMPLE);
  });
  tjDestroy(handle);
  PrintLine("frame road, default controls:", oursRoad, theirsRoad);
  std::printf("goal: decode time ratio at most 1.50; measured %.2f\n", theirsDecode / oursDecode);
  std::printf("goal: frame road time ratio at most 1.30; measured %.2f\n", theirsRoad / oursRoad);
  return 0;
}
