/*
 * Feeds the simulated frame source times chosen by the test and checks when it yields a frame,
 * what the frame holds and how it travels as packets. The first tests call NextFrame directly; the
 * later ones attach the source to a video endpoint or a camera, which pulls frames as packets are
 * requested. Byte 2 of a frame is the width divided by 8, byte 4 the set index, and the scan
 * starts at byte 5.
 */
#include "sim/zentra3/frames/frame_source.h"

#include <gtest/gtest.h>

#include "drivers/usbcamera/jpeg/jpeg_decoder.h"

namespace sim::zentra3 {
namespace {

using kernel::Milliseconds;
using kernel::TimePoint;

TEST(FrameSource, OneFramePerIntervalAndNoBurstAfterAPause) {
  FrameSource source(320, 240);
  EXPECT_TRUE(source.NextFrame(TimePoint{0}).has_value());
  EXPECT_FALSE(source.NextFrame(Milliseconds(1)).has_value());
  EXPECT_FALSE(source.NextFrame(Milliseconds(49)).has_value());
  EXPECT_TRUE(source.NextFrame(Milliseconds(50)).has_value());
  EXPECT_FALSE(source.NextFrame(Milliseconds(99)).has_value());
  // Nobody asked for a second: one frame, then the rhythm starts again from there.
  EXPECT_TRUE(source.NextFrame(Milliseconds(1100)).has_value());
  // The next frame is due at 1100 + 50 = 1150 ms, so the slots missed during the pause are not
  // made up.
  EXPECT_FALSE(source.NextFrame(Milliseconds(1120)).has_value());
  EXPECT_TRUE(source.NextFrame(Milliseconds(1150)).has_value());
  EXPECT_EQ(source.FramesMade(), 4);
}

TEST(FrameSource, FramesFollowTheWindowAndTheQuantisationSet) {
  FrameSource source;
  const std::vector<std::uint8_t> vga = *source.NextFrame(TimePoint{0});
  EXPECT_EQ(vga[2], 80);
  EXPECT_EQ(vga[4], FrameSource::kDefaultQuantIndex);
  source.SetWindow(320, 240);
  source.SetQuantIndex(2);
  // This call must come a full interval after the first; an earlier one returns nothing, which
  // leaves no vector to dereference.
  const std::vector<std::uint8_t> qvga = *source.NextFrame(Milliseconds(50));
  EXPECT_EQ(qvga[2], 40);
  EXPECT_EQ(qvga[4], 2);
  ::usbcamera::jpeg::JpegDecoder decoder;
  ASSERT_TRUE(decoder.SetFrameInformation(320, 240));
  ASSERT_TRUE(decoder.LoadQuantisationSet(2));
  std::vector<std::uint8_t> planes(decoder.OutputSize());
  EXPECT_EQ(decoder.DecodeFrame(std::span(qvga).subspan(5), planes),
            ::usbcamera::jpeg::DecodeResult::kOk);
}

TEST(FrameSource, VgaFramesFitTheFrameIntervalAtOnePacketPerMillisecond) {
  // 1,023-byte packets carry 1,022 frame bytes, one per bus frame of 1 ms.
  FrameSource source;
  for (int i = 0; i < FrameSource::kNoisePhases; ++i) {
    const auto frame = source.NextFrame(Milliseconds(50 * i));
    ASSERT_TRUE(frame.has_value());
    // 50 packets of 1,022 bytes give 51,100 bytes; a larger frame would still be going out when
    // the next one is due.
    EXPECT_LE(frame->size(), 50u * 1022) << i;
  }
}

TEST(FrameSource, AttachedEndpointSendsFramesAsPacketsAtTheFrameRate) {
  FrameSource source(320, 240);
  IsoVideo video;
  TimePoint now{0};
  // The lambda reads now by reference, so advancing it in the loop is what makes the next frame
  // due.
  source.Attach(video, [&now] { return now; });
  std::vector<std::vector<std::uint8_t>> frames;
  int emptyPackets = 0;
  for (int ms = 0; ms < 200; ++ms, now += Milliseconds(1)) {
    const IsoPacket packet = video.NextPacket(1023, true);
    if (packet.bytes.size() < 2) {
      ++emptyPackets;
      continue;
    }
    // Inside the scan an FF is followed by 00, so FF D8 right behind the packet header can be
    // taken as a frame's start.
    if (packet.bytes[1] == 0xFF && packet.bytes[2] == 0xD8) frames.emplace_back();
    ASSERT_FALSE(frames.empty());
    frames.back().insert(frames.back().end(), packet.bytes.begin() + 1, packet.bytes.end());
  }
  ASSERT_EQ(frames.size(), 4u);  // at 0, 50, 100 and 150 ms
  EXPECT_GT(emptyPackets, 0);
  for (const auto& frame : frames) {
    EXPECT_EQ(frame[frame.size() - 2], 0xFF);
    EXPECT_EQ(frame[frame.size() - 1], 0xD9);
  }
}

TEST(FrameSource, AttachedCameraSendsTheSceneOnItsVideoEndpoint) {
  kernel::ManualClock clock;
  kernel::ScopedClock scope{clock};
  UsbCamera camera({0x2E1A, 0x0301, false});
  FrameSource source(320, 240);
  source.Attach(camera);
  const IsoPacket first = camera.With([](Camera& chip) { return chip.Video().NextPacket(1023, true); });
  ASSERT_GE(first.bytes.size(), 3u);
  EXPECT_EQ(first.bytes[1], 0xFF);
  EXPECT_EQ(first.bytes[2], 0xD8);
  EXPECT_EQ(source.FramesMade(), 1);
}

}  // namespace
}  // namespace sim::zentra3
