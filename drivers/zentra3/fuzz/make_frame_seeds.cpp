// Writes the seed inputs of the frame-path fuzz target into a folder: the simulated camera's
// scene and the decoder tests' pictures as camera frames, in both windows, both as packets and
// as collected frames.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "drivers/usbcamera/jpeg/tests/camera_frame_maker.h"
#include "drivers/zentra3/fuzz/frame_fuzz_input.h"
#include "sim/zentra3/frames/jpeg_encoder.h"
#include "sim/zentra3/frames/scene.h"

namespace {

using namespace zentra3::fuzzing;
using Frame = std::vector<std::uint8_t>;

// Replaces whatever the file held, so a repeated run leaves no old bytes behind. A failed open
// also makes the write fail, so the one test of the stream at the end covers both.
bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

Frame SceneFrame(int width, int height, int phase, int quantIndex) {
  const sim::zentra3::StageMicrometerScene scene(width, height);
  return sim::zentra3::EncodeCameraFrame(scene.Render(phase), quantIndex);
}

// The width comes from the loaded picture, so the picture must already have the size of the window
// its seed is configured for. The same quantIndex goes into the encoding and the framing, which
// have to agree on it.
Frame PictureFrame(const std::string& path, int quantIndex) {
  namespace t = usbcamera::jpeg::testing;
  const t::RgbPicture picture = t::LoadPicture(path);
  return t::ToCameraFrame(t::EncodeWithCameraTables(picture, quantIndex), picture.width, quantIndex);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <seed folder> <folder of the decoder tests' pictures>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1], pictures = argv[2];
  // The configuration must match the size of the frames: 0 goes with 640x480 and kSmallWindow with
  // 320x240.
  struct Seed {
    const char* name;
    std::uint8_t configuration;
    std::vector<Frame> frames;
  };
  const Seed seeds[] = {
      {"scene-vga", 0, {SceneFrame(640, 480, 0, 6), SceneFrame(640, 480, 1, 6)}},
      {"scene-qvga", kSmallWindow, {SceneFrame(320, 240, 0, 6), SceneFrame(320, 240, 1, 15)}},
      {"scene-qvga-set0", kSmallWindow, {SceneFrame(320, 240, 2, 0)}},
      {"granite-vga", 0, {PictureFrame(pictures + "/granite.jpg", 3)}},
      {"rose-qvga", kSmallWindow, {PictureFrame(pictures + "/rose.jpg", 9)}},
  };
  for (const Seed& seed : seeds) {
    // The packet input carries all frames of the seed, the collected input below only the first,
    // so "scene-vga" becomes "scene-vga-packets" with two frames and "scene-vga-frame" with one. A
    // failed first write skips the second and ends the run with code 1.
    bool written = Write(folder + "/" + seed.name + "-packets", PacketInput(seed.configuration, seed.frames));
    written = written && Write(folder + "/" + seed.name + "-frame", CollectedFrameInput(seed.configuration, seed.frames[0]));
    if (!written) {
      std::fprintf(stderr, "cannot write the seeds into %s\n", folder.c_str());
      return 1;
    }
  }
  return 0;
}
