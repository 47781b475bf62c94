// Fuzz target of the camera's frame path: the packet routine and the framework's frame
// assembly over the video pipe's packets, then, for every frame collected, the frame road's
// validation and the camera JPEG decoder, as the driver runs them. The colour conversion after
// them works on a decoded picture of fixed size, whatever the input, and is left out.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "drivers/usbcamera/jpeg/jpeg_decoder.h"
#include "drivers/usbcamera/stream/frame_assembler.h"
#include "drivers/zentra3/fuzz/frame_fuzz_input.h"
#include "drivers/zentra3/road/packet_routine.h"
#include "drivers/zentra3/road/raw_frame.h"

namespace {

using namespace zentra3::fuzzing;

constexpr std::size_t kPacketSize = 1023;
// Reads kept queued, as a capture program keeps a few buffers in flight.
constexpr int kQueuedReads = 2;

// The decoder and buffers of one sensor window, made once: a fresh set for every input would
// spend most of the run mapping and clearing memory. Nothing of one input's decoding is read by
// the next (each frame loads its own quantisation set; only the collected bytes are examined).
class Window {
 public:
  Window(int width, int height) : width_(width) {
    decoder_.SetFrameInformation(width, height);
    picture_.resize(decoder_.OutputSize());
    // The raw frame buffer as the driver reports it: whole packets of the video pipe.
    const std::size_t rawBytes = static_cast<std::size_t>(width) * height * 2;
    for (auto& read : reads_) {
      read = std::make_shared<usbcamera::StreamRead>();
      read->raw.resize((rawBytes + kPacketSize - 1) / kPacketSize * kPacketSize);
    }
  }

  // A frame as the framework hands it to the road: the raw buffer and the bytes collected.
  void Deliver(std::span<const std::uint8_t> raw, std::size_t collected) {
    if (!zentra3::road::IsValidRawFrame(raw, collected, width_)) return;
    decoder_.LoadQuantisationSet(zentra3::road::RawFrameQuantIndex(raw));
    decoder_.DecodeFrame(zentra3::road::RawFrameScan(raw, collected), picture_);
  }

  void Packets(std::span<const std::uint8_t> input) {
    usbcamera::FrameAssembler assembler;
    for (auto& read : reads_) Requeue(assembler, read);
    auto deliver = [&](std::vector<std::shared_ptr<usbcamera::StreamRead>> reads) {
      for (auto& read : reads) {
        Deliver(read->raw, read->bytes);
        Requeue(assembler, read);
      }
    };
    while (input.size() >= 2) {
      const std::size_t length = (input[0] | std::size_t{input[1]} << 8) % kLengthModulus;
      input = input.subspan(2);
      const std::span<const std::uint8_t> packet = input.first(std::min(length, input.size()));
      input = input.subspan(packet.size());
      assembler.OnPacket(zentra3::road::ProcessUsbPacket(packet), packet);
      deliver(assembler.TakeCompleted());
    }
    // The frame still being collected ends with the input, as the next frame's start ends it.
    for (auto& read : assembler.TakeAll()) {
      if (read->bytes != 0) Deliver(read->raw, read->bytes);
    }
  }

 private:
  static void Requeue(usbcamera::FrameAssembler& assembler, const std::shared_ptr<usbcamera::StreamRead>& read) {
    read->bytes = 0;
    read->packets = 0;
    assembler.QueueRead(read);
  }

  int width_;
  usbcamera::jpeg::JpegDecoder decoder_;
  std::vector<std::uint8_t> picture_;
  std::array<std::shared_ptr<usbcamera::StreamRead>, kQueuedReads> reads_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Window vga(640, 480);
  static Window qvga(320, 240);
  if (size == 0) return 0;
  const std::uint8_t configuration = data[0];
  const std::span<const std::uint8_t> rest(data + 1, size - 1);
  Window& window = (configuration & kSmallWindow) != 0 ? qvga : vga;
  if ((configuration & kCollectedFrame) != 0) {
    // Exactly the input's bytes, so that a read past the collected length meets the sanitizer.
    const std::vector<std::uint8_t> raw(rest.begin(), rest.end());
    window.Deliver(raw, raw.size());
  } else {
    window.Packets(rest);
  }
  return 0;
}
