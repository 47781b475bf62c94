// The simulated camera's frames are standard baseline JPEG scans: libjpeg-turbo decodes them,
// wrapped in the marker segments the camera leaves out, exactly as the driver's decoder does.
#include <gtest/gtest.h>

#include "drivers/usbcamera/jpeg/jpeg_decoder.h"
#include "drivers/usbcamera/jpeg/tests/camera_frame_maker.h"
#include "sim/zentra3/frames/frame_source.h"

namespace sim::zentra3 {
namespace {

TEST(EncoderAgainstLibjpeg, SceneFramesDecodeAlikeInBothDecoders) {
  for (auto [width, height] : {std::pair{640, 480}, {320, 240}}) {
    FrameSource source(width, height);
    const std::vector<std::uint8_t> frame = *source.NextFrame(kernel::TimePoint{0});
    int warnings = -1;
    const auto reference = ::usbcamera::jpeg::testing::ReferenceDecode(
        ::usbcamera::jpeg::testing::ToJpegFile(frame, width, height), &warnings);
    EXPECT_EQ(warnings, 0);
    ::usbcamera::jpeg::JpegDecoder decoder;
    ASSERT_TRUE(decoder.SetFrameInformation(width, height));
    ASSERT_TRUE(decoder.LoadQuantisationSet(frame[4]));
    std::vector<std::uint8_t> planes(decoder.OutputSize());
    ASSERT_EQ(decoder.DecodeFrame(std::span(frame).subspan(5), planes),
              ::usbcamera::jpeg::DecodeResult::kOk);
    std::vector<std::uint8_t> expected = reference.y;
    expected.insert(expected.end(), reference.u.begin(), reference.u.end());
    expected.insert(expected.end(), reference.v.begin(), reference.v.end());
    EXPECT_TRUE(planes == expected) << width;
  }
}

}  // namespace
}  // namespace sim::zentra3
