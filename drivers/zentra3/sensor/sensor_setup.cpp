/*
 * Finds out which image sensor the camera carries, then resets it, loads its register tables and
 * sets its mirror, all through the chip's registers and sensor bus. Detection runs a chain of
 * probes until one recognises its sensor, and leaves the resulting code with the chip object.
 * Reset, table loading and mirroring choose their sequence by that code, so detection has to come
 * first. Two members link the calls: port_ shadows the port register so that single lines can be
 * switched, and tablePending_, raised by detection and reset, tells the next capture start to send
 * the sensor table.
 */
#include "drivers/zentra3/sensor/sensor_setup.h"

#include <array>

#include "drivers/zentra3/colour/edge_enhancement.h"
#include "drivers/zentra3/sensor/sensor_tables.h"
#include "kernel/clock.h"

namespace zentrax::sensor {

using kernel::NTSTATUS;

namespace {

// Selects how the bridge transfers data, with one of the values below. The word mode goes ahead of
// two-byte transfers, and kBusModeCcd is set when no probe succeeds.
constexpr std::uint8_t kBusMode = 0xC0;
constexpr std::uint8_t kBusModeByte = 0x80;
constexpr std::uint8_t kBusModeByteFast = 0x90;
constexpr std::uint8_t kBusModeWord = 0x84;
constexpr std::uint8_t kBusModeCcd = 0x83;
constexpr std::uint8_t kEnhancementEnable = 0xE8;
constexpr std::uint8_t kWindowControl = 0xAE;
// These are bit masks for port_, not line numbers: from 0xEA, clearing kLine3 gives 0xE2 and
// clearing kLine5 gives 0xCA.
constexpr std::uint8_t kLine3 = chip::kPortPowerDown;
constexpr std::uint8_t kLine5 = chip::kPortSensorReset;
// The third time-out on the bus ends a table.
constexpr int kTableTimeOuts = 3;

// Probes 1 to 3 share 0x21, and probes 4, 9 and 10 share 0x20, so an answer at an address is not
// enough there: the identity bytes decide.
constexpr std::uint8_t kAddrOv = 0x21;
constexpr std::uint8_t kAddrCmos = 0x20;
constexpr std::uint8_t kAddrHyundai = 0x11;
constexpr std::uint8_t kAddrMicron112B = 0x48;
constexpr std::uint8_t kAddrMicron011 = 0x5D;
constexpr std::uint8_t kAddrMicron111 = 0x5C;
constexpr std::uint8_t kAddrByd = 0x6E;
constexpr std::uint8_t kAddrAdcm = 0x53;

// Both bytes have to match, since one byte can be common to several sensors: 0x76 alone could be
// code 6, 7, 8 or 11.
struct PairIdentity {
  std::uint8_t first, second;
  int code;
};
// What the first probe's reads of 0x0A, 0x0B at 0x21 tell.
constexpr PairIdentity kFirstProbe[] = {{0x76, 0x31, 6}, {0x76, 0x48, 11}, {0x76, 0x28, 7},
                                        {0x76, 0x60, 8}, {0x66, 0x28, 18}, {0x77, 0x20, 20}};
// Code 20 stands in both lists, because it may show 0x77 0x20 to the first probe or 0x77 0x21 to
// the second.
constexpr PairIdentity kSecondProbe[] = {{0x77, 0x21, 20}, {0x76, 0x73, 24}};
// Has to equal the highest case in Probe; a probe numbered beyond it would never run.
constexpr int kProbes = 13;

// A bus time-out is a success status of its own: only a plain success has read anything.
bool Answered(NTSTATUS status) { return status == kernel::STATUS_SUCCESS; }

}  // namespace

SensorSetup::SensorSetup(ChipProtocol& chip, CameraControls& controls, ControlEffects& effects, Pause pause)
    : chip_(chip), controls_(controls), effects_(effects), pause_(std::move(pause)) {
  // An empty pause means real kernel delays; a caller that passes its own can record the waits
  // instead.
  if (!pause_) pause_ = [](kernel::Duration d) { kernel::Delay(d); };
}

void SensorSetup::PauseMs(int ms) { pause_(kernel::Milliseconds(ms)); }

void SensorSetup::Reg(std::uint8_t reg, std::uint8_t value) { chip_.WriteRegister(reg, value); }

// Changes one line and keeps the others by working on the shadow, and writes the register even if
// the bit already had that value. CommonBridgeSetUp has to run first: port_ starts at 0, so a bit
// set before that would pull the other lines low.
void SensorSetup::SetPortBit(std::uint8_t bit, bool high) {
  port_ = static_cast<std::uint8_t>(high ? port_ | bit : port_ & ~bit);
  Reg(chip::kPort, port_);
}

// Leaves the line high without waiting afterwards, so callers add the settling time their sensor
// needs before the first transfer.
void SensorSetup::Pulse(int highMs, int lowMs) {
  SetPortBit(kLine5, true);
  PauseMs(highMs);
  SetPortBit(kLine5, false);
  PauseMs(lowMs);
  SetPortBit(kLine5, true);
}

// Gives detection and reset the same starting point. Setting port_ outright, rather than bit by
// bit, brings shadow and register into step whatever ran before.
void SensorSetup::CommonBridgeSetUp() {
  Reg(0xC9, 0x01);
  Reg(0xCA, 0x01);
  Reg(0xCB, 0xD1);
  port_ = 0xEA;
  Reg(chip::kPort, port_);
  Reg(0xA2, 0x03);
  Reg(0xA3, 0x03);
  Reg(0xA4, 0x01);
  Reg(0xA1, 0x03);
  Reg(kBusMode, kBusModeByteFast);
}

bool SensorSetup::ReadPair(std::uint8_t address, std::uint8_t reg1, std::uint8_t reg2, std::uint8_t& first,
                           std::uint8_t& second) {
  // The second read stands before "&& ok" so that it is made even when the first one fails;
  // swapping the operands would skip it.
  const bool ok = Answered(chip_.ReadI2C(address, reg1, first));
  return Answered(chip_.ReadI2C(address, reg2, second)) && ok;
}

bool SensorSetup::ReadWord(std::uint8_t address, std::uint8_t reg, std::uint8_t& first, std::uint8_t& second) {
  return Answered(chip_.ReadI2C_Word(address, reg, first, second));
}

// The status is dropped here; a probe learns whether its sensor is there from the read that
// follows its writes.
void SensorSetup::WordWrite(std::uint8_t address, std::uint8_t reg, std::uint8_t first, std::uint8_t second) {
  chip_.WriteI2C_Word({address, reg, first, second});
}

void SensorSetup::EndProbe() { Reg(chip::kBridgeControl, 0); }

int SensorSetup::GetSensorType() {
  kernel::WaitGuard hold(chip_.BridgeLock());
  // Some transfers change with the code (code 1 reads no words): none is known while probing.
  chip_.SetSensorCode(0);
  CommonBridgeSetUp();
  int code = 0;
  for (int probe = 1; probe <= kProbes && code == 0; ++probe) {
    code = Probe(probe);
    EndProbe();
  }
  if (code == 0) {
    code = kFallbackSensorCode;
    Reg(kBusMode, kBusModeCcd);
  }
  EndProbe();
  chip_.SetSensorCode(code);
  // A newly detected sensor has not had its table yet, so the next capture start has to send it.
  tablePending_ = true;
  return code;
}

int SensorSetup::ProbeWordSensorAt(std::uint8_t address) {
  SetPortBit(kLine3, false);
  PauseMs(1);
  Pulse(100, 200);
  PauseMs(100);
  Reg(kBusMode, kBusModeWord);
  WordWrite(address, 0x0D, 0x00, 0x09);
  PauseMs(5);
  WordWrite(address, 0x0D, 0x00, 0x08);
  PauseMs(5);
  std::uint8_t first = 0, second = 0;
  if (!ReadWord(address, 0x00, first, second)) return 0;
  // Both addresses can show the same identity, so the address alone separates code 22 at 0x48 from
  // code 19 at 0x5D.
  if (first == 0x12 && second == 0x29) return address == kAddrMicron112B ? 22 : 19;
  // Only the first byte counts for code 4, and only at 0x5D. This sensor gets a further write to
  // 0x0D, which the other two do not.
  if (address == kAddrMicron011 && (first == 0x82 || first == 0x84)) {
    WordWrite(kAddrMicron011, 0x0D, 0x00, 0x00);
    return 4;
  }
  return 0;
}

int SensorSetup::ProbeByd(bool line3High, int code) {
  Reg(0xA2, 0x03);
  Reg(0xA3, 0x03);
  Reg(0xA4, 0x01);
  Reg(0xA1, 0x03);
  SetPortBit(kLine3, line3High);
  PauseMs(10);
  SetPortBit(kLine5, true);
  PauseMs(10);
  SetPortBit(kLine5, false);
  PauseMs(20);
  SetPortBit(kLine5, true);
  Reg(kBusMode, kBusModeByte);
  // Only a read that fails is tried again, up to three times, with the bridge control cleared in
  // between. A read that succeeds settles the matter at once, even if the value is not 0x60.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::uint8_t value = 0;
    if (Answered(chip_.ReadI2C(kAddrByd, 0x0A, value))) return value == 0x60 ? code : 0;
    EndProbe();
  }
  return 0;
}

