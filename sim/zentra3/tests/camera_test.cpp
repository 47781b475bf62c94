/*
 * Drives a simulated USB camera through raw setup packets and checks each answer by its outcome
 * and its effect on the camera's state. Get and Set build the packets, and Endpoints turns a
 * configuration descriptor into a flat list that can be compared whole. The tests begin with
 * descriptors, go on to alternate settings and class requests, and end with vendor requests,
 * injected faults and unplugging. Within a test the camera keeps its state between requests, so a
 * later expectation often depends on an earlier call, above all on whether configuration 1 has
 * been selected.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sim/zentra3/camera.h"

namespace sim::zentra3 {
namespace {

constexpr CameraIdentity kPlain{0x1234, 0x0301, false};
constexpr CameraIdentity kWithMicrophone{0x1234, 0x0305, true};

UsbResult Get(Camera& camera, std::uint8_t type, std::uint8_t request, std::uint16_t value,
              std::uint16_t index, std::vector<std::uint8_t>& data) {
  // Bit 7 of the request type marks a device-to-host transfer, so callers pass just the kind and
  // recipient: 0x40 goes out as 0xC0. The size of data becomes the setup length, so size the
  // vector before the call.
  return camera.Control({static_cast<std::uint8_t>(0x80 | type), request, value, index,
                         static_cast<std::uint16_t>(data.size())},
                        data);
}

UsbResult Set(Camera& camera, std::uint8_t type, std::uint8_t request, std::uint16_t value,
              std::uint16_t index) {
  return camera.Control({type, request, value, index, 0}, {});
}

// Descriptor words are little-endian: bytes 0x34, 0x12 give 0x1234. Both at and at + 1 must lie
// inside d.
std::uint16_t Word(const std::vector<std::uint8_t>& d, std::size_t at) {
  return static_cast<std::uint16_t>(d[at] | d[at + 1] << 8);
}

TEST(CameraTest, DeviceDescriptorCarriesTheIdentity) {
  Camera camera(kPlain);
  std::vector<std::uint8_t> d(18);
  ASSERT_EQ(Get(camera, 0, 6, 0x0100, 0, d).outcome, UsbOutcome::Ok);
  EXPECT_EQ(d[0], 18);
  EXPECT_EQ(d[1], 1);
  EXPECT_EQ(Word(d, 8), 0x1234);
  EXPECT_EQ(Word(d, 10), 0x0301);
  EXPECT_EQ(d[17], 1);  // one configuration
}

// Walks the configuration descriptor as a host would and lists (interface, alternate,
// endpoint, attributes, packet size).
struct EndpointEntry {
  int interface, alternate, address, attributes, packetSize;
  bool operator==(const EndpointEntry&) const = default;
};

std::vector<EndpointEntry> Endpoints(const std::vector<std::uint8_t>& d) {
  std::vector<EndpointEntry> out;
  int interface = -1, alternate = -1;
  // Each descriptor starts with its own length, which is the step to the next one. A zero length
  // would never advance, so it ends the walk.
  for (std::size_t at = 0; at + 1 < d.size() && d[at] != 0; at += d[at]) {
    // Type 4 is an interface descriptor and type 5 an endpoint; an endpoint belongs to the last
    // interface setting seen before it.
    if (d[at + 1] == 4) {
      interface = d[at + 2];
      alternate = d[at + 3];
    } else if (d[at + 1] == 5) {
      out.push_back({interface, alternate, d[at + 2], d[at + 3], Word(d, at + 4)});
    }
  }
  return out;
}

TEST(CameraTest, ConfigurationDescriptorVariants) {
  for (const CameraIdentity& identity : {kPlain, kWithMicrophone}) {
    SCOPED_TRACE(identity.microphone);
    Camera camera(identity);
    std::vector<std::uint8_t> head(9);
    ASSERT_EQ(Get(camera, 0, 6, 0x0200, 0, head).outcome, UsbOutcome::Ok);
    // Bytes 2 and 3 of the nine-byte head give the total length, so the second read asks for
    // exactly the whole descriptor.
    std::vector<std::uint8_t> full(Word(head, 2));
    ASSERT_EQ(Get(camera, 0, 6, 0x0200, 0, full).outcome, UsbOutcome::Ok);
    EXPECT_EQ(full[4], identity.microphone ? 3 : 1);

    const std::vector<EndpointEntry> endpoints = Endpoints(full);
    // Indexed by alternate setting. Setting 0 has an isochronous endpoint of size 0, so it carries
    // no video.
    const int packetSizes[] = {0, 128, 256, 384, 512, 768, 1023};
    std::vector<EndpointEntry> expected;
    for (int alt = 0; alt < 7; ++alt) {
      expected.push_back({0, alt, 0x81, 0x05, packetSizes[alt]});
      expected.push_back({0, alt, 0x82, 0x02, 64});
      expected.push_back({0, alt, 0x03, 0x02, 64});
    }
    // The comparison depends on order, so the microphone's endpoint must come after all the video
    // settings.
    if (identity.microphone) expected.push_back({2, 1, 0x84, 0x05, 32});
    EXPECT_EQ(endpoints, expected);
  }
}

TEST(CameraTest, AlternateSettingsNeedAConfigurationAndCanBeRefused) {
  Camera camera(kPlain);
  EXPECT_EQ(Set(camera, 0x01, 11, 6, 0).outcome, UsbOutcome::Stall);  // not configured yet
  ASSERT_EQ(Set(camera, 0, 9, 1, 0).outcome, UsbOutcome::Ok);
  camera.RefuseAlternateSetting(6);
  camera.RefuseAlternateSetting(5);
  // The steps share one camera, and a refused request leaves the setting in use alone: after 4 is
  // accepted, the stall on 7 (the settings end at 6) still shows 4.
  struct { int alternate; UsbOutcome outcome; int inUse; } steps[] = {
      {6, UsbOutcome::Stall, 0}, {5, UsbOutcome::Stall, 0}, {4, UsbOutcome::Ok, 4},
      {7, UsbOutcome::Stall, 4}, {0, UsbOutcome::Ok, 0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.alternate);
    EXPECT_EQ(Set(camera, 0x01, 11, static_cast<std::uint16_t>(s.alternate), 0).outcome, s.outcome);
    EXPECT_EQ(camera.VideoAlternateSetting(), s.inUse);
  }
  // The plain camera has no audio interfaces.
  EXPECT_EQ(Set(camera, 0x01, 11, 1, 2).outcome, UsbOutcome::Stall);
}

TEST(CameraTest, MicrophoneClassRequestIsTakenOnlyByAMicrophoneCamera) {
  const std::uint8_t unmute = 0;
  for (const CameraIdentity& identity : {kPlain, kWithMicrophone}) {
    Camera camera(identity);
    std::vector<std::uint8_t> data{unmute};
    // Built by hand because Set has no data stage. Type 0x21 is a class request to an interface,
    // and index 0x0201 names unit 2 on interface 1.
    const UsbResult r = camera.Control({0x21, 1, 0x0100, 0x0201, 1}, data);
    EXPECT_EQ(r.outcome, identity.microphone ? UsbOutcome::Ok : UsbOutcome::Stall);
    EXPECT_EQ(camera.ClassRequests().size(), identity.microphone ? 1u : 0u);
  }
}

TEST(CameraTest, VendorRequestsReachTheChipAndFaultsAreInjected) {
  Camera camera(kPlain);
  ASSERT_EQ(Set(camera, 0x40, 0x0E, 0x01, 0x21).outcome, UsbOutcome::Ok);
  std::vector<std::uint8_t> one(1);
  ASSERT_EQ(Get(camera, 0x40, 0x0D, 0, 0x21, one).outcome, UsbOutcome::Ok);
  EXPECT_EQ(one[0], 1);

  camera.StallControlRequests(1);
  EXPECT_EQ(Set(camera, 0x40, 0x0E, 0x00, 0x21).outcome, UsbOutcome::Stall);
  EXPECT_EQ(Set(camera, 0x40, 0x0E, 0x00, 0x21).outcome, UsbOutcome::Ok);
  // The two logged writes are the first one and the retry; the stalled request never reached the
  // chip.
  EXPECT_EQ(camera.BridgeChip().WriteLog().size(), 2u);

  // A data stage that does not match the setup's length is refused.
  EXPECT_EQ(camera.Control({0xC0, 0x0D, 0, 0x21, 2}, one).outcome, UsbOutcome::Stall);

  const std::uint8_t packet[] = {0, 1, 2};
  EXPECT_EQ(camera.BulkOut(packet).outcome, UsbOutcome::Stall);  // not configured
  ASSERT_EQ(Set(camera, 0, 9, 1, 0).outcome, UsbOutcome::Ok);
  camera.StallBulk(1);
  EXPECT_EQ(camera.BulkOut(packet).outcome, UsbOutcome::Stall);
  EXPECT_EQ(camera.BulkOut(packet).outcome, UsbOutcome::Ok);

  camera.Unplug();
  EXPECT_EQ(Set(camera, 0x40, 0x0E, 0x00, 0x21).outcome, UsbOutcome::NotConnected);
  EXPECT_EQ(camera.BulkOut(packet).outcome, UsbOutcome::NotConnected);
  EXPECT_TRUE(camera.VideoPacket().lost);
  camera.Replug();
  // Configuration 1 was selected before the unplugging, so 0 here shows that replugging drops it.
  // Vendor requests work again without a new selection.
  EXPECT_EQ(camera.Configuration(), 0);
  EXPECT_EQ(Set(camera, 0x40, 0x0E, 0x00, 0x21).outcome, UsbOutcome::Ok);
}

}  // namespace
}  // namespace sim::zentra3
