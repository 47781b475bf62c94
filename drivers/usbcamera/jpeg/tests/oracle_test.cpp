// The decoder against libjpeg-turbo on frames made from real pictures.
#include "camera_frame_maker.h"
#include "drivers/usbcamera/jpeg/jpeg_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace usbcamera::jpeg {
namespace {

using testing::Planes;
using testing::RgbPicture;

constexpr std::size_t kHeaderBytes = 5;

const RgbPicture& Picture(const std::string& name) {
  static std::map<std::string, RgbPicture> cache;
  auto found = cache.find(name);
  if (found == cache.end()) {
    found = cache.emplace(name, testing::LoadPicture(std::string(USBCAMERA_JPEG_TEST_DATA) + "/" +
                                                     name)).first;
  }
  return found->second;
}

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> file;    // the complete JPEG file
  std::vector<std::uint8_t> camera;  // the same scan in the camera's frame form
};

Frame MakeFrame(const std::string& picture, int quantIndex) {
  const RgbPicture& rgb = Picture(picture);
  Frame frame;
  frame.width = rgb.width;
  frame.height = rgb.height;
  frame.file = testing::EncodeWithCameraTables(rgb, quantIndex);
  frame.camera = testing::ToCameraFrame(frame.file, rgb.width, quantIndex);
  return frame;
}

// Decodes the camera frame as the frame road does: the set named in byte 4, the data from
// byte 5 up to the collected length.
DecodeResult Decode(const Frame& frame, std::span<const std::uint8_t> collected,
                    std::vector<std::uint8_t>& planes) {
  JpegDecoder decoder;
  EXPECT_TRUE(decoder.SetFrameInformation(frame.width, frame.height));
  EXPECT_TRUE(decoder.LoadQuantisationSet(collected[4] & 0x0F));
  planes.assign(decoder.OutputSize(), 0);
  return decoder.DecodeFrame(collected.subspan(kHeaderBytes), planes);
}

// The decoder's data in a heap block of exactly their length, so that AddressSanitizer
// reports any read beyond it.
std::unique_ptr<std::uint8_t[]> ExactCopy(const std::vector<std::uint8_t>& bytes) {
  auto copy = std::make_unique<std::uint8_t[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), copy.get());
  return copy;
}

struct OracleCase {
  const char* picture;
  int quantIndex;
};

class DecoderMatchesLibjpeg : public ::testing::TestWithParam<OracleCase> {};

TEST_P(DecoderMatchesLibjpeg, YuvPlanesAreByteForByteEqual) {
  const OracleCase c = GetParam();
  const Frame frame = MakeFrame(c.picture, c.quantIndex);
  int warnings = -1;
  const Planes reference = testing::ReferenceDecode(frame.file, &warnings);
  ASSERT_EQ(warnings, 0);

  const auto exact = ExactCopy(frame.camera);
  std::vector<std::uint8_t> planes;
  ASSERT_EQ(Decode(frame, {exact.get(), frame.camera.size()}, planes), DecodeResult::kOk);

  const std::size_t ySize = reference.y.size();
  const std::size_t cSize = reference.u.size();
  ASSERT_EQ(planes.size(), ySize + 2 * cSize);
  const std::vector<std::uint8_t> y(planes.begin(), planes.begin() + ySize);
  const std::vector<std::uint8_t> u(planes.begin() + ySize, planes.begin() + ySize + cSize);
  const std::vector<std::uint8_t> v(planes.begin() + ySize + cSize, planes.end());
  EXPECT_TRUE(y == reference.y) << "Y plane differs";
  EXPECT_TRUE(u == reference.u) << "U plane differs";
  EXPECT_TRUE(v == reference.v) << "V plane differs";
}

INSTANTIATE_TEST_SUITE_P(
    RealPictures, DecoderMatchesLibjpeg,
    ::testing::ValuesIn([] {
      // Every set on one picture: each set scales the coefficients, so each reaches other
      // ranges of the transform.
      std::vector<OracleCase> cases;
      for (int set = 0; set < 16; ++set) cases.push_back(OracleCase{"rose.jpg", set});
      for (int set : {0, 3, 9, 15}) cases.push_back(OracleCase{"granite.jpg", set});
      return cases;
    }()),
    [](const ::testing::TestParamInfo<OracleCase>& info) {
      std::string name = info.param.picture;
      name = name.substr(0, name.find('.'));
      return name + "_set" + std::to_string(info.param.quantIndex);
    });

bool ContainsStuffedFF(const std::vector<std::uint8_t>& bytes) {
  for (std::size_t i = kHeaderBytes; i + 1 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == 0x00) return true;
  }
  return false;
}

TEST(DecoderOnRealFrames, FramesExerciseByteStuffing) {
  // The equality tests above cover FF 00 in the data only if the frames hold some.
  EXPECT_TRUE(ContainsStuffedFF(MakeFrame("granite.jpg", 3).camera));
  EXPECT_TRUE(ContainsStuffedFF(MakeFrame("rose.jpg", 0).camera));
}