// The pulses and pauses of each probe are what its sensors need to leave reset or standby; a
// probe reads its identity only once its own lines are set.
int SensorSetup::Probe(int index) {
  std::uint8_t first = 0, second = 0;
  switch (index) {
    case 1:
      SetPortBit(kLine3, false);
      PauseMs(1);
      SetPortBit(kLine5, false);
      PauseMs(100);
      SetPortBit(kLine5, true);
      PauseMs(100);
      SetPortBit(kLine5, false);
      PauseMs(300);
      if (!ReadPair(kAddrOv, 0x0A, 0x0B, first, second)) return 0;
      for (const PairIdentity& id : kFirstProbe) {
        if (id.first == first && id.second == second) return id.code;
      }
      return 0;
    case 2:
      SetPortBit(kLine3, false);
      PauseMs(1);
      Pulse(100, 100);
      PauseMs(300);
      if (!ReadPair(kAddrOv, 0x0A, 0x0B, first, second)) return 0;
      for (const PairIdentity& id : kSecondProbe) {
        if (id.first == first && id.second == second) return id.code;
      }
      return 0;
    case 3:
      SetPortBit(kLine3, false);
      PauseMs(1);
      SetPortBit(kLine5, false);
      PauseMs(100);
      SetPortBit(kLine5, true);
      PauseMs(200);
      SetPortBit(kLine5, false);
      PauseMs(100);
      Reg(kBusMode, kBusModeByteFast);
      if (!ReadPair(kAddrOv, 0x0A, 0x0B, first, second)) return 0;
      return first == 0x40 && second == 0x00 ? 10 : 0;
    case 4:
      SetPortBit(kLine3, true);
      PauseMs(5);
      Pulse(100, 200);
      PauseMs(100);
      Reg(kBusMode, kBusModeByteFast);
      if (!ReadPair(kAddrCmos, 0x82, 0x83, first, second)) return 0;
      // The low four bits of the first byte are ignored, so 0x50 to 0x5F all pass as long as the
      // second byte is 0x90.
      return (first & 0xF0) == 0x50 && second == 0x90 ? 21 : 0;
    case 5: {
      SetPortBit(kLine3, true);
      PauseMs(10);
      Pulse(10, 20);
      PauseMs(100);
      Reg(0xA2, 0x01);
      Reg(0xA3, 0x03);
      Reg(0xA4, 0x01);
      Reg(0xA1, 0x03);
      Reg(kBusMode, kBusModeByte);
      PauseMs(1);
      if (!Answered(chip_.ReadI2C(kAddrHyundai, 0x00, first))) return 0;
      const int code = first == 0x02 ? 3 : first == 0x42 ? 23 : 0;
      // Only a recognised sensor gets this pair of writes; after any other value the register is
      // left alone. ResetSensor repeats the pair for the same codes.
      if (code != 0) {
        chip_.WriteI2C(kAddrHyundai, 0x02, 0xFF);
        PauseMs(100);
        chip_.WriteI2C(kAddrHyundai, 0x02, 0x00);
      }
      return code;
    }
    case 6:
      return ProbeWordSensorAt(kAddrMicron112B);
    case 7:
      return ProbeWordSensorAt(kAddrMicron011);
    case 8:
      Pulse(10, 20);
      PauseMs(10);
      Reg(0xA2, 0x11);
      Reg(0xA3, 0x03);
      Reg(0xA4, 0x01);
      Reg(0xA1, 0x03);
      PauseMs(50);
      Reg(kBusMode, kBusModeWord);
      PauseMs(10);
      WordWrite(kAddrMicron111, 0x01, 0x00, 0x04);
      PauseMs(10);
      WordWrite(kAddrMicron111, 0x0D, 0x00, 0x01);
      PauseMs(50);
      WordWrite(kAddrMicron111, 0x0D, 0x00, 0x00);
      PauseMs(10);
      if (!ReadWord(kAddrMicron111, 0x36, first, second) || first != 0x82) return 0;
      // The first byte is 0x82 for both sensors, so the second one decides: 0x3A is code 9 and
      // 0x29 is code 5.
      return second == 0x3A ? 9 : second == 0x29 ? 5 : 0;
    case 9:
      SetPortBit(kLine3, true);
      PauseMs(1);
      Pulse(100, 200);
      PauseMs(100);
      Reg(0xA2, 0x03);
      Reg(0xA3, 0x03);
      Reg(0xA4, 0x01);
      Reg(0xA1, 0x03);
      Reg(kBusMode, kBusModeByteFast);
      if (!ReadPair(kAddrCmos, 0x00, 0x01, first, second)) return 0;
      return first == 0x01 && (second == 0x01 || second == 0x02) ? 17 : 0;
    case 10:
      SetPortBit(kLine3, false);
      PauseMs(1);
      Pulse(100, 100);
      PauseMs(200);
      if (!Answered(chip_.ReadI2C(kAddrCmos, 0x00, first))) return 0;
      return first == 0x11 ? 15 : 0;
    case 11:
      return ProbeByd(true, 12);
    case 12:
      return ProbeByd(false, 13);
    case 13:
      Reg(0xA2, 0x03);
      Reg(0xA1, 0x03);
      WakeAdcm();
      // A completed read is enough here; the two bytes are not compared with anything.
      return ReadWord(kAddrAdcm, 0x01, first, second) ? 14 : 0;
    default:
      return 0;
  }
}

