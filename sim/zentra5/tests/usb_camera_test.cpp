// The camera on the bus: configuration and bandwidth through the kernel layer's stack, and its
// video stream read by the tests' own reading of the class's payload rules, compared with what
// the camera meant to send.
#include "sim/zentra5/usb_camera.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "kernel/clock.h"
#include "kernel/usb.h"
#include "sim/zentra5/testsupport/payload_reader.h"

namespace sim::zentra5 {
namespace {

using namespace kernel;
using namespace kernel::usb;
using uvc_reading::ReadFrame;

// A frame of `size` bytes in the JPEG frame's outline: FF D8 ... FF D9, the rest a counting
// pattern.
std::vector<std::uint8_t> TestFrame(std::size_t size, std::uint8_t seed) {
  // The size must be at least 2, since frame[size - 2] would otherwise index outside the vector,
  // and from 4 up the two markers do not overlap. Between the markers, frames of different seeds
  // differ at each position: byte 2 is 14 for seed 0 and 15 for seed 1.
  std::vector<std::uint8_t> frame(size);
  for (std::size_t i = 0; i < size; ++i) frame[i] = static_cast<std::uint8_t>(seed + i * 7);
  frame[0] = 0xFF, frame[1] = 0xD8, frame[size - 2] = 0xFF, frame[size - 1] = 0xD9;
  return frame;
}

// Drives one simulated camera through the kernel layer's stack on a clock the test moves by hand.
// A test calls Configure, then Negotiate if the frame size matters, then SelectStreaming, and only
// then Stream, which needs the pipe that SelectStreaming stored. Frames read gather in reader_
// across Stream calls until the test takes them.
class Zentra5UsbCameraTest : public ::testing::Test {
 protected:
  explicit Zentra5UsbCameraTest(CameraIdentity identity = {}) : camera_(identity), stack_(camera_) {}

  // For requests that finish inside Submit only; a transfer that waits for the clock would fail
  // the expectation here.
  NTSTATUS Run(std::shared_ptr<Urb> urb) {
    stack_.Submit(urb);
    EXPECT_TRUE(urb->IsComplete());
    return urb->Status;
  }

  void Configure() {
    std::vector<std::uint8_t> bytes(1024);
    auto get = MakeGetDescriptorUrb(kDescriptorConfiguration, 0, bytes);
    ASSERT_EQ(Run(get), STATUS_SUCCESS);
    // The parser gets just the bytes the device returned, not the zeros left in the rest of the
    // buffer.
    bytes.resize(get->TransferredLength);
    auto select = std::make_shared<Urb>();
    select->Function = UrbFunction::SelectConfiguration;
    select->Configuration = ParseConfigurationDescriptor(bytes);
    ASSERT_TRUE(select->Configuration);
    ASSERT_EQ(Run(select), STATUS_SUCCESS);
    // Kept for the pipe handles the stack filled in, which later transfers need.
    configured_ = select->Interfaces;
  }

  // A refused setting leaves streaming_ as it was, so it keeps describing the last setting that
  // was accepted.
  NTSTATUS SelectStreaming(std::uint8_t alternate) {
    auto alt = std::make_shared<Urb>();
    alt->Function = UrbFunction::SelectInterface;
    alt->Interfaces.push_back({});
    alt->Interfaces[0].InterfaceNumber = kStreamingInterface;
    alt->Interfaces[0].AlternateSetting = alternate;
    const NTSTATUS status = Run(alt);
    if (NT_SUCCESS(status)) streaming_ = alt->Interfaces[0];
    return status;
  }

  // The selector travels in the high byte of the request's value, so selector 1 is sent as 0x0100.
  // For Direction::In the answer replaces the contents of data, whose size is the length asked
  // for.
  NTSTATUS StreamingRequest(Direction dir, std::uint8_t selector, std::vector<std::uint8_t>& data) {
    return Run(MakeControlUrb(dir, RequestKind::Class, Recipient::Interface, dir == Direction::In ? kGetCur : kSetCur,
                              static_cast<std::uint16_t>(selector << 8), kStreamingInterface, data));
  }

