/*
 * Turns an exposure step into sensor, clock, edge and LED settings. SetExposure bounds the step,
 * then Program picks a 50 or 60 Hz table row, or timing worked out from the step when there is no
 * such row to use. Dark-scene edges and the LED follow, and the LED rule reads the step and band
 * stored just before. The engine remembers the last step and clock, so unchanged timing is not
 * sent again; SetFrameRate clears the step to force a full run. The write helpers leave their
 * result in status_, which SetExposure returns.
 */
#include "drivers/zentra3/exposure/exposure_engine.h"

#include <algorithm>

#include "drivers/zentra3/colour/edge_enhancement.h"

namespace zentrax::exposure {

using kernel::NTSTATUS;

namespace {

// The clock takes two bridge writes: the value here, then 3 to the latch register.
constexpr std::uint8_t kClock = 0xA2;
constexpr std::uint8_t kClockLatch = 0xA1;
constexpr int kRetries = 10;
// Once the automatic rule has lit the LED, it stays on until the step falls below this.
constexpr int kLedDarkThreshold = 70;

// Where each sensor's registers sit on the bus.
std::uint8_t BusAddress(int code) {
  switch (code) {
    case 3: case 23: return 0x11;
    case 4: case 19: return 0x5D;
    case 5: case 9: return 0x5C;
    case 12: case 13: return 0x6E;
    case 14: return 0x53;
    case 15: case 17: case 21: return 0x20;
    case 22: return 0x48;
    // Codes such as 6, 7, 10, 11, 18, 20 and 24 share this address. Code 1 also lands here but
    // never uses it, because its writes go through Ccd.
    default: return 0x21;
  }
}

// The steps from which a scene counts as dark for the edge set-up, and to which the bright
// set-up comes back; code 1 restores without looking at the marker.
struct DarkThresholds {
  int code;
  int dark;
  int restore;
};
// The dark step lies above the restore step in each row. For code 3, step 61 sets the dark edges,
// step 59 brings the bright ones back, and step 60 leaves whichever is in force, so a scene
// hovering there does not flip between them.
constexpr DarkThresholds kDarkThresholds[] = {
    {1, 57, 49},  {3, 61, 59},  {7, 71, 69},  {9, 82, 80},  {10, 71, 59}, {11, 61, 59},
    {12, 61, 59}, {13, 61, 59}, {14, 61, 59}, {15, 71, 69}, {17, 61, 59}, {18, 56, 55},
    {19, 71, 69}, {21, 71, 69}, {22, 61, 60}, {23, 56, 54}, {24, 71, 69},
};
// Code 21's second dark level.
constexpr int kIcmSecondDarkStep = 91;

std::uint8_t Lo(int v) { return static_cast<std::uint8_t>(v & 0xFF); }

}  // namespace

ExposureEngine::ExposureEngine(ChipProtocol& chip, CameraControls& controls, ControlEffects& effects, Tables tables)
    : chip_(chip), controls_(controls), effects_(effects), tables_(std::move(tables)) {}

void ExposureEngine::Clock(std::uint8_t value) {
  // The value is skipped only when it is known to be in the chip; until the first write a2Known_
  // is false and lastA2_ means nothing.
  if (a2Known_ && value == lastA2_) return;
  chip_.WriteRegister(kClock, value);
  status_ = chip_.WriteRegister(kClockLatch, 0x03);
  lastA2_ = value;
  a2Known_ = true;
}

void ExposureEngine::Byte(std::uint8_t address, std::uint8_t reg, int value) {
  status_ = chip_.WriteI2C(address, reg, Lo(value));
}

void ExposureEngine::Sync(std::uint8_t address, std::uint8_t reg, int value) {
  status_ = chip_.WriteI2CSync(address, reg, Lo(value));
}

void ExposureEngine::Word(std::uint8_t address, std::uint8_t reg, int value) {
  // The high byte goes first: 0x0123 is sent as 0x01, 0x23.
  status_ = chip_.WriteI2C_Word({address, reg, Lo(value >> 8), Lo(value)});
}

void ExposureEngine::WordRetried(std::uint8_t reg, int value) {
  // Only a timeout is tried again; success or another error ends the loop at once. After ten
  // timeouts status_ still holds the timeout for the caller.
  for (int attempt = 0; attempt < kRetries; ++attempt) {
    Word(BusAddress(14), reg, value);
    if (status_ != kernel::STATUS_TIMEOUT) return;
  }
}

void ExposureEngine::Ccd(std::uint8_t reg, int b1, int b2, int b3) {
  // The register takes the first place, where Word puts a bus address, and three data bytes
  // follow.
  status_ = chip_.WriteI2C_Word({reg, Lo(b1), Lo(b2), Lo(b3)});
}

void ExposureEngine::Drop(int frames) { chip_.DropFrames(frames); }

void ExposureEngine::SetSensorBits(std::uint8_t address, std::uint8_t reg, std::uint8_t set, std::uint8_t clear) {
  std::uint8_t value = 0;
  chip_.ReadI2C(address, reg, value);
  // Bits outside both masks keep the value read. A bit named in both masks ends up cleared, since
  // the clear is applied last.
  Byte(address, reg, (value | set) & ~clear);
}

// The raised gain stops at 255: a wrap would turn the brightest gain into the darkest.
int ExposureEngine::RaisedGain(std::uint8_t gain) const {
  const ControlState& s = controls_.State();
  if (s.lowLightGain == 0) return gain;
  // With a compensation of 10, a gain of 40 becomes 60 and a gain of 250 stops at 255. The 64-bit
  // sum keeps a large compensation from wrapping before the limit is applied.
  return static_cast<int>(std::min<std::uint64_t>(gain + 2 * std::uint64_t{s.gainCompensation}, 255));
}

NTSTATUS ExposureEngine::SetExposure(int step) {
  // 0 stands for nothing programmed yet: a step 0 then is programmed as step 1.
  if (lastStep_ > 0 && step == lastStep_) return status_;
  const int code = chip_.SensorCode();
  ControlState& state = controls_.State();
  // A missing or impossible ExposureMax would index past the tables: the tables' last row
  // bounds it.
  std::uint32_t most = settings_.DwordOrZero(SettingsKey::DefaultSetting, code, value::ExposureMax);
  if (most == 0 || most > static_cast<std::uint32_t>(kRows)) most = kRows;
  // Steps count from 1, so zero and negative requests use the first row.
  int inUse = step > 0 ? std::min(step, static_cast<int>(most)) : 1;
  if (code == 18) inUse = std::min(inUse, 80);
  state.exposureStep = inUse;
  // Program treats any value below 1 as having no previous row, which makes it send the timing in
  // full.
  if (lastStep_ < 0) lastStep_ = 0;
  // A run that writes nothing to the sensor must report success, not the result of an earlier run.
  status_ = kernel::STATUS_SUCCESS;
  Program(code, inUse, state.flickerHz);
  DarkSceneEdges(code, inUse);
  SetLedLight(state.led);
  // Recorded last, because Program needs the previous step to find the row it compares with.
  lastStep_ = inUse;
  return status_;
}

void ExposureEngine::SetFrameRate() {
  // Without this, SetExposure would return early for the unchanged step, and a row from the new
  // frequency's table would be taken for the one already in the sensor.
  lastStep_ = -1;
  SetExposure(controls_.State().exposureStep);
}

void ExposureEngine::Program(int code, int step, int hz) {
  ControlState& state = controls_.State();
  // The frame road reads the band for face tracking under the picture lock.
  auto setBand = [&state](int band) {
    kernel::SpinLockGuard hold(state.pictureLock);
    state.exposureBand = band;
  };
  // These codes get no exposure programming, and their stored band stays as it was.
  if (code == 2 || code == 8 || code == 16 || code == 0) return;
  const std::uint8_t at = BusAddress(code);
  // Code 20 uses no step: only the flicker frequency is set, and two bits of register 0x13 swap
  // depending on whether there is one.
  if (code == 20) {
    setBand(1);
    if (hz == 60 || hz == 50) {
      Byte(at, 0x22, hz == 60 ? 127 : 153);
      Byte(at, 0x23, 3);
      SetSensorBits(at, 0x13, 0x20, 0x10);
    } else {
      SetSensorBits(at, 0x13, 0x10, 0x20);
    }
    return;
  }
  const ExposureTablePair* pair = tables_(code);
  // Any frequency other than 50 or 60, or a sensor with no table, takes the computed timing and
  // reports band 1.
  if ((hz != 60 && hz != 50) || pair == nullptr) {
    setBand(1);
    ProgramFlickerOff(code, step);
    return;
  }
  const ExposureTable& table = hz == 60 ? pair->hz60 : pair->hz50;
  // Rows are read at the size of this sensor's layout, the last step's too.
  ExposureTable sized{RowSizeFor(code), table.rows};
  // Both rows come from the table of the current frequency, so the comparison holds only if the
  // last step was programmed at that frequency.
  Rows rows{sized.Row(step), lastStep_ > 0 ? sized.Row(lastStep_) : std::span<const std::uint8_t>{}};
  // A row of the wrong size stops here, before the band or a register changes, so the byte indexes
  // used below stay in range.
  if (rows.row.size() != RowSizeFor(code)) return;
  const std::size_t bandByte = RowSizeFor(code) == kStandardRow ? 2 : 0;
  const int band = rows.row[bandByte];
  setBand(band);
  // With no previous row the band counts as changed, so a first run sends everything.
  const bool bandChange = rows.last.empty() || rows.last[bandByte] != band;
  ProgramTable(code, step, hz, rows, bandChange);
}

// Timing registers are mostly written only on a band change, while gain follows at each step. The
// meaning of a row's bytes depends on the sensor code, so an index from one case cannot be carried
// over to another.
void ExposureEngine::ProgramTable(int code, int step, int hz, const Rows& rows, bool bandChange) {
  const std::span<const std::uint8_t> r = rows.row;
  const std::uint8_t at = BusAddress(code);
  // A missing last row gives -1, which no byte can equal, so registers compared through this are
  // written on a first run.
  auto lastByte = [&](std::size_t i) { return rows.last.empty() ? -1 : int{rows.last[i]}; };
  switch (code) {
    case 1:
      Ccd(0x36, 0x21, 0, 0);
      if (bandChange) {
        Clock(r[0]);
        Ccd(0x63, 0x01, r[3], r[4]);
        Drop(2);
        Ccd(0x15, 0x01, 0, 0);
      }
      Ccd(0x01, r[7], r[8], r[9]);
      break;
    case 3:
      if (bandChange) {
        Byte(at, 0x25, r[5]);
        Byte(at, 0x26, r[4]);
        Byte(at, 0x27, r[3]);
        Drop(1);
      }
      Byte(at, 0x30, RaisedGain(r[6]));
      break;
    case 4:
    case 5:
    case 9:
      Word(at, 0x07, 3);
      if (bandChange) {
        Word(at, 0x09, r[4] << 8 | r[3]);
        // Of these three codes, 4 and 9 drop a frame, and only in bands up to 4.
        if (code != 5 && r[2] <= 4) Drop(1);
        if (code == 4) Word(at, 0x07, 2);
      }
      if (code == 4) {
        if (lastByte(1) != r[1]) Word(at, 0x0A, r[1] - 2);
        Word(at, 0x35, RaisedGain(r[6]));
        // The kept clock goes to the bridge at every step.
        chip_.WriteRegister(kClock, r[0]);
        status_ = chip_.WriteRegister(kClockLatch, 0x03);
        lastA2_ = r[0];
        a2Known_ = true;
      } else {
        Word(at, 0x35, RaisedGain(r[6]));
        Word(at, 0x07, 2);
      }
      break;
    case 6:
    case 11:
      if (bandChange) {
        Clock(r[0]);
        if (code == 11) Drop(r[2] <= 4 ? 2 : 1);
        Byte(at, 0x10, r[4]);
        Byte(at, 0x76, r[3]);
      }
      Byte(at, 0x00, RaisedGain(r[6]));
      break;
    case 7: {
      if (bandChange) {
        Clock(r[0]);
        if (r[2] <= 6) Drop(3);
        Byte(at, 0x10, r[4]);
        Byte(at, 0x04, r[3]);
      }
      const ControlState& s = controls_.State();
      const std::uint64_t low = 2 * std::uint64_t{s.gainCompensation} + 47;
      // Here low-light gain replaces the table's gain instead of adding to it: a compensation of
      // 10 gives 67 whatever the row says.
      Byte(at, 0x00, s.lowLightGain != 0 ? static_cast<int>(std::min<std::uint64_t>(low, 255)) : r[6]);
      break;
    }
    case 10:
      if (bandChange) {
        Byte(at, 0x0E, 0);
        Byte(at, 0x10, r[4]);
        Drop(1);
        Byte(at, 0x0F, r[3]);
      }
      Sync(at, 0x00, RaisedGain(r[6]));
      break;
    case 12:
    case 13:
      if (bandChange) {
        if (code == 12) Clock(r[0]);
        Byte(at, 0x15, r[4]);
        Byte(at, 0x16, r[3]);
      }
      Sync(at, 0x18, RaisedGain(r[6]));
      break;
    case 14: {
      if (bandChange) {
        WordRetried(0x26, r[3] - 21);
        WordRetried(0x28, r[4]);
        Drop(1);
      }
      const int gain = RaisedGain(r[6]);
      for (std::uint8_t reg : {0x1E, 0x20, 0x22, 0x24}) WordRetried(reg, gain);
      // Register 0x26 climbs to its final value around the gain writes. With r[3] at 100, a band
      // change first writes 79, and then each step writes 85 and 100.
      WordRetried(0x26, r[3] - 15);
      WordRetried(0x26, r[3]);
      break;
    }
    case 15:
      // In this row layout bytes 1 and 2 hold the timing and bytes 3 and 4 the two gains, each
      // written to a pair of registers.
      if (bandChange) {
        Byte(at, 0x10, r[1]);
        Byte(at, 0x11, r[2]);
      }
      Byte(at, 0x14, RaisedGain(r[3]));
      Byte(at, 0x15, RaisedGain(r[4]));
      Byte(at, 0x16, RaisedGain(r[3]));
      Byte(at, 0x17, RaisedGain(r[4]));
      Byte(at, 0x20, bandChange ? 0x81 : 0x80);
      break;
    case 17: {
      if (bandChange) {
        if (r[2] <= 6) Drop(1);
        Byte(at, 0x10, r[3]);
        Byte(at, 0x11, r[4]);
      }
      const int gain = RaisedGain(r[6]);
      for (std::uint8_t reg : {0x14, 0x16, 0x18, 0x1A}) Byte(at, reg, gain);
      // The second gain group is sent only when its byte differs from the last row's, apart from
      // the band.
      if (lastByte(7) != r[7]) {
        for (std::uint8_t reg : {0x15, 0x17, 0x19, 0x1B}) Byte(at, reg, r[7]);
      }
      Byte(at, 0x20, 0x81);
      break;
    }
    case 18:
      if (bandChange) {
        Byte(at, 0x10, r[4]);
        Byte(at, 0x04, r[3]);
      }
      // The gain is written between the 7 and the 0 in register 0x14, so keep these three writes
      // together and in this order.
      Byte(at, 0x14, 7);
      Byte(at, 0x00, RaisedGain(r[6]));
      Byte(at, 0x14, 0);
      Clock(r[0]);
      break;
    case 19:
    case 22:
      Word(at, 0x07, 3);
      if (bandChange) Word(at, 0x09, r[4] << 8 | r[3]);
      Word(at, 0x2F, RaisedGain(r[6]));
      break;
    case 21: {
      if (r[2] > 14) break;  // the darkest bands keep what the sensor has
      if (bandChange) {
        Byte(at, 0x1C, r[3]);
        Byte(at, 0x1D, r[4]);
        const int shutter = r[4] * 256 + r[3];
        // Registers 0x0E and 0x0F receive the shutter or a floor, whichever is larger. The floor
        // is 520 at 60 Hz (2 * 256 + 8) and 623 at 50 Hz (2 * 256 + 111).
        if (shutter > (hz == 60 ? 520 : 623)) {
          Byte(at, 0x0E, r[3]);
          Byte(at, 0x0F, r[4]);
        } else {
          Byte(at, 0x0E, hz == 60 ? 8 : 111);
          Byte(at, 0x0F, 2);
        }
        if (r[2] <= 12) Drop(1);
      }
      for (std::uint8_t reg : {0x20, 0x22, 0x24, 0x26}) Byte(at, reg, r[7]);
      if (lastByte(6) != r[6]) {
        // Low-light mode adds a single coarse step here and ignores the compensation value.
        const int coarse = r[6] + (controls_.State().lowLightGain != 0 ? 1 : 0);
        for (std::uint8_t reg : {0x21, 0x23, 0x25, 0x27}) Byte(at, reg, std::min(coarse, 255));
      }
      Byte(at, 0x00, r[0]);
      break;
    }
    case 23:
      if (bandChange) {
        Byte(at, 0x73, r[5]);
        Byte(at, 0x74, r[4]);
        Byte(at, 0x75, r[3]);
        Drop(1);
      }
      Byte(at, 0x15, RaisedGain(r[6]));
      break;
    case 24:
      if (bandChange) {
        Byte(at, 0x04, r[2]);
        Byte(at, 0x10, r[1]);
        Byte(at, 0x07, step > (hz == 60 ? 66 : 57) ? 1 : 0);
        Byte(at, 0x00, RaisedGain(r[3]));
        // Registers 0x2E and 0x2D are sent as a pair, but byte 5 alone decides whether they go
        // out.
        if (lastByte(5) != r[5]) {
          Byte(at, 0x2E, r[4]);
          Byte(at, 0x2D, r[5]);
        }
      } else {
        Byte(at, 0x00, RaisedGain(r[3]));
      }
      break;
    default:
      break;
  }
}

// Timing comes straight from the step by arithmetic, with no table row and no comparison with the
// last one. Most cases split one number across two registers, and the split differs by sensor.
void ExposureEngine::ProgramFlickerOff(int code, int step) {
  const std::uint8_t at = BusAddress(code);
  switch (code) {
    case 1: {
      // The check is made here rather than in Clock because the extra 0x15 write must go out only
      // when the clock changes.
      if (!a2Known_ || lastA2_ != 3) {
        chip_.WriteRegister(kClock, 3);
        chip_.WriteRegister(kClockLatch, 3);
        lastA2_ = 3;
        a2Known_ = true;
        Ccd(0x15, 0x01, 0, 0);
      }
      // A higher step gives a smaller count. Step 10 gives 474, sent as 0xA0 (its low four bits,
      // shifted up) and 29 (the rest).
      const int lines = 524 - 5 * step;
      Ccd(0x36, 0x21, 0, 0);
      Ccd(0x63, 0x01, (lines << 4) & 0xFF, lines >> 4);
      Ccd(0x01, 0xB0, 0, 0);
      break;
    }
    case 3:
    case 23: {
      Clock(1);
      const bool r1 = code == 3;
      Byte(at, r1 ? 0x25 : 0x73, step >> 4);
      Byte(at, r1 ? 0x26 : 0x74, (step << 4) & 0xFF);
      Byte(at, r1 ? 0x27 : 0x75, 0);
      Byte(at, r1 ? 0x30 : 0x15, 0);
      break;
    }
    case 4:
    case 5:
    case 9:
      Word(at, 0x35, 48);
      Word(at, 0x09, step);
      Word(at, 0x41, 209);
      Word(at, 0x07, 2);
      break;
    case 6:
      // The low two bits go to 0x76 and the rest to 0x10: step 10 is sent as 2 and 2.
      Byte(at, 0x10, step >> 2);
      Byte(at, 0x76, step & 3);
      break;
    case 7:
      Byte(at, 0x10, step >> 1);
      Byte(at, 0x04, 4 * step & 7);
      break;
    case 10:
      Byte(at, 0x0F, step & 0xFF);
      Byte(at, 0x10, (step >> 8) & 0x0F);
      break;
    case 11:
      Byte(at, 0x10, step >> 1);
      Byte(at, 0x76, 2 * step & 3);
      break;
    case 12:
    case 13:
      Byte(at, 0x15, step >> 7);
      Byte(at, 0x16, 2 * step & 0xFF);
      break;
    case 14: {
      WordRetried(0x26, 4 * step & 0xFF);
      WordRetried(0x28, step >> 6);
      std::uint8_t first = 0, second = 0;
      chip_.ReadI2C_Word(at, 0x20, first, second);
      const int gain = first << 8 | second;
      if (gain != 7) {
        for (std::uint8_t reg : {0x1E, 0x20, 0x22, 0x24}) WordRetried(reg, gain);
      }
      break;
    }
    case 15:
      // Byte keeps the low eight bits, so no mask is needed: step 40 gives 320, sent as 64 and 1.
      Byte(at, 0x10, 8 * step);
      Byte(at, 0x11, 8 * step >> 8);
      Byte(at, 0x20, 0x81);
      break;
    case 17:
      Byte(at, 0x10, 3 * step);
      Byte(at, 0x11, 3 * step >> 8);
      for (std::uint8_t reg : {0x14, 0x16, 0x18, 0x1A}) Byte(at, reg, 0);
      Byte(at, 0x20, 0x81);
      break;
    case 18:
      // The low three bits and the rest are split: step 20 is sent as 4 and 2.
      Byte(at, 0x04, step & 7);
      Byte(at, 0x10, step >> 3);
      Byte(at, 0x00, 1);
      Drop(1);
      chip_.WriteRegister(0xAD, 0);
      break;
    case 19:
    case 22:
      Word(at, 0x2F, 48);
      Word(at, 0x09, step);
      break;
    case 21: {
      Byte(at, 0x1C, 4 * step & 0xFF);
      // This is the high byte of 4 * step: step 70 gives 280, sent as 24 and 1.
      Byte(at, 0x1D, step >> 6);
      Byte(at, 0x0E, 8);
      Byte(at, 0x0F, 2);
      std::uint8_t coarse = 0, fine = 0;
      chip_.ReadI2C(at, 0x21, coarse);
      chip_.ReadI2C(at, 0x20, fine);
      // The eight gain writes are skipped when the first pair read back already holds coarse 1 and
      // fine 0.
      if (coarse != 1 || fine != 0) {
        for (std::uint8_t reg : {0x20, 0x22, 0x24, 0x26}) Byte(at, reg, 0);
        for (std::uint8_t reg : {0x21, 0x23, 0x25, 0x27}) Byte(at, reg, 1);
      }
      Byte(at, 0x00, 0x84);
      // Without a table's dark steps the bright edge set-up stays.
      WriteEdge(code, colour::EdgeLevelName(5), 2);
      WriteEdge(code, colour::EdgeLevelName(6), 2);
      WriteEdge(code, colour::EdgeLevelName(7), 1);
      WriteEdge(code, colour::EdgeLevelName(8), 1);
      WriteEdge(code, colour::EdgeSwitchName(6), 0);
      effects_.ProgramEdgeEnhancement();
      break;
    }
    case 24:
      Byte(at, 0x04, 0);
      Byte(at, 0x10, 2 * step);
      // Together with 0x10 this carries 2 * step, since step >> 7 is that product's high byte.
      Byte(at, 0x07, step >> 7);
      Byte(at, 0x00, 8);
      break;
    default:
      break;
  }
}

void ExposureEngine::WriteEdge(int code, std::u16string_view name, std::uint32_t value) {
  settings_.WriteDword(SettingsKey::DefaultSetting, code, name, value);
}

// Edge levels are written to the settings first and programmed afterwards, because
// ProgramEdgeEnhancement works from the stored values.
void ExposureEngine::DarkSceneEdges(int code, int step) {
  const DarkThresholds* t = nullptr;
  for (const DarkThresholds& d : kDarkThresholds) {
    if (d.code == code) t = &d;
  }
  if (t == nullptr) return;
  // The CCD's colour keeps its matrix through dark scenes.
  const bool matrix = code != 1;
  if (step >= t->dark) {
    // The level rises by one every two steps and stops at 15. For code 3, step 61 gives 2, step 75
    // gives 9, and step 86 onwards gives 15.
    const int over = (step - (t->dark - 1)) / 2;
    int h = over > 13 ? 15 : over + 2;
    // Code 21 has two fixed levels instead of a ramp: 8 from step 71 and 15 from step 91.
    if (code == 21) h = step >= kIcmSecondDarkStep ? 15 : 8;
    WriteEdge(code, colour::EdgeSwitchName(6), 1);
    WriteEdge(code, colour::EdgeLevelName(10), static_cast<std::uint32_t>(h));
    WriteEdge(code, colour::EdgeLevelName(5), static_cast<std::uint32_t>(h));
    WriteEdge(code, colour::EdgeLevelName(6), 3);
    // Half the level, but never under 4: level 9 gives 4 and level 15 gives 7.
    const std::uint32_t mid = h < 8 ? 4u : static_cast<std::uint32_t>(h / 2);
    WriteEdge(code, colour::EdgeLevelName(7), mid);
    WriteEdge(code, colour::EdgeLevelName(8), mid);
    // This one falls as the level rises: level 2 gives 8, level 9 gives 1, and from 10 on it is 0.
    WriteEdge(code, colour::EdgeLevelName(9), h < 11 ? static_cast<std::uint32_t>(10 - h) : 0u);
    effects_.ProgramEdgeEnhancement();
    if (matrix) effects_.ProgramColorMatrix();
    return;
  }
  if (step > t->restore) return;
  // Switch 6 marks the dark set-up as in force. The restore clears it, so later bright steps
  // return here without writing the settings again.
  const bool marked = settings_.DwordOrZero(SettingsKey::DefaultSetting, code, colour::EdgeSwitchName(6)) == 1;
  if (code != 1 && !marked) return;
  WriteEdge(code, colour::EdgeLevelName(5), 2);
  WriteEdge(code, colour::EdgeLevelName(6), 2);
  WriteEdge(code, colour::EdgeLevelName(7), 1);
  WriteEdge(code, colour::EdgeLevelName(8), 1);
  WriteEdge(code, colour::EdgeSwitchName(0), 1);
  WriteEdge(code, colour::EdgeSwitchName(6), 0);
  effects_.ProgramEdgeEnhancement();
  if (matrix) effects_.ProgramColorMatrix();
}

void ExposureEngine::SetLedLight(int state) {
  switch (state) {
    case 1:
      chip_.ChangeBits(chip::kPort, chip::kPortLed, true);
      return;
    case 2:
      chip_.ChangeBits(chip::kPort, chip::kPortLed, false);
      return;
    case 0:
      break;
    default:
      return;
  }
  // In the automatic state this sensor's LED is kept off, as its band is fixed at 1 and says
  // nothing about the scene.
  if (chip_.SensorCode() == 20) {
    chip_.ChangeBits(chip::kPort, chip::kPortLed, false);
    return;
  }
  std::uint8_t port = 0;
  // The LED's state is read from the port, so a change made through states 1 or 2 is taken into
  // account.
  chip_.ReadRegister(chip::kPort, port);
  const bool on = (port & chip::kPortLed) != 0;
  const ControlState& s = controls_.State();
  // Lighting goes by the band and switching off by the step. Once lit here, the LED stays on at
  // step 70 and goes off at step 69.
  if (!on && s.exposureBand >= kDarkBand) {
    chip_.ChangeBits(chip::kPort, chip::kPortLed, true);
    ledThreshold_ = kLedDarkThreshold;
  } else if (on && s.exposureStep < ledThreshold_) {
    chip_.ChangeBits(chip::kPort, chip::kPortLed, false);
  }
}

}  // namespace zentrax::exposure
