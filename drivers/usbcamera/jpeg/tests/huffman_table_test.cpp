#include "drivers/usbcamera/jpeg/huffman_table.h"

#include "bit_test_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace usbcamera::jpeg {
namespace {

struct CodeCase {
  const char* bits;
  int symbol;  // -1: no code matches
};

void ExpectCodes(const HuffmanSpec& spec, const std::vector<CodeCase>& cases) {
  HuffmanTable table;
  ASSERT_TRUE(table.Build(spec));
  for (const CodeCase& c : cases) {
    // The code followed by zeros, so that a wrong length shows as a wrong symbol next.
    const std::vector<std::uint8_t> data =
        testing::BitWriter().Bits(c.bits).Bits("0000000000000000 0000000000000000").Finish(false);
    BitReader reader(data.data(), data.size());
    reader.EnsureBits(32);
    EXPECT_EQ(table.DecodeSymbol(reader), c.symbol) << c.bits;
    if (c.symbol >= 0) {
      // Exactly the code's bits were taken: the rest reads as zeros.
      EXPECT_EQ(reader.Peek(16), 0u) << c.bits;
    }
  }
}

// Codes worked out by hand from the tables' code lengths, as the standard's Annex C assigns
// them: consecutive values within a length, shifted left by one for the next length.
TEST(HuffmanTable, LuminanceDcCodes) {
  ExpectCodes(DcLuminanceSpec(), {{"00", 0x00},
                                  {"01", 0x01},
                                  {"100", 0x02},
                                  {"110", 0x04},
                                  {"1110", 0x05},
                                  {"11111110", 0x09},
                                  {"11111111", -1}});
}

TEST(HuffmanTable, ChrominanceDcCodes) {
  ExpectCodes(DcChrominanceSpec(), {{"0", 0x00},
                                    {"10", 0x01},
                                    {"110", 0x02},
                                    {"1111111110", 0x09},
                                    {"1111111111 1", -1}});
}

TEST(HuffmanTable, LuminanceAcCodes) {
  ExpectCodes(AcLuminanceSpec(), {{"00", 0x01},
                                  {"01", 0x02},
                                  {"100", 0x03},
                                  {"1010", 0x00},
                                  {"1011", 0x11},
                                  {"11111110110", 0x24},       // first code of length 11
                                  {"1111111110100", 0xF0},     // the one code of length 13
                                  {"1111111111111110", 0xF8},  // last 16-bit code
                                  {"1111111111111111", -1}});
}

TEST(HuffmanTable, ChrominanceAcCodes) {
  ExpectCodes(AcChrominanceSpec(), {{"00", 0x00},
                                    {"01", 0x01},
                                    {"100", 0x11},
                                    {"1010", 0x02},
                                    {"1111111111111110", 0xF8},
                                    {"1111111111111111", -1}});
}

TEST(HuffmanTable, FastAcEntriesAgreeWithTheSlowPath) {
  HuffmanTable table;
  ASSERT_TRUE(table.Build(AcLuminanceSpec()));
  // "01" is symbol 0x02 (size 2); extra bits "10" are the value 2 and "01" the value -2.
  // The bits are written as the first nine of the lookahead.
  const auto fastAc = [&table](std::uint32_t firstNine) {
    return table.FastAc(firstNine << (HuffmanTable::kLookaheadBits - 9));
  };
  const std::int32_t positive = fastAc(0b011000000);
  EXPECT_EQ(positive >> 8, 2);
  EXPECT_EQ((positive >> 4) & 0x0F, 0);
  EXPECT_EQ(positive & 0x0F, 4);
  const std::int32_t negative = fastAc(0b010100000);
  EXPECT_EQ(negative >> 8, -2);
  // "1011" is 0x11: run 1, size 1; extra "0" is -1.
  const std::int32_t run = fastAc(0b101100000);
  EXPECT_EQ(run >> 8, -1);
  EXPECT_EQ((run >> 4) & 0x0F, 1);
  EXPECT_EQ(run & 0x0F, 5);
  // "1010" is end of block: value 0, run 0, four bits.
  EXPECT_EQ(fastAc(0b101000000), 4);
}

// Every lookahead of both AC tables: an entry, when there is one, says what the slow path
// (symbol, then its extra bits) reads from the same bits, and uses as many of them.
TEST(HuffmanTable, EveryFastAcEntryEqualsTheSlowPath) {
  constexpr int kBits = HuffmanTable::kLookaheadBits;
  constexpr std::uint32_t kSentinel = 0xA5;
  for (const HuffmanSpec* spec : {&AcLuminanceSpec(), &AcChrominanceSpec()}) {
    HuffmanTable table;
    ASSERT_TRUE(table.Build(*spec));
    int fastEntries = 0;
    int sizeZeroEntries = 0;
    for (std::uint32_t lookahead = 0; lookahead < (1u << kBits); ++lookahead) {
      const std::int32_t fast = table.FastAc(lookahead);
      if (fast == 0) continue;
      ++fastEntries;
      testing::BitWriter writer;
      for (int bit = kBits - 1; bit >= 0; --bit) writer.Bit((lookahead >> bit) & 1);
      for (int bit = 7; bit >= 0; --bit) writer.Bit((kSentinel >> bit) & 1);
      const std::vector<std::uint8_t> data = writer.Finish();
      BitReader reader(data.data(), data.size());
      reader.EnsureBits(32);
      const int symbol = table.DecodeSymbol(reader);
      ASSERT_GE(symbol, 0) << lookahead;
      const int size = symbol & 0x0F;
      const int value = size ? ExtendReceived(reader.Take(size), size) : 0;
      if (size == 0) ++sizeZeroEntries;
      EXPECT_EQ(fast >> 8, value) << lookahead;
      EXPECT_EQ((fast >> 4) & 0x0F, symbol >> 4) << lookahead;
      const int left = kBits - (fast & 0x0F);  // lookahead bits the entry leaves unread
      const std::uint32_t unread = lookahead & ((1u << left) - 1);
      EXPECT_EQ(reader.Peek(left + 8), (unread << 8) | kSentinel) << lookahead;
    }
    EXPECT_GT(fastEntries, 1 << (kBits - 1));  // most bit patterns take the fast path
    EXPECT_GT(sizeZeroEntries, 0);             // end of block among them
  }
}

TEST(HuffmanTable, RejectsTablesThatAreNoPrefixCode) {
  static const std::uint8_t values[] = {1, 2, 3};
  HuffmanTable table;
  EXPECT_FALSE(table.Build({{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, values}));
  EXPECT_FALSE(table.Build({{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, values}));
  EXPECT_TRUE(table.Build({{1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, values}));
}

}  // namespace
}  // namespace usbcamera::jpeg