  // Probes frame `frameIndex` as a host does (GET_CUR, change the frame, SET_CUR), then commits
  // it when asked.
  void Negotiate(std::uint8_t frameIndex, bool commit) {
    std::vector<std::uint8_t> probe(StreamingControl::kSize);
    ASSERT_EQ(StreamingRequest(Direction::In, kProbeControl, probe), STATUS_SUCCESS);
    // Byte 3 holds the frame index; the other fields go back as the camera gave them.
    probe[3] = frameIndex;
    ASSERT_EQ(StreamingRequest(Direction::Out, kProbeControl, probe), STATUS_SUCCESS);
    if (commit) {
      // Read again after the change, so that the commit sends what the camera now answers and not
      // the values put together here.
      ASSERT_EQ(StreamingRequest(Direction::In, kProbeControl, probe), STATUS_SUCCESS);
      ASSERT_EQ(StreamingRequest(Direction::Out, kCommitControl, probe), STATUS_SUCCESS);
    }
  }

  // Reads the video pipe for `milliseconds` bus frames, as a driver does: two transfers of 8
  // packets always outstanding, so that no bus frame goes unread, every packet given to the
  // reader in order.
  void Stream(int milliseconds) {
    // Throws when the chosen setting has no pipe, as with setting 0 or before SelectStreaming.
    const PipeInformation& pipe = streaming_.Pipes.at(0);
    // The request only refers to the buffer, so the two are kept together until the transfer has
    // been read. Moving a Read into the deque is fine because a moved vector keeps its storage.
    struct Read {
      std::vector<std::uint8_t> buffer;
      std::shared_ptr<Urb> urb;
    };
    std::deque<Read> outstanding;
    auto submit = [&] {
      Read read{std::vector<std::uint8_t>(8u * pipe.MaximumPacketSize), std::make_shared<Urb>()};
      read.urb->Function = UrbFunction::IsochTransfer;
      read.urb->Pipe = pipe.Handle;
      read.urb->Buffer = read.buffer;
      // Each packet gets its own slot at a fixed offset: with 128-byte packets the slots start at
      // 0, 128 and so on to 896. A short packet leaves a gap after it, which is why readers go by
      // Offset and Length.
      for (std::uint32_t i = 0; i < 8; ++i) read.urb->Packets.push_back({i * pipe.MaximumPacketSize, pipe.MaximumPacketSize});
      EXPECT_EQ(stack_.Submit(read.urb), STATUS_PENDING);
      outstanding.push_back(std::move(read));
    };
    submit();
    submit();
    // Time is counted in whole transfers, so the length is rounded up to a multiple of 8: 64 reads
    // eight transfers, and 60 would as well.
    for (int done = 0; done < milliseconds; done += 8) {
      while (!outstanding.front().urb->IsComplete()) clock_.Advance(Milliseconds(1));
      ASSERT_EQ(outstanding.front().urb->Status, STATUS_SUCCESS);
      // Must come before pop_front, which frees the buffer the request refers to.
      reader_.Transfer(*outstanding.front().urb);
      outstanding.pop_front();
      submit();
    }
    // The transfers still outstanding end unread, as at a stream stop.
    auto abort = std::make_shared<Urb>();
    // The buffers go away with the deque on return, so the pending transfers have to be ended
    // first.
    abort->Function = UrbFunction::AbortPipe;
    abort->Pipe = pipe.Handle;
    EXPECT_EQ(Run(abort), STATUS_SUCCESS);
  }

  // The lambda returns by value, so the log is copied while With holds the device lock and can be
  // examined afterwards without it.
  std::vector<SentFrame> Sent() {
    return camera_.With([](Camera& c) { return c.Payloads().Sent(); });
  }

