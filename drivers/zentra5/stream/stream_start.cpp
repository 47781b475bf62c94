/*
 * Prepares a stream: the size is negotiated with the camera, an alternate setting is chosen, the
 * read length is fitted to its packets and the chip receives its starting values. Wherever the
 * window matters, a width below 640 means the 320 window.
 */
#include "drivers/zentra5/stream/stream_start.h"

#include <vector>

namespace zentra5 {

using namespace kernel;

namespace {

constexpr std::size_t kFrameIndexByte = 3;
constexpr std::uint8_t kFrame640 = 1, kFrame320 = 2;
constexpr std::uint8_t kFirstStreamingSetting = 6;

// Bytes of the chip parameter block the start-up sequence clears, and the one it sets to 16.
constexpr std::size_t kBlockBytesCleared[] = {31, 32, 35, 36, 37};
constexpr std::size_t kBlockByteSet = 39;
constexpr std::uint8_t kBlockByteSetValue = 16;

struct RegisterWrite {
  std::uint8_t reg, value;
};
constexpr RegisterWrite kStartupRegisters[] = {{0xB3, 100}, {0xB5, 62}};
constexpr std::int32_t kStartupExposureIndex = 11;
constexpr std::int32_t kStartupSharpness = 3;
constexpr std::uint8_t kWindowRegister = 0xB9;
constexpr RegisterWrite kStartupChip[] = {{0xA2, 0x81}, {0xA1, 3}, {0xD0, 0}};
constexpr std::uint8_t kWindow640 = 0x73, kWindow320 = 0x13;
constexpr std::uint8_t kSharpnessRegister = 0xB7, kSharpnessRegisterValue = 0x11;

}  // namespace

NTSTATUS ProbeVideoStreaming(UvcRequests& camera, int windowWidth) {
  // The camera's current values fill the block first, so only the frame index is changed in what
  // is sent back.
  std::vector<std::uint8_t> probe(kStreamingControlSize, 0);
  NTSTATUS status = camera.ClassControl(kGetCur, kStreamingInterface, 0, kProbeControl, probe);
  if (!NT_SUCCESS(status)) return status;
  probe[kFrameIndexByte] = windowWidth < 640 ? kFrame320 : kFrame640;
  status = camera.ClassControl(kSetCur, kStreamingInterface, 0, kProbeControl, probe);
  if (!NT_SUCCESS(status)) return status;
  // The camera's answer to the probe is what is committed.
  status = camera.ClassControl(kGetCur, kStreamingInterface, 0, kProbeControl, probe);
  if (!NT_SUCCESS(status)) return status;
  return camera.ClassControl(kSetCur, kStreamingInterface, 0, kCommitControl, probe);
}

std::optional<std::uint8_t> SelectStreamingSetting(const SelectAlternate& select, NTSTATUS& status) {
  status = STATUS_UNSUCCESSFUL;
  // Tries settings 6 down to 1 and takes the first that is accepted. Setting 0 is never tried, and
  // when all fail `status` holds the last failure.
  for (std::uint8_t setting = kFirstStreamingSetting; setting >= 1; --setting) {
    status = select(setting);
    if (NT_SUCCESS(status)) return setting;
  }
  return std::nullopt;
}

std::optional<std::uint32_t> RawFrameLength(std::uint16_t packetSize, std::uint32_t rawFrameSize) {
  if (packetSize == 0) return std::nullopt;
  // Rounds up to whole packets: 1,000 bytes in packets of 300 give 4 packets, or 1,200 bytes. The
  // sum is formed in 64 bits so that it cannot wrap.
  const std::uint64_t packets = (std::uint64_t{rawFrameSize} + packetSize - 1) / packetSize;
  return static_cast<std::uint32_t>(packets * packetSize);
}

void RunStartupSequence(CameraControls& controls, UvcRequests& camera, int windowWidth) {
  std::vector<std::uint8_t> block(kParameterBlockSize, 0);
  // The block is read, changed and written back to preserve its other bytes. If the read fails,
  // nothing is written and the sequence goes on with the registers.
  if (NT_SUCCESS(camera.GetCur(kExtensionUnit, kChipParameterBlock, block))) {
    camera.PauseFor(Milliseconds(5));
    for (std::size_t i : kBlockBytesCleared) block[i] = 0;
    block[kBlockByteSet] = kBlockByteSetValue;
    camera.SetCur(kExtensionUnit, kChipParameterBlock, block);
    camera.PauseFor(Milliseconds(5));
  }
  for (const RegisterWrite& w : kStartupRegisters) camera.WriteChipRegister(w.reg, w.value);

  ControlState& s = controls.State();
  // The state is set along with the chip, so that both hold the same exposure and sharpness.
  s.autoExposureMode = kExposureManual;
  s.exposureIndex = kStartupExposureIndex;
  controls.ProgramExposure(kExposureManual, kStartupExposureIndex);
  s.sharpness = kStartupSharpness;
  controls.ProgramSharpness(kStartupSharpness);

  for (const RegisterWrite& w : kStartupChip) camera.WriteChipRegister(w.reg, w.value);
  camera.WriteChipRegister(kWindowRegister, windowWidth < 640 ? kWindow320 : kWindow640);
  camera.WriteChipRegister(kSharpnessRegister, kSharpnessRegisterValue);
}

}  // namespace zentra5