// Code 14's lines and bus for its probe and its reset: line 3 pulsed around a reset pulse, page 0
// selected in byte mode, then word mode.
void SensorSetup::WakeAdcm() {
  SetPortBit(kLine3, true);
  PauseMs(15);
  SetPortBit(kLine3, false);
  PauseMs(15);
  Pulse(20, 20);
  PauseMs(30);
  SetPortBit(kLine3, true);
  PauseMs(15);
  SetPortBit(kLine3, false);
  PauseMs(15);
  Reg(kBusMode, kBusModeByte);
  chip_.WriteI2C(kAddrAdcm, 0xFE, 0x00);
  Reg(kBusMode, kBusModeWord);
}

void SensorSetup::ResetSensor() {
  kernel::WaitGuard hold(chip_.BridgeLock());
  const int code = chip_.SensorCode();
  // This also puts the bus in mode 0x90, which stays in force for the codes below that set no mode
  // of their own.
  CommonBridgeSetUp();
  switch (code) {
    case 3:
    case 23:
      SetPortBit(kLine3, true);
      PauseMs(10);
      Pulse(10, 20);
      PauseMs(100);
      Reg(0xA2, 0x01);
      Reg(kBusMode, kBusModeByte);
      EndProbe();
      chip_.WriteI2C(kAddrHyundai, 0x02, 0xFF);
      PauseMs(100);
      chip_.WriteI2C(kAddrHyundai, 0x02, 0x00);
      break;
    case 4:
    case 19:
    case 22:
      SetPortBit(kLine3, false);
      PauseMs(1);
      Pulse(100, 200);
      PauseMs(100);
      Reg(kBusMode, kBusModeWord);
      EndProbe();
      break;
    case 5:
    case 9:
      SetPortBit(kLine3, false);
      PauseMs(1);
      Pulse(10, 20);
      PauseMs(10);
      Reg(0xA2, 0x11);
      PauseMs(50);
      Reg(kBusMode, kBusModeWord);
      EndProbe();
      PauseMs(10);
      WordWrite(kAddrMicron111, 0x01, 0x00, 0x04);
      PauseMs(10);
      WordWrite(kAddrMicron111, 0x0D, 0x00, 0x01);
      PauseMs(50);
      WordWrite(kAddrMicron111, 0x0D, 0x00, 0x00);
      PauseMs(10);
      break;
    case 6:
    case 7:
    case 8:
    case 11:
    case 18:
    case 10: {
      // Code 10 keeps the timing of its own probe, 200 ms high and then 100 ms low; the others use
      // the first probe's 100 ms and 300 ms.
      const int high = code == 10 ? 200 : 100;
      const int last = code == 10 ? 100 : 300;
      SetPortBit(kLine3, false);
      PauseMs(1);
      SetPortBit(kLine5, false);
      PauseMs(100);
      SetPortBit(kLine5, true);
      PauseMs(high);
      SetPortBit(kLine5, false);
      PauseMs(last);
      EndProbe();
      break;
    }
    case 12:
      SetPortBit(kLine3, true);
      PauseMs(10);
      Pulse(10, 20);
      Reg(kBusMode, kBusModeByte);
      EndProbe();
      break;
    case 14:
      WakeAdcm();
      break;
    case 17:
    case 21:
      SetPortBit(kLine3, true);
      PauseMs(5);
      Pulse(100, 200);
      PauseMs(100);
      EndProbe();
      break;
    case 20:
    case 24:
      SetPortBit(kLine3, false);
      PauseMs(1);
      Pulse(100, 100);
      PauseMs(300);
      EndProbe();
      break;
    default:
      break;  // codes 1, 13 and 15: the common set-up is all
  }
  // The sensor lost its set-up with its power: the next capture start sends the table again.
  tablePending_ = true;
}

