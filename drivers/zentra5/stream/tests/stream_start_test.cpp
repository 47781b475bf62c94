// The Zentra5 stream start's camera steps: negotiation with its commit, alternate settings,
// raw frame length, the start-up sequence; and the motion stills.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "drivers/zentra5/stream/still_files.h"
#include "drivers/zentra5/stream/stream_start.h"
#include "drivers/zentra5/testsupport/controls_on_pipe.h"
#include "kernel/file.h"
#include "kernel/registry.h"

namespace zentra5 {
namespace {

using namespace kernel;
using testing::ClassTransfer;
using Bytes = std::vector<std::uint8_t>;

using StreamCamera = testing::ControlsOnPipe;

// The recording pipe answers GET_CUR with the control's last SET_CUR, so the first GET_CUR reads
// zeros and the second returns the block just probed. That makes the commit's data comparable with
// the transfer before it.
TEST(Zentra5StreamStart, TheProbedWindowIsCommitted) {
  for (const auto& [width, frame] : {std::pair{320, 2}, std::pair{640, 1}}) {
    SCOPED_TRACE(width);
    StreamCamera on;
    ASSERT_EQ(ProbeVideoStreaming(on.camera, width), STATUS_SUCCESS);
    ASSERT_EQ(on.pipe.log.size(), 4u);
    const std::uint8_t order[][2] = {{kGetCur, kProbeControl}, {kSetCur, kProbeControl},
                                     {kGetCur, kProbeControl}, {kSetCur, kCommitControl}};
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(on.pipe.log[i].request, order[i][0]);
      EXPECT_EQ(on.pipe.log[i].selector, order[i][1]);
      EXPECT_EQ(on.pipe.log[i].data.size(), 26u);
    }
    // Byte 3 of the 26-byte block carries the frame index: 2 for the 320 window, 1 for the 640
    // one.
    EXPECT_EQ(on.pipe.log[1].data[3], frame);
    EXPECT_EQ(on.pipe.log[3].data, on.pipe.log[2].data);
    EXPECT_EQ(on.pipe.log[3].data[3], frame);
  }
}

TEST(Zentra5StreamStart, AlternateSettingsFromSixDown) {
  struct Case {
    std::vector<int> refused;
    std::optional<std::uint8_t> taken;
    std::vector<int> tried;
  };
  // With 6 and 5 refused, the calls are 6, 5, 4 and the search stops there; 3 must not be tried
  // once 4 is taken.
  const Case cases[] = {
      {{}, 6, {6}},
      {{6, 5}, 4, {6, 5, 4}},
      {{6, 5, 4, 3, 2}, 1, {6, 5, 4, 3, 2, 1}},
      {{6, 5, 4, 3, 2, 1}, std::nullopt, {6, 5, 4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    std::vector<int> tried;
    // NT_SUCCESS holds for STATUS_PENDING, so the case with every setting refused passes only if
    // the call overwrites this with the refusal's status.
    NTSTATUS status = STATUS_PENDING;
    const auto taken = SelectStreamingSetting(
        [&](std::uint8_t s) {
          tried.push_back(s);
          return std::find(c.refused.begin(), c.refused.end(), s) != c.refused.end() ? STATUS_UNSUCCESSFUL
                                                                                     : STATUS_SUCCESS;
        },
        status);
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(tried, c.tried);
    EXPECT_EQ(NT_SUCCESS(status), c.taken.has_value());
  }
}

TEST(Zentra5StreamStart, RawFrameLengthIsWholePackets) {
  struct Case {
    std::uint16_t packet;
    std::uint32_t raw;
    std::optional<std::uint32_t> length;
  };
  // 614,400 / 1023 is about 600.6, so 601 packets and 614,823 bytes; 153,600 / 3072 is exactly 50,
  // so nothing is added. A packet of 0xFFFF needs 3, as two hold only 131,070 bytes. Size 0 has no
  // packet count and gives nothing.
  const Case cases[] = {
      {1023, 614'400, 601u * 1023u},
      {3072, 153'600, 153'600u},
      {3072, 614'400, 614'400u},
      {1, 153'600, 153'600u},
      {0xFFFF, 153'600, 3u * 0xFFFF},
      {0, 614'400, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(RawFrameLength(c.packet, c.raw), c.length) << c.packet;
  EXPECT_EQ(SensorWindowWidth(176), 320);
  EXPECT_EQ(SensorWindowWidth(800), 640);
  EXPECT_EQ(RawFrameSize(320), 153'600u);
}

ClassTransfer Set(std::uint8_t entity, std::uint8_t selector, Bytes data) { return {kSetCur, entity, selector, data}; }
// The leading 0 marks a register write: the recording pipe stores the value in its chip array only
// for that first byte.
ClassTransfer Chip(std::uint8_t reg, std::uint8_t value) { return Set(kExtensionUnit, kChipRegisterAccess, {0, reg, value}); }

TEST(Zentra5StreamStart, StartupSequenceSwitchesToManualExposureElevenAndSharpnessThree) {
  StreamCamera on;
  // The camera's parameter block, as a GET_CUR answers it.
  Bytes block(50);
  // The bytes run from 100 to 149, all different and none zero, so a byte the sequence clears,
  // moves or fails to keep shows up in the comparison.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i + 100);
  // Seeds the recording pipe, which then answers the sequence's read of the block with these
  // bytes.
  ASSERT_EQ(on.camera.SetCur(kExtensionUnit, kChipParameterBlock, block), STATUS_SUCCESS);
  on.pipe.log.clear();
  // Starts from stored auto exposure, so the 0 read back at the end has to come from the sequence
  // and the save.
  on.settings.WriteDword(Key::CurrentSetting, value::AutoExposure, 1);
  // RunStartupSequence expects its caller to hold this lock; the guard keeps it through the save
  // as well.
  WaitGuard hold(on.controls.Lock());
  on.controls.LoadSettings();
  on.controls.ApplyStoredControls(false);
  // Drops the transfers of applying the stored controls, so that Sets() below holds the start-up
  // sequence alone.
  on.pipe.log.clear();

  RunStartupSequence(on.controls, on.camera, 320);
  // The block is read, changed and written back: five bytes become 0, byte 39 becomes 16, and the
  // other 44 must return as the camera gave them.
  Bytes changed = block;
  for (std::size_t i : {31, 32, 35, 36, 37}) changed[i] = 0;
  changed[39] = 16;
  // The comparison covers order as well as content. Mode 1 selects manual exposure and comes
  // before the exposure time, which is little-endian: 00 08 00 00 is 0x0800, or 2048.
  std::vector<ClassTransfer> expected = {Set(kExtensionUnit, kChipParameterBlock, changed), Chip(0xB3, 100),
                                         Chip(0xB5, 62), Set(kCameraTerminal, kAutoExposureMode, {1}),
                                         Set(kCameraTerminal, kExposureTimeAbsolute, {0x00, 0x08, 0, 0})};
  // In these four-byte sensor writes the third byte is the register and the fourth its value, so
  // four registers take 4 before register 0x20 takes 0x80.
  for (std::uint8_t reg : {0x15, 0x17, 0x19, 0x1B}) {
    expected.push_back(Set(kExtensionUnit, kSensorRegisterAccess, {1, 0x20, reg, 4}));
  }
  expected.push_back(Set(kExtensionUnit, kSensorRegisterAccess, {1, 0x20, 0x20, 0x80}));
  // Register 0xB7 is written twice with the same value, before and after the others, so both
  // entries belong in the list. 0xB9 depends on the window: 0x13 here for 320.
  for (const ClassTransfer& t : {Set(kProcessingUnit, kSharpness, {3, 0}), Chip(0xB7, 0x11), Chip(0xA2, 0x81),
                                 Chip(0xA1, 3), Chip(0xD0, 0), Chip(0xB9, 0x13), Chip(0xB7, 0x11)}) {
    expected.push_back(t);
  }
  EXPECT_EQ(on.pipe.Sets(), expected);

  // Stopping the stream stores what the sequence set.
  on.controls.Save(SaveTarget::CurrentSetting);
  EXPECT_EQ(ReadRegistryDword(KeyPath(Key::CurrentSetting), value::Exposure), 11u);
  EXPECT_EQ(ReadRegistryDword(KeyPath(Key::CurrentSetting), value::AutoExposure), 0u);
}

TEST(Zentra5StreamStart, StartupSequenceProgramsTheWideWindow) {
  StreamCamera on;
  WaitGuard hold(on.controls.Lock());
  RunStartupSequence(on.controls, on.camera, 640);
  // The chip array keeps the last value written to a register; the 640 window leaves 0x73 where
  // the 320 one writes 0x13.
  EXPECT_EQ(on.pipe.chip[0xB9], 0x73);
}

// A folder of the test's own for the "\DosDevices\C:\..." paths.
struct StillFolder {
  // The random suffix keeps runs from sharing a folder. The root member is declared before the
  // scope, so it is already built when the scope takes it.
  StillFolder()
      : root(std::filesystem::temp_directory_path() /
             ("zentra5-stills-" + std::to_string(std::random_device{}()))),
        scope(root) {
    std::filesystem::create_directories(root);
  }
  ~StillFolder() { std::filesystem::remove_all(root); }
  // The result is dereferenced unchecked, so the path passed must be one that HostPathOf can map.
  std::filesystem::path HostPath(std::u16string_view dos) { return *HostPathOf(dos); }
  std::filesystem::path root;
  ScopedDosDevicesRoot scope;
};

// Binary mode keeps every byte as stored. A file that is absent reads as empty, so comparing it
// with a non-empty frame fails.
Bytes ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(Zentra5Stills, MotionStillsAreTheFramesNumberedAndWrapping) {
  StreamCamera on;
  StillFolder folder;
  std::filesystem::create_directories(folder.HostPath(u"\\DosDevices\\C:\\img"));
  Bytes frame(1300);
  // Multiples of 7 modulo 256 run through every byte value within the 1300 bytes, including
  // line-end bytes that a text-mode write could alter.
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i * 7);
  std::atomic<std::uint32_t> counter{0};
  ASSERT_EQ(WriteJpegStillFile(on.settings, frame, counter), STATUS_SUCCESS);
  // Makes the second still differ from the first in one byte, so swapped or repeated files are
  // noticed; the same flip further down restores the first frame for its comparison.
  frame[5] ^= 0xFF;
  ASSERT_EQ(WriteJpegStillFile(on.settings, frame, counter), STATUS_SUCCESS);
  EXPECT_EQ(counter.load(), 2u);
  EXPECT_EQ(ReadHostFile(folder.HostPath(u"\\DosDevices\\C:\\img\\pic0001.jpg")), frame);
  frame[5] ^= 0xFF;
  EXPECT_EQ(ReadHostFile(folder.HostPath(u"\\DosDevices\\C:\\img\\pic0000.jpg")), frame);

  counter = 9999;
  ASSERT_EQ(WriteJpegStillFile(on.settings, Bytes{1, 2, 3}, counter), STATUS_SUCCESS);
  EXPECT_EQ(ReadHostFile(folder.HostPath(u"\\DosDevices\\C:\\img\\pic9999.jpg")), (Bytes{1, 2, 3}));
  // The number after 9999 is 0 again, and pic0000.jpg already holds 1300 bytes. Reading back a
  // single byte shows that the old file is replaced, with no tail left.
  ASSERT_EQ(WriteJpegStillFile(on.settings, Bytes{4}, counter), STATUS_SUCCESS);
  EXPECT_EQ(ReadHostFile(folder.HostPath(u"\\DosDevices\\C:\\img\\pic0000.jpg")), (Bytes{4}));
  EXPECT_EQ(StillFileName(123), u"pic0123.jpg");
}

TEST(Zentra5Stills, NoImgFolderWritesNothingButTheCounterAdvances) {
  StreamCamera on;
  StillFolder folder;
  on.settings.WriteDword(Key::Capture, value::SnapShotStatus, 0);
  WriteRegistryString(KeyPath(Key::Capture), value::WorkingFolder, u"D:\\work");
  // The working folder itself exists, so the absent img folder below it is what makes the write
  // fail. The still's number is used up all the same: 41 becomes 42.
  std::filesystem::create_directories(folder.HostPath(u"\\DosDevices\\D:\\work"));
  std::atomic<std::uint32_t> counter{41};
  EXPECT_FALSE(NT_SUCCESS(WriteJpegStillFile(on.settings, Bytes(600, 1), counter)));
  EXPECT_EQ(counter.load(), 42u);
  EXPECT_FALSE(std::filesystem::exists(folder.HostPath(u"\\DosDevices\\D:\\work\\img")));
}

}  // namespace
}  // namespace zentra5
