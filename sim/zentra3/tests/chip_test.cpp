/*
 * Exercises the simulated bridge chip directly, without the USB camera around it. Vendor requests
 * and direct register writes both end up in one write log, which the tests compare in full. Reads
 * of the button port play back a script step by step, bulk-out packets fill gamma curves by
 * channel, and bulk-in returns a preset block. Nearly all of this depends on earlier calls, so
 * each test, and each row of the request table, starts with a new chip.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "sim/zentra3/chip.h"

namespace sim::zentra3 {
namespace {

// One request and its expected result. A stalled row expects no bytes transferred and nothing
// logged; a successful read is not logged either. For writes, value is the data and index the
// register.
struct VendorCase {
  const char* what;
  std::uint8_t request;
  std::uint16_t value;
  std::uint16_t index;
  bool in;
  std::size_t length;
  bool stalled;
  std::size_t transferred;
  std::vector<RegisterWrite> logged;
};

TEST(ChipTest, VendorRequestsAreCheckedAndLogged) {
  const VendorCase cases[] = {
      {"write register", kRequestWriteRegister, 0x11, 0x27, false, 0, false, 0, {{0x27, 0x11}}},
      {"write with data stage", kRequestWriteRegister, 0x11, 0x27, false, 1, true, 0, {}},
      {"write in the wrong direction", kRequestWriteRegister, 0x11, 0x27, true, 0, true, 0, {}},
      {"write value above a byte", kRequestWriteRegister, 0x111, 0x27, false, 0, true, 0, {}},
      {"write register above 0xFF", kRequestWriteRegister, 0x01, 0x127, false, 0, true, 0, {}},
      {"read register", kRequestReadRegister, 0, 0x27, true, 1, false, 1, {}},
      {"read of two bytes", kRequestReadRegister, 0, 0x27, true, 2, true, 0, {}},
      {"read as out", kRequestReadRegister, 0, 0x27, false, 1, true, 0, {}},
      {"custom read", kRequestCustomRead, 0, 0x0E, true, 2, false, 2, {}},
      {"custom read of another index", kRequestCustomRead, 0, 0x0D, true, 2, true, 0, {}},
      {"unknown request", 0x0F, 0, 0, true, 1, true, 0, {}},
  };
  for (const VendorCase& c : cases) {
    SCOPED_TRACE(c.what);
    Chip chip;
    // The buffer has exactly the row's length, so the row decides whether there is a data stage
    // and how long it is.
    std::vector<std::uint8_t> data(c.length);
    const ControlResult r = chip.VendorRequest(c.request, c.value, c.index, c.in, data);
    EXPECT_EQ(r.stalled, c.stalled);
    EXPECT_EQ(r.transferred, c.transferred);
    EXPECT_EQ(chip.WriteLog(), c.logged);
  }
}

TEST(ChipTest, ReadReturnsWhatWasWrittenAndCustomWordIsLittleEndian) {
  Chip chip;
  // C++ has no zero-length arrays, so one unused byte backs the empty span of a write without a
  // data stage.
  std::uint8_t none[1];
  ASSERT_FALSE(chip.VendorRequest(kRequestWriteRegister, 0x5A, 0xB9, false, {none, 0}).stalled);
  std::array<std::uint8_t, 1> one{};
  ASSERT_FALSE(chip.VendorRequest(kRequestReadRegister, 0, 0xB9, true, one).stalled);
  EXPECT_EQ(one[0], 0x5A);

  chip.SetCustomWord(0x1234);
  std::array<std::uint8_t, 2> two{};
  ASSERT_FALSE(chip.VendorRequest(kRequestCustomRead, 0, 0x0E, true, two).stalled);
  EXPECT_EQ(two[0], 0x34);
  EXPECT_EQ(two[1], 0x12);
}

TEST(ChipTest, WriteLogKeepsOrderAndRepeats) {
  Chip chip;
  chip.WriteRegister(0x21, 0);
  chip.WriteRegister(0xA2, 0x11);
  chip.WriteRegister(0xA1, 3);
  chip.WriteRegister(0x21, 0);
  const std::vector<RegisterWrite> expected{{0x21, 0}, {0xA2, 0x11}, {0xA1, 3}, {0x21, 0}};
  EXPECT_EQ(chip.WriteLog(), expected);
}

TEST(ChipTest, ButtonPortFollowsTheScriptAndKeepsDrivenBits) {
  Chip chip;
  chip.WriteRegister(0xCC, 0x04 | 0x40);  // LED bit and the power line
  // Each read of 0xCC uses up one scripted step, so the second argument counts reads, not time.
  chip.ButtonPort().Script(Buttons::kSnapshot, 2);
  chip.ButtonPort().Script(0, 1);
  chip.ButtonPort().Script(Buttons::kZoom | Buttons::kSnapshot, 1);
  // Reads: snapshot held twice, released once, both held, then released for good.
  const std::uint8_t expected[] = {0x44, 0x44, 0xC4, 0x04, 0xC4, 0xC4};
  // A pressed button pulls its bit to 0, even one that was driven high. With none down the port
  // reads 0xC4; snapshot clears 0x80 and gives 0x44, and both together clear 0xC0 and leave 0x04.
  for (std::uint8_t want : expected) EXPECT_EQ(chip.ReadRegister(0xCC), want);
  EXPECT_TRUE(chip.ButtonPort().Idle());
}

TEST(ChipTest, HeldButtonsStayDownUntilReleasedAndAddToTheScript) {
  Chip chip;
  chip.WriteRegister(0xCC, 0x04 | 0x40);
  chip.ButtonPort().Hold(Buttons::kZoom, true);
  chip.ButtonPort().Script(Buttons::kSnapshot, 1);
  EXPECT_EQ(chip.ReadRegister(0xCC), 0x04);  // both down
  // The snapshot script lasted one read, so only zoom's bit 0x40 is still low: 0xC4 becomes 0x84.
  EXPECT_EQ(chip.ReadRegister(0xCC), 0x84);  // the zoom button still down
  EXPECT_EQ(chip.ReadRegister(0xCC), 0x84);
  chip.ButtonPort().Hold(Buttons::kZoom, false);
  EXPECT_EQ(chip.ReadRegister(0xCC), 0xC4);
}

TEST(ChipTest, GammaPacketsFillTheCurveOfTheirChannel) {
  Chip chip;
  // A channel-1 upload: sixteen packets of 31 entries and one of 16, entry value = its index.
  int entry = 0;
  for (int packet = 0; packet < 17; ++packet) {
    // 16 * 31 + 16 = 512 entries, one full curve. The leading byte of each packet selects the
    // channel and is not an entry.
    const int count = packet < 16 ? 31 : 16;
    std::vector<std::uint8_t> bytes{1};
    // The values wrap at 251 rather than 256, so entries 256 apart differ: entry 0 holds 0 and
    // entry 256 holds 5. An index cut to eight bits would show up.
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(entry++ % 251));
    ASSERT_TRUE(chip.BulkOut(bytes));
  }
  // Kept as a reference because the checks after the second upload read the changed curve through
  // it.
  const auto& curve = chip.Gamma().Curve(1);
  for (int i = 0; i < 512; ++i) ASSERT_EQ(curve[i], i % 251) << i;
  EXPECT_EQ(chip.Gamma().Filled(1), 512u);
  EXPECT_EQ(chip.Gamma().Curve(0)[5], 0);

  // A new upload of the same channel starts again at entry 0.
  const std::uint8_t again[] = {1, 200, 201};
  ASSERT_TRUE(chip.BulkOut(again));
  EXPECT_EQ(curve[0], 200);
  EXPECT_EQ(curve[1], 201);
  // A short upload replaces just the entries it carries, so entry 2 keeps its value from the first
  // one.
  EXPECT_EQ(curve[2], 2);

  const std::uint8_t badChannel[] = {3, 1, 2};
  EXPECT_FALSE(chip.BulkOut(badChannel));
  // Seventeen packets of the full upload plus the short one; the packet with the bad channel is
  // not recorded.
  EXPECT_EQ(chip.Gamma().Packets().size(), 18u);
}

TEST(ChipTest, BulkInAnswersTheBlockUpToTheRequestedLength) {
  Chip chip;
  std::array<std::uint8_t, 32> block{};
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(0xA0 + i);
  chip.SetBulkInBlock(block);
  std::array<std::uint8_t, 40> buffer{};
  // The block is shorter than the buffer, so the answer stops at 32 bytes and the rest of the
  // buffer stays untouched.
  EXPECT_EQ(chip.BulkIn(buffer), 32u);
  EXPECT_EQ(buffer[31], 0xBF);
  EXPECT_EQ(buffer[32], 0);
}

}  // namespace
}  // namespace sim::zentra3