// Stores the edge levels, has the edge enhancement programmed, writes the chip tables in mode 1
// and then sends the sensor table if it is due. A code without tables returns before anything is
// stored or written.
void SensorSetup::SetDeviceParameters(int mode) {
  const int code = chip_.SensorCode();
  const SensorTableSet* tables = SensorTablesFor(code);
  if (tables == nullptr) return;
  kernel::WaitGuard hold(chip_.BridgeLock());
  // A width of 640 already counts as wide. Below it levels 15 and 16 become 24 and 115, otherwise
  // 5 and 60, stored under the current sensor's key.
  const bool narrow = controls_.Facts().outputWidth < 640;
  settings_.WriteDword(SettingsKey::DefaultSetting, code, colour::EdgeLevelName(15), narrow ? 24 : 5);
  settings_.WriteDword(SettingsKey::DefaultSetting, code, colour::EdgeLevelName(16), narrow ? 115 : 60);
  effects_.ProgramEdgeEnhancement();
  if (mode == 1) {
    for (const ChipWrite& w : tables->common) Reg(w.reg, w.value);
    // The window table follows the common one, so its value stands for a register that both of
    // them write.
    for (const ChipWrite& w : narrow ? tables->window320 : tables->window640) Reg(w.reg, w.value);
  }
  Reg(kEnhancementEnable, 0xD9);
  // Code 1 gets its table at every start, so the flag is raised again just before it is tested.
  // For the other codes mode 1 sends only while the flag is up, and mode 0 sends regardless.
  if (code == kFallbackSensorCode) tablePending_ = true;
  if (mode == 1 && !tablePending_) return;
  tablePending_ = false;
  if (tables->kind == SensorTableKind::Records) {
    SendRecordTable();
  } else {
    SendSensorTable(code);
  }
}