  // The clock and its scope are declared before the camera and the stack, so they are set up first
  // and outlive both.
  ManualClock clock_;
  ScopedClock scope_{clock_};
  UsbCamera camera_;
  UsbStack stack_;
  uvc_reading::PayloadReader reader_;
  std::vector<InterfaceInformation> configured_;
  InterfaceInformation streaming_;
};

TEST_F(Zentra5UsbCameraTest, ConfigurationGivesTheStatusPipeAndBandwidthTheVideoPipe) {
  Configure();
  ASSERT_EQ(configured_.size(), 2u);
  ASSERT_EQ(configured_[0].Pipes.size(), 1u);
  EXPECT_EQ(configured_[0].Pipes[0].PipeType, EndpointType::Interrupt);
  EXPECT_TRUE(configured_[1].Pipes.empty()) << "setting 0 takes no bandwidth";
  // Starting from 0 also makes setting 1 prove that its packet size is not zero; after that each
  // setting must offer more than the one before.
  std::uint16_t previous = 0;
  for (std::uint8_t alt = 1; alt < kStreamingAlternateSettings; ++alt) {
    ASSERT_EQ(SelectStreaming(alt), STATUS_SUCCESS);
    ASSERT_EQ(streaming_.Pipes.size(), 1u);
    EXPECT_EQ(streaming_.Pipes[0].PipeType, EndpointType::Isochronous);
    EXPECT_GT(streaming_.Pipes[0].MaximumPacketSize, previous);
    previous = streaming_.Pipes[0].MaximumPacketSize;
  }
  camera_.With([](Camera& c) { c.RefuseAlternateSetting(3); return 0; });
  EXPECT_FALSE(NT_SUCCESS(SelectStreaming(3)));
  // Setting 6 was the last one the loop selected, so the refusal must not have moved the camera to
  // 3 or back to 0.
  EXPECT_EQ(camera_.With([](Camera& c) { return c.StreamingAlternateSetting(); }), 6);
}

TEST_F(Zentra5UsbCameraTest, StreamedFramesAreTheFramesMeantWithTheirHeaders) {
  Configure();
  Negotiate(2, true);
  ASSERT_EQ(SelectStreaming(4), STATUS_SUCCESS);  // 512-byte packets: 500 bytes of frame each
  // The sizes sit around the 500-byte limit of one payload: 500 and 1000 fill their payloads
  // exactly, 501 leaves a single byte for a second one, and 3000 needs six. Together they take 15
  // payloads, well within the 64 bus frames read.
  const std::size_t sizes[] = {520, 521, 500, 501, 1000, 3000};
  camera_.With([&](Camera& c) {
    c.Payloads().Record(true);
    std::uint8_t seed = 0;
    for (std::size_t size : sizes) c.Payloads().QueueFrame({TestFrame(size, seed++), false});
    return 0;
  });
  Stream(64);
  const std::vector<SentFrame> sent = Sent();
  const std::vector<ReadFrame> read = reader_.TakeFrames();
  // More frames than were queued may appear, because the camera goes on with its scene once the
  // queue is empty; only the queued ones are compared.
  ASSERT_GE(sent.size(), std::size(sizes));
  ASSERT_GE(read.size(), std::size(sizes));
  EXPECT_EQ(reader_.MalformedPayloads(), 0);
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    SCOPED_TRACE(i);
    // The sent log is checked against the queue first, so that a mismatch in the next line points
    // at the path between camera and reader.
    EXPECT_EQ(sent[i].bytes, TestFrame(sizes[i], static_cast<std::uint8_t>(i)));
    EXPECT_EQ(read[i].bytes, sent[i].bytes);
    EXPECT_TRUE(read[i].Whole());
    EXPECT_EQ(read[i].fid, sent[i].fid);
    // The first frame is compared with 0, so the stream has to begin with frame id 1.
    EXPECT_NE(read[i].fid, i == 0 ? 0 : read[i - 1].fid) << "the frame id toggles with every frame";
    ASSERT_TRUE(read[i].pts);
    EXPECT_EQ(*read[i].pts, sent[i].pts);
    EXPECT_FALSE(read[i].ptsVaries);
    // One payload per bus frame: the source clock advances by a millisecond of device clock
    // and names the bus frame of its packet.
    ASSERT_EQ(read[i].clocks.size(), (sizes[i] + 499) / 500);
    // The time stamp is the device clock at the frame's first payload.
    EXPECT_EQ(read[i].clocks[0].deviceClock, *read[i].pts);
    for (std::size_t k = 1; k < read[i].clocks.size(); ++k) {
      EXPECT_EQ(read[i].clocks[k].deviceClock - read[i].clocks[k - 1].deviceClock, kClockFrequency / 1000);
      // The mask keeps the difference right when the 11-bit number wraps: from 2047 to 0 it is
      // -2047, and its low 11 bits are 1.
      EXPECT_EQ((read[i].clocks[k].busFrame - read[i].clocks[k - 1].busFrame) & 0x7FF, 1);
    }
  }
}

TEST_F(Zentra5UsbCameraTest, DamagedPayloadsAndLostPacketsShowInTheFramesTheyHit) {
  Configure();
  Negotiate(1, true);
  ASSERT_EQ(SelectStreaming(1), STATUS_SUCCESS);  // 128-byte packets: 116 bytes of frame each
  constexpr std::size_t kQueued = 8;
  camera_.With([](Camera& c) {
    c.Payloads().Record(true);
    // 400 bytes fill three payloads of 116 and leave 52 for a fourth.
    for (std::uint8_t seed = 0; seed < kQueued; ++seed) c.Payloads().QueueFrame({TestFrame(400, seed), false});
    return 0;
  });
  auto inject = [&](auto action) { camera_.With([&](Camera& c) { action(c.Payloads()); return 0; }); };
  // Every frame takes 4 packets, so each read of 8 packets holds two frames.
  Stream(8);  // frames 0 and 1 whole
  // The reads so far end exactly on a frame boundary, so the next payload to go out is the first
  // of frame 2. The same alignment puts the later loss at the start of frame 6.
  inject([](PayloadStream& p) { p.DamagePayloads(1); });
  Stream(8);  // the first payload of frame 2 damaged; frame 3 whole
  Stream(8);  // frames 4 and 5 whole
  inject([](PayloadStream& p) { p.LosePackets(2); });
  Stream(8);  // the first two packets of frame 6 lost; frame 7 whole
  Stream(8);  // the scene begins
  const std::vector<SentFrame> sent = Sent();
  const std::vector<ReadFrame> read = reader_.TakeFrames();
  ASSERT_GE(sent.size(), kQueued);
  ASSERT_GE(read.size(), kQueued);
  for (std::size_t i = 0; i < kQueued; ++i) {
    SCOPED_TRACE(i);
    const bool damaged = i == 2, lost = i == 6;
    EXPECT_EQ(sent[i].errorBit, damaged);
    EXPECT_EQ(sent[i].lostPacket, lost);
    EXPECT_EQ(read[i].fid, sent[i].fid);
    EXPECT_EQ(read[i].error, damaged);
    // Frame 5 has already ended when the packets are lost, so the reader holds the loss back and
    // marks frame 6 when its third packet opens it.
    EXPECT_EQ(read[i].missing, lost);
    EXPECT_EQ(read[i].Whole(), !damaged && !lost);
    if (damaged) {
      // Damage changes the data but not its length.
      EXPECT_EQ(read[i].bytes.size(), sent[i].bytes.size());
      EXPECT_NE(read[i].bytes, sent[i].bytes) << "a damaged payload's data is spoiled";
    } else if (lost) {
      // Two full payloads are gone: 400 - 232 leaves 168 bytes.
      EXPECT_EQ(read[i].bytes.size(), sent[i].bytes.size() - 2 * 116);
    } else {
      EXPECT_EQ(read[i].bytes, sent[i].bytes);
    }
  }
}

TEST_F(Zentra5UsbCameraTest, InjectedPacketsGoOutAsTheyAreBetweenAFramesPayloads) {
  Configure();
  Negotiate(2, true);
  ASSERT_EQ(SelectStreaming(1), STATUS_SUCCESS);  // 116 bytes of frame per packet
  camera_.With([](Camera& c) {
    c.Payloads().Record(true);
    c.Payloads().QueueFrame({TestFrame(300, 1), false});  // three packets
    return 0;
  });
  // Eleven bytes of value 12, so the header length in byte 0 claims one byte more than the packet
  // has.
  const std::vector<std::uint8_t> eleven(11, 12);
  std::vector<std::uint8_t> raw;
  auto urbRead = [&](int packets) {
    const PipeInformation& pipe = streaming_.Pipes.at(0);
    // This replaces the storage the previous request's Buffer referred to, so after a second call
    // only the packet lengths of the first request may still be used.
    raw.assign(static_cast<std::size_t>(packets) * pipe.MaximumPacketSize, 0);
    auto urb = std::make_shared<Urb>();
    urb->Function = UrbFunction::IsochTransfer;
    urb->Pipe = pipe.Handle;
    urb->Buffer = raw;
    for (int i = 0; i < packets; ++i) {
      urb->Packets.push_back({static_cast<std::uint32_t>(i) * pipe.MaximumPacketSize, pipe.MaximumPacketSize});
    }
    stack_.Submit(urb);
    while (!urb->IsComplete()) clock_.Advance(Milliseconds(1));
    return urb;
  };
  // Sends the frame's first payload on its own, so that the injected packets land in the middle of
  // the frame.
  auto first = urbRead(1);
  camera_.With([&](Camera& c) {
    c.Payloads().InjectPacket(eleven);
    // A well-formed payload: a 2-byte header with end of header and frame id 1, then three bytes
    // of data.
    c.Payloads().InjectPacket({2, 0x81, 0xD8, 0xFF, 0xC4});
    return 0;
  });
  // Two injected packets, the frame's two remaining payloads, and one packet beyond the frame.
  auto rest = urbRead(5);
  EXPECT_EQ(first->Packets[0].Length, 128u);
  EXPECT_EQ(rest->Packets[0].Length, 11u);
  EXPECT_EQ(rest->Packets[1].Length, 5u);
  // Skips the 2-byte header to reach the first data byte.
  EXPECT_EQ(raw[rest->Packets[1].Offset + 2], 0xD8);
  EXPECT_EQ(rest->Packets[2].Length, 128u) << "the frame goes on after them";
  // The last payload has its 12-byte header and the 68 bytes left after two payloads of 116, 80 in
  // all.
  EXPECT_EQ(rest->Packets[3].Length, 12u + 300 - 232);
  const std::vector<SentFrame> sent = Sent();
  ASSERT_GE(sent.size(), 1u);  // then the scene's first frame
  EXPECT_EQ(sent[0].bytes, TestFrame(300, 1)) << "injected packets belong to no frame the camera meant";
}

TEST_F(Zentra5UsbCameraTest, TheCommittedFrameStreamsNotTheProbedOne) {
  struct Case {
    const char* what;
    std::uint8_t frameIndex;
    bool commit;
    int width, height;
  };
  // The middle case follows one that committed 320 x 240 and still expects 640 x 480, so it also
  // requires that configuring anew drops the earlier commit.
  const Case cases[] = {{"320 x 240 committed", 2, true, 320, 240},
                        {"320 x 240 probed only", 2, false, 640, 480},
                        {"640 x 480 committed", 1, true, 640, 480}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Configure();
    Negotiate(c.frameIndex, c.commit);
    camera_.With([](Camera& cam) {
      cam.Payloads().Record(true);
      // Empties the log of the previous case, so that sent[i] and read[i] speak of the same frame.
      cam.Payloads().ClearSent();
      return 0;
    });
    ASSERT_EQ(SelectStreaming(6), STATUS_SUCCESS);
    Stream(120);
    ASSERT_EQ(SelectStreaming(0), STATUS_SUCCESS);
    // Turns a frame that was still being read into a finished one, so that it is compared here and
    // cannot run into the next case.
    reader_.End();
    const std::vector<ReadFrame> read = reader_.TakeFrames();
    const std::vector<SentFrame> sent = Sent();
    ASSERT_GE(read.size(), 2u);
    ASSERT_GE(sent.size(), read.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
      const std::vector<std::uint8_t>& frame = read[i].bytes;
      // A frame the camera broke off has no end of frame, so its contents are not compared.
      if (sent[i].cut) {
        EXPECT_FALSE(read[i].Whole());
        continue;
      }
      ASSERT_TRUE(read[i].Whole());
      EXPECT_EQ(frame, sent[i].bytes);
      ASSERT_GT(frame.size(), kScanAt);
      // The JPEG frame header stores height before width, each with the high byte first: 320
      // arrives as 1 and 64, and 1 << 8 | 64 is 320.
      EXPECT_EQ(frame[kFrameHeaderAt + 5] << 8 | frame[kFrameHeaderAt + 6], c.height);
      EXPECT_EQ(frame[kFrameHeaderAt + 7] << 8 | frame[kFrameHeaderAt + 8], c.width);
    }
  }
}

TEST_F(Zentra5UsbCameraTest, SceneFramesComeAtThirtyPerSecondWithTheTablesSet) {
  Configure();
  Negotiate(2, true);
  QuantTables tables = DefaultQuantTables();
  tables.luminance[11] = 77;  // frame byte 370
  // Set before streaming starts, because the loop below expects the changed entry in the very
  // first frame.
  camera_.With([&](Camera& c) { c.Scene().SetTables(tables); return 0; });
  ASSERT_EQ(SelectStreaming(6), STATUS_SUCCESS);
  Stream(1000);
  const std::vector<ReadFrame> read = reader_.TakeFrames();
  // One second is read, and a frame at either edge may fall inside or outside it, hence one frame
  // of tolerance each way. A frame still being read at the end is not counted.
  EXPECT_GE(read.size(), 29u);
  EXPECT_LE(read.size(), 31u);
  for (const ReadFrame& f : read) {
    ASSERT_TRUE(f.Whole());
    EXPECT_EQ(f.bytes[370], 77);
  }
  EXPECT_NE(read[0].bytes, read[1].bytes) << "sensor noise differs from frame to frame";
}

TEST_F(Zentra5UsbCameraTest, StillBitMarksFramesWithMotionOnlyWhileDetectionIsOn) {
  Configure();
  Negotiate(2, true);
  ASSERT_EQ(SelectStreaming(6), STATUS_SUCCESS);
  // Byte 1 selects the register and byte 2 carries the value, which setRegister replaces before
  // each write.
  std::uint8_t write[3] = {0, Chip::kControlRegister, Chip::kMotionBit};
  auto setRegister = [&](std::uint8_t value) {
    write[2] = value;
    ASSERT_EQ(Run(MakeControlUrb(Direction::Out, RequestKind::Class, Recipient::Interface, kSetCur,
                                 kChipRegisterSelector << 8, kExtensionUnit << 8 | kControlInterface, write)),
              STATUS_SUCCESS);
  };
  camera_.With([](Camera& c) { c.MoveScene(1); return 0; });  // the first frame moves, detection off
  // At thirty frames per second a frame lasts about 33 ms, so 40 ms lets the first movement go by
  // before detection is switched on.
  Stream(40);
  setRegister(Chip::kMotionBit);
  camera_.With([](Camera& c) { c.MoveScene(1); return 0; });
  Stream(200);
  const std::vector<ReadFrame> read = reader_.TakeFrames();
  ASSERT_GE(read.size(), 4u);
  int stills = 0;
  for (std::size_t i = 0; i < read.size(); ++i) {
    if (read[i].still) ++stills;
  }
  EXPECT_FALSE(read[0].still);
  // Two movements were made, but only the one after the register write may set the bit, and on a
  // single frame.
  EXPECT_EQ(stills, 1);
}

TEST_F(Zentra5UsbCameraTest, StatusTransfersWaitAndUnplugEndsEverything) {
  Configure();
  ASSERT_EQ(SelectStreaming(6), STATUS_SUCCESS);
  std::vector<std::uint8_t> status(16);
  auto interrupt = std::make_shared<Urb>();
  interrupt->Function = UrbFunction::BulkOrInterruptTransfer;
  interrupt->Pipe = configured_[0].Pipes[0].Handle;
  interrupt->Buffer = status;
  EXPECT_EQ(stack_.Submit(interrupt), STATUS_PENDING);
  // Room for 32 packets of 1023 bytes, which take 32 bus frames, so the transfer is still far from
  // done after the 5 ms below.
  std::vector<std::uint8_t> buffer(32u * 1023);
  auto iso = std::make_shared<Urb>();
  iso->Function = UrbFunction::IsochTransfer;
  iso->Pipe = streaming_.Pipes[0].Handle;
  iso->Buffer = buffer;
  for (std::uint32_t i = 0; i < 32; ++i) iso->Packets.push_back({i * 1023, 1023});
  EXPECT_EQ(stack_.Submit(iso), STATUS_PENDING);
  clock_.Advance(Milliseconds(5));
  EXPECT_FALSE(interrupt->IsComplete());
  EXPECT_FALSE(iso->IsComplete());
  camera_.Unplug();
  // Checked without moving the clock again: unplugging itself has to end both transfers.
  EXPECT_EQ(interrupt->Status, STATUS_DEVICE_NOT_CONNECTED);
  EXPECT_EQ(iso->Status, STATUS_DEVICE_NOT_CONNECTED);
  EXPECT_FALSE(camera_.GetPortStatus().Connected);
  std::vector<std::uint8_t> probe(StreamingControl::kSize);
  EXPECT_EQ(StreamingRequest(Direction::In, kProbeControl, probe), STATUS_DEVICE_NOT_CONNECTED);
}

// The identity has to go through the base constructor, since the camera is built there and is not
// replaced later.
class Zentra5FaultyUsbCameraTest : public Zentra5UsbCameraTest {
 protected:
  Zentra5FaultyUsbCameraTest() : Zentra5UsbCameraTest(CameraIdentity{kFamilyVendorId, 0x0503, true}) {}
};

TEST_F(Zentra5FaultyUsbCameraTest, PacketSizeZeroReachesThePipe) {
  Configure();
  ASSERT_EQ(SelectStreaming(6), STATUS_SUCCESS);
  ASSERT_EQ(streaming_.Pipes.size(), 1u);
  // The setting is accepted and the pipe exists, so the zero is passed on to the driver rather
  // than turned into a failed request.
  EXPECT_EQ(streaming_.Pipes[0].MaximumPacketSize, 0);
}

}  // namespace
}  // namespace sim::zentra5
