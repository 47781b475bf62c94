// The Zentra5 driver's frame assembly against the faults of the wire: whatever the camera or the
// bus spoils, every frame the road is given is one the camera sent whole, and the stream goes on
// with the frames after it. Reads are all queued before the fault, so a spoiled frame's read
// must take a later frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "drivers/zentra5/camera/stream_formats.h"
#include "drivers/zentra5/testsupport/running_stream.h"
#include "sim/zentra5/jpeg_frame.h"

namespace zentra5 {
namespace {

using namespace kernel;
using testing::CameraOnBus;
using testing::RunningStream;
using WireBytes = std::vector<std::uint8_t>;

// One frame of the 640 x 480 scene as the camera codes it.
WireBytes SceneFrame(sim::zentra5::Camera& c) { return sim::zentra5::EncodeFrame(c.Scene().Picture(1, 0), c.Scene().Tables()); }

// A packet with header length `headerLength` whose bytes from 12 on look like the start of a
// frame, so that a reader taking the payload from byte 12 regardless would start a frame there.
WireBytes PacketWithHeaderLength(std::uint8_t headerLength, std::size_t size) {
  WireBytes p(size, 0x11);
  p[0] = headerLength;
  p[1] = 0x80;
  p[12] = 0xFF, p[13] = 0xD8, p[14] = 0xFF, p[15] = 0xC4;
  return p;
}

struct WireFault {
  const char* name;
  // Applied once the camera has sent two frames; answers the bytes of a frame it queued that
  // must never reach the road (empty when the fault spoils frames the camera makes itself).
  std::function<WireBytes(sim::zentra5::Camera&)> apply;
};

const WireFault kWireFaults[] = {
    {"a frame cut short (its end of image missing)",
     [](sim::zentra5::Camera& c) {
       WireBytes cut = SceneFrame(c);
       cut.resize(cut.size() / 2);
       if (cut.back() == 0xD9) cut.pop_back();
       c.Payloads().QueueFrame({cut});
       return cut;
     }},
    {"a frame of 520 bytes",
     [](sim::zentra5::Camera& c) {
       WireBytes small(520, 0);
       small[0] = 0xFF, small[1] = 0xD8, small[518] = 0xFF, small[519] = 0xD9;
       c.Payloads().QueueFrame({small});
       return small;
     }},
    {"a frame longer than the window's raw frame",
     [](sim::zentra5::Camera& c) {
       WireBytes big = SceneFrame(c);
       big.insert(big.end() - 2, 700'000 - big.size(), 0x00);
       c.Payloads().QueueFrame({big});
       return big;
     }},
    {"a payload with the error bit",
     [](sim::zentra5::Camera& c) {
       c.Payloads().DamagePayloads(1);
       return WireBytes{};
     }},
    {"a packet with header length 0 inside a frame",
     [](sim::zentra5::Camera& c) {
       c.Payloads().InjectIntoFrame(PacketWithHeaderLength(0, 40));
       return WireBytes{};
     }},
    {"a packet whose header length passes its end inside a frame",
     [](sim::zentra5::Camera& c) {
       c.Payloads().InjectIntoFrame(PacketWithHeaderLength(200, 40));
       return WireBytes{};
     }},
    {"the frame id toggling without an end of frame",
     [](sim::zentra5::Camera& c) {
       c.Payloads().CutFrames(1);
       return WireBytes{};
     }},
    {"lost packets, a frame's start among them",
     [](sim::zentra5::Camera& c) {
       c.Payloads().LosePackets(40);
       return WireBytes{};
     }},
};

class Zentra5WireFaultTest : public ::testing::TestWithParam<WireFault> {};

TEST_P(Zentra5WireFaultTest, OnlyFramesSentWholeReachTheRoad) {
  constexpr int kReads = 8;
  CameraOnBus on;
  ASSERT_EQ(on.Start(), STATUS_SUCCESS);
  on.usb.With([](sim::zentra5::Camera& c) {
    c.Payloads().Record(true);
    return 0;
  });
  RunningStream stream(on, *OfferedFormats()[0]);
  ASSERT_EQ(stream.opened, STATUS_SUCCESS);
  bool applied = false;
  WireBytes refused;
  const auto reads = stream.Read(kReads, 921'600, [&] {
    if (applied) return;
    on.usb.With([&](sim::zentra5::Camera& c) {
      if (c.Payloads().Sent().size() < 2) return 0;
      refused = GetParam().apply(c);
      applied = true;
      return 0;
    });
  });
  ASSERT_TRUE(applied);
  for (const auto& read : reads) {
    ASSERT_TRUE(read->Completed());
    EXPECT_EQ(read->Status(), STATUS_SUCCESS);
  }
  const std::vector<sim::zentra5::SentFrame> sent =
      on.usb.With([](sim::zentra5::Camera& c) { return c.Payloads().Sent(); });
  const std::vector<WireBytes> decoded = on.pictures.Decoded();
  ASSERT_EQ(decoded.size(), static_cast<std::size_t>(kReads));
  if (!refused.empty()) {
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [&](const auto& s) { return s.bytes == refused; }))
        << "the faulty frame was never sent";
  }
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    const bool sentWhole = std::any_of(sent.begin(), sent.end(), [&](const sim::zentra5::SentFrame& s) {
      return !s.errorBit && !s.lostPacket && !s.cut && s.bytes == decoded[i] && s.bytes != refused;
    });
    EXPECT_TRUE(sentWhole) << "frame " << i << " (" << decoded[i].size() << " bytes) is not one sent whole";
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, Zentra5WireFaultTest, ::testing::ValuesIn(kWireFaults),
                         [](const ::testing::TestParamInfo<WireFault>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

}  // namespace
}  // namespace zentra5