TEST(DecoderOnRealFrames, RewrappedCameraFrameDecodesAsTheOriginalFile) {
  // The wrapper gives libjpeg-turbo camera frames made elsewhere (the simulated camera's).
  const Frame frame = MakeFrame("rose.jpg", 9);
  int warnings = -1;
  const Planes original = testing::ReferenceDecode(frame.file, nullptr);
  const Planes rewrapped = testing::ReferenceDecode(
      testing::ToJpegFile(frame.camera, frame.width, frame.height), &warnings);
  EXPECT_EQ(warnings, 0);
  EXPECT_TRUE(original.y == rewrapped.y && original.u == rewrapped.u && original.v == rewrapped.v);
}

TEST(DecoderOnRealFrames, DataEndingMidBlockFail) {
  const Frame frame = MakeFrame("rose.jpg", 3);
  const std::size_t scanBytes = frame.camera.size() - kHeaderBytes - 2;
  for (std::size_t kept : {std::size_t{0}, std::size_t{1}, scanBytes / 3, scanBytes - 1}) {
    // Cut the scan and end it with a proper end marker, or with nothing at all.
    std::vector<std::uint8_t> cut(frame.camera.begin(),
                                  frame.camera.begin() + static_cast<std::ptrdiff_t>(kHeaderBytes + kept));
    while (cut.size() > kHeaderBytes && cut.back() == 0xFF) cut.pop_back();  // no half stuffing
    std::vector<std::uint8_t> withMarker = cut;
    withMarker.push_back(0xFF);
    withMarker.push_back(0xD9);
    std::vector<std::uint8_t> planes;
    const auto exactCut = ExactCopy(cut);
    EXPECT_EQ(Decode(frame, {exactCut.get(), cut.size()}, planes), DecodeResult::kDataEnded)
        << kept;
    const auto exactMarked = ExactCopy(withMarker);
    EXPECT_EQ(Decode(frame, {exactMarked.get(), withMarker.size()}, planes),
              DecodeResult::kDataEnded)
        << kept;
  }
}

TEST(DecoderOnRealFrames, OnlyTheCollectedLengthIsRead) {
  // The buffer goes on with the rest of the frame, but the frame collected ends half way.
  const Frame frame = MakeFrame("rose.jpg", 3);
  const std::size_t collected = frame.camera.size() / 2;
  std::vector<std::uint8_t> planes;
  EXPECT_EQ(Decode(frame, std::span(frame.camera).first(collected), planes),
            DecodeResult::kDataEnded);
}

TEST(DecoderOnRealFrames, BytesBetweenLastBlockOrAfterEndMarkerFail) {
  const Frame frame = MakeFrame("rose.jpg", 3);
  const std::vector<std::vector<std::uint8_t>> extras = {{0x00}, {0xFF, 0x00}, {0x12, 0x34}};
  for (const auto& extra : extras) {
    std::vector<std::uint8_t> before = frame.camera;
    before.insert(before.end() - 2, extra.begin(), extra.end());
    std::vector<std::uint8_t> after = frame.camera;
    after.insert(after.end(), extra.begin(), extra.end());
    std::vector<std::uint8_t> planes;
    EXPECT_EQ(Decode(frame, before, planes), DecodeResult::kNoEndMarker);
    EXPECT_EQ(Decode(frame, after, planes), DecodeResult::kNoEndMarker);
  }
  std::vector<std::uint8_t> twoMarkers = frame.camera;
  twoMarkers.push_back(0xFF);
  twoMarkers.push_back(0xD9);
  std::vector<std::uint8_t> planes;
  EXPECT_EQ(Decode(frame, twoMarkers, planes), DecodeResult::kNoEndMarker);
  std::vector<std::uint8_t> otherMarker = frame.camera;
  otherMarker.back() = 0xD8;
  EXPECT_EQ(Decode(frame, otherMarker, planes), DecodeResult::kNoEndMarker);
}

TEST(DecoderOnRealFrames, CodesInNoTableFail) {
  // 48 one bits: wherever a code starts within them, it finds no code of 16 bits or less.
  const Frame frame = MakeFrame("granite.jpg", 3);
  for (std::size_t at : {kHeaderBytes, frame.camera.size() / 2}) {
    std::vector<std::uint8_t> corrupt = frame.camera;
    if (corrupt[at - 1] == 0xFF) ++at;  // keep stuffing pairs whole
    const std::uint8_t ones[] = {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00,
                                 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00};
    std::copy(std::begin(ones), std::end(ones), corrupt.begin() + static_cast<std::ptrdiff_t>(at));
    std::vector<std::uint8_t> planes;
    EXPECT_EQ(Decode(frame, corrupt, planes), DecodeResult::kBadCode) << at;
  }
}

}  // namespace
}  // namespace usbcamera::jpeg