void SensorSetup::SendSensorTable(int code) {
  // The pointer is used without a test because SetDeviceParameters has already returned for codes
  // without tables.
  const SensorTableSet& tables = *SensorTablesFor(code);
  const std::size_t size = EntrySize(tables.kind);
  const std::span<const std::uint8_t> table = tables.sensorTable;
  int timeOuts = 0;
  // Stops before an incomplete last entry: with 132 bytes and three per entry, the 44th and last
  // entry starts at 129.
  for (std::size_t at = 0; at + size <= table.size(); at += size) {
    NTSTATUS status = kernel::STATUS_SUCCESS;
    if (tables.kind == SensorTableKind::Byte) {
      status = chip_.WriteI2C2(table[at], table[at + 1], table[at + 2]);
    } else {
      status = chip_.WriteI2C_Word({table[at], table[at + 1], table[at + 2], table[at + 3]});
    }
    // Time-outs add up over the whole table and need not be consecutive. A write that fails with
    // another status is not counted, and the loop goes on.
    if (status == kernel::STATUS_TIMEOUT && ++timeOuts == kTableTimeOuts) return;
  }
}

void SensorSetup::SendRecordTable() {
  const std::span<const std::uint8_t> table = SensorTablesFor(14)->sensorTable;
  Reg(0xA2, 0x11);
  Reg(0xA1, 0x03);
  int timeOuts = 0;
  // Counts only time-outs and is true exactly at the third, wherever in the table the three occur.
  auto timedOut = [&](NTSTATUS status) { return status == kernel::STATUS_TIMEOUT && ++timeOuts == kTableTimeOuts; };
  // The table is the driver's own constant data; the bounds are checked all the same so that an
  // edit that breaks its layout ends the table instead of reading past it.
  constexpr std::size_t kHeader = 5;
  // Byte 0 holds the number of records, so the first record starts at 1.
  std::size_t at = 1;
  const int records = table.empty() ? 0 : table[0];
  for (int record = 0; record < records && at + kHeader <= table.size(); ++record) {
    const std::uint8_t address = table[at];
    // The table holds register numbers halved, so 0x7F goes out as 0xFE; the registers of the
    // writes below are doubled in the same way.
    const std::uint8_t pageRegister = static_cast<std::uint8_t>(table[at + 1] << 1);
    const std::uint8_t page = table[at + 2];
    const bool words = table[at + 3] == 1;
    const std::size_t writes = table[at + 4];
    const std::size_t writeSize = words ? 3 : 2;
    at += kHeader;
    // Checks the whole record before any of it is sent. Four word writes, for example, need 12
    // more bytes after the header.
    if (at + writes * writeSize > table.size()) break;
    // The page select is a byte write, and a preceding word record leaves the bus in word mode, so
    // the mode is set anew for each record.
    Reg(kBusMode, kBusModeByte);
    bool ended = timedOut(chip_.WriteI2C2(address, pageRegister, page));
    if (words && !ended) Reg(kBusMode, kBusModeWord);
    for (std::size_t i = 0; i < writes && !ended; ++i, at += writeSize) {
      const std::uint8_t reg = static_cast<std::uint8_t>(table[at] << 1);
      ended = timedOut(words ? chip_.WriteI2C_Word({address, reg, table[at + 1], table[at + 2]})
                             : chip_.WriteI2C2(address, reg, table[at + 1]));
    }
    if (ended) break;
  }
  // Also reached when time-outs or the bounds check end the table early, so the bus mode and both
  // registers finish in the same state either way.
  Reg(kBusMode, kBusModeByte);
  PauseMs(30);
  Reg(0xA2, 0x01);
  Reg(0xA1, 0x03);
}

void SensorSetup::SetSensorFlip() {
  const ControlState& state = controls_.State();
  switch (chip_.SensorCode()) {
    case 3: {
      kernel::WaitGuard hold(chip_.BridgeLock());
      Reg(kWindowControl, state.flipV ? 0x02 : 0x03);
      // The flips are independent bits on a base of 0x0C: horizontal alone gives 0x0E, vertical
      // alone 0x0D and both 0x0F.
      const std::uint8_t mirror = static_cast<std::uint8_t>(0x0C | (state.flipH ? 0x02 : 0) | (state.flipV ? 0x01 : 0));
      chip_.WriteI2C(kAddrHyundai, 0x01, mirror);
      break;
    }
    case 4: {
      // The vertical flip adds the top bit to either base, giving 0x91 or 0xD1, so the sum always
      // fits the byte.
      const std::uint8_t first = static_cast<std::uint8_t>((state.flipH ? 0x51 : 0x11) + (state.flipV ? 0x80 : 0));
      WordWrite(kAddrMicron011, 0x20, first, 0x00);
      break;
    }
    default:
      break;  // the frame road flips the picture of every other sensor
  }
}

}  // namespace zentrax::sensor
