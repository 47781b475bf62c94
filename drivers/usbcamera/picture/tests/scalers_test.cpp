/*
 * Checks the picture scalers byte for byte against a second, plain description of the same
 * arithmetic. RulesFor lists for a size pair which source elements make up each output column and
 * row, and Combine works out the value of one such entry. Scaled runs the real scaler on a
 * generated picture, and the main test compares the two results. The remaining tests pin down
 * rounding, the differences between the camera families, group edges, behaviour when scratch
 * memory is refused, and the size pairs and buffer sizes ScaleWindow accepts. The tests pick
 * scalers by their position in kScalers, so the order of that table matters.
 */
#include "drivers/usbcamera/picture/scalers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kernel/pool.h"

namespace usbcamera::picture {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One output element (pixel of a row, or row of a picture) as the rules make it from source
// elements i and j.
struct Term {
  // With a from element i and b from element j, Half is their half mean. HalfNear takes the half
  // mean of a with that result and so leans towards i; HalfFar does the same with b and leans
  // towards j.
  enum Kind { Copy, Half, HalfNear, HalfFar, Weighted } kind = Copy;
  int i = 0;
  int j = 0;
  // Read for Weighted terms alone: (wi * a + wj * b) >> shift. The rules below choose weights that
  // add up to 1 << shift, so two equal inputs come out unchanged.
  unsigned wi = 0, wj = 0, shift = 0;
};
// A copy names its element twice because the comparison reads both i and j for each term, whatever
// its kind, so j has to be a valid index too.
Term P(int i) { return {Term::Copy, i, i}; }
Term H(int i, int j) { return {Term::Half, i, j}; }
Term W(int i, int j, unsigned wi, unsigned wj, unsigned shift) { return {Term::Weighted, i, j, wi, wj, shift}; }

// Each operand is halved before the addition, so two odd values lose one: 255 and 255 give 127 +
// 127 = 254, and 1 and 1 give 0. Writing it as (a + b) / 2 would predict different bytes.
int HalfMean(int a, int b) { return a / 2 + b / 2; }

int Combine(const Term& t, int a, int b) {
  switch (t.kind) {
    case Term::Copy: return a;
    case Term::Half: return HalfMean(a, b);
    // The nested mean rounds down twice: for a = 1 and b = 2 the inner mean is 0 + 1 = 1 and the
    // outer one 0 + 0 = 0, below both inputs.
    case Term::HalfNear: return HalfMean(a, HalfMean(a, b));
    case Term::HalfFar: return HalfMean(HalfMean(a, b), b);
    case Term::Weighted: return std::min(255, static_cast<int>((t.wi * a + t.wj * b) >> t.shift));
  }
  // Lies outside the byte range, so it cannot be mistaken for a computed pixel value.
  return -1;
}

// The rules of each scaler written out element by element, first to last.
struct Rules {
  // One term per output column, with indices into a source row; rows holds one per output row,
  // with indices of source rows. The main test asserts both lengths before it uses them as a
  // lookup by output position.
  std::vector<Term> columns;
  std::vector<Term> rows;
};

void Times(std::vector<Term>& v, const Term& t, int n) { v.insert(v.end(), n, t); }

// P0 `first` times, then h(Pk-1, Pk) `means` times (plus `extra` when k mod 4 = 1) and Pk
// `copies` times.
std::vector<Term> HalfMeanRule(int width, int first, int means, int copies, int extra = 0) {
  // The length is first + (width - 1) * (means + copies), plus the extras. For 320 to 640 that is
  // 2 + 319 * 2 = 640; for 640 to 4000 it is 6 + 639 * 6 = 3840, plus 160 extras at k = 1, 5, ...,
  // 637.
  std::vector<Term> v;
  Times(v, P(0), first);
  for (int k = 1; k < width; ++k) {
    Times(v, H(k - 1, k), means + (k % 4 == 1 ? extra : 0));
    Times(v, P(k), copies);
  }
  return v;
}

// Copies whole rows without blending; the counts returned by times must add up to the output
// height.
std::vector<Term> RepeatRule(int height, const std::function<int(int)>& times) {
  std::vector<Term> v;
  for (int n = 0; n < height; ++n) Times(v, P(n), times(n));
  return v;
}

// Turns two source elements into five outputs, so 320 become 800 and 240 become 600. The count has
// to be even, since an element left without a partner would get no output.
std::vector<Term> PairRule(int count) {
  std::vector<Term> v;
  for (int x = 0; x + 1 < count; x += 2) {
    const int y = x + 1;
    // The last two outputs of a pair blend towards the first element of the next pair. The final
    // pair has no successor, so it spreads all three blends between its own two elements and ends
    // on a copy of the last one.
    if (y + 1 < count) {
      v.insert(v.end(), {P(x), H(x, y), P(y), {Term::HalfNear, y, y + 1}, H(y, y + 1)});
    } else {
      v.insert(v.end(), {P(x), {Term::HalfNear, x, y}, H(x, y), {Term::HalfFar, x, y}, P(y)});
    }
  }
  return v;
}

// The rows of 320 -> 800 for Zentra5: even rows twice, odd rows three times, the added rows half
// means with the next row, and copies of the last.
std::vector<Term> AlternatingHalfMeanRows(int count) {
  std::vector<Term> v;
  for (int n = 0; n < count; ++n) {
    v.push_back(P(n));
    // An even row gives two output rows and an odd row three, so 240 rows make 120 * 5 = 600. The
    // last row, 239, has no next row to blend with and is repeated instead.
    Times(v, n + 1 < count ? H(n, n + 1) : P(n), n % 2 == 0 ? 1 : 2);
  }
  return v;
}

// Builds the expected terms for one size pair. An unlisted pair leaves the lists empty, which the
// length assertions in the main test catch. The family matters just for the two enlargements to
// 800 x 600.
Rules RulesFor(int outputWidth, int outputHeight, int windowWidth, CameraFamily family) {
  Rules r;
  const bool zentra5 = family == CameraFamily::Zentra5;
  if (windowWidth == 640) {
    // The height selects the case here because the width is ambiguous: 1280 goes with both 960 and
    // 1024.
    switch (outputHeight) {
      case 600:
        for (int g = 0; g < 640; g += 4) {
          if (zentra5) {
            r.columns.insert(r.columns.end(), {P(g), P(g + 1), P(g + 2), H(g + 2, g + 3), P(g + 3)});
          } else {
            r.columns.insert(r.columns.end(), {P(g), W(g, g + 1, 3, 1, 2), W(g + 1, g + 2, 1, 1, 1),
                                               W(g + 2, g + 3, 1, 3, 2), P(g + 3)});
          }
        }
        for (int n = 0; n < 480; ++n) {
          r.rows.push_back(P(n));
          // One blended row is added after the third row of each four, giving 480 + 120 = 600. The
          // last one is made at n = 478, so n + 1 stays inside the picture.
          if (n % 4 == 2) r.rows.push_back(H(n, n + 1));
        }
        break;
      case 960:
        r.columns = HalfMeanRule(640, 2, 1, 1);
        r.rows = RepeatRule(480, [](int) { return 2; });
        break;
      case 1024:
        r.columns = HalfMeanRule(640, 2, 1, 1);
        // Doubling gives 960 rows and 64 more are needed. The third copies fall on n = 20, 27,
        // ..., 461, which is exactly 64 rows; without the two bounds rows 6, 13, 468 and 475 would
        // join in and make 1028.
        r.rows = RepeatRule(480, [](int n) { return n >= 16 && n <= 464 && (n + 1) % 7 == 0 ? 3 : 2; });
        break;
      case 1200:
        // Four pixels become ten: three times a copy with two half means, then a bare copy of the
        // fourth. Nothing is blended across to the next group.
        for (int g = 0; g < 640; g += 4) {
          for (int k = 0; k < 3; ++k) {
            r.columns.push_back(P(g + k));
            Times(r.columns, H(g + k, g + k + 1), 2);
          }
          r.columns.push_back(P(g + 3));
        }
        // Three copies of even rows and two of odd rows: 240 * 5 = 1200.
        r.rows = RepeatRule(480, [](int n) { return n % 2 != 0 ? 2 : 3; });
        break;
      case 1920:
        r.columns = HalfMeanRule(640, 4, 2, 2);
        r.rows = RepeatRule(480, [](int) { return 4; });
        break;
      case 2400:
        r.columns = HalfMeanRule(640, 5, 3, 2);
        r.rows = RepeatRule(480, [](int) { return 5; });
        break;
      case 2880:
        r.columns = HalfMeanRule(640, 6, 3, 3);
        r.rows = RepeatRule(480, [](int) { return 6; });
        break;
      case 3000:
        r.columns = HalfMeanRule(640, 6, 3, 3, 1);
        r.rows = RepeatRule(480, [](int n) { return n % 4 == 0 ? 7 : 6; });
        break;
    }
    return r;
  }
  switch (outputWidth) {
    case 800:
      r.columns = PairRule(320);
      r.rows = zentra5 ? AlternatingHalfMeanRows(240) : PairRule(240);
      break;
    case 640:
      r.columns = HalfMeanRule(320, 2, 1, 1);
      r.rows = HalfMeanRule(240, 2, 1, 1);
      break;
    case 352: {
      // Weights of the left pixel in 512ths, rising in steps of about a tenth, so ten pixels
      // become eleven. For i = 0 with values 100 and 200 the result is (51 * 100 + 461 * 200) >> 9
      // = 190.
      const unsigned w[9] = {51, 102, 154, 205, 256, 307, 358, 410, 461};
      for (int g = 0; g < 320; g += 10) {
        r.columns.push_back(P(g));
        for (int i = 0; i < 9; ++i) r.columns.push_back(W(g + i, g + i + 1, w[i], 512 - w[i], 9));
        r.columns.push_back(P(g + 9));
      }
      // The same scheme for rows in 128ths, with steps of about a fifth: five rows become six, and
      // 240 become 288.
      const unsigned v[4] = {26, 51, 77, 102};
      for (int g = 0; g < 240; g += 5) {
        r.rows.push_back(P(g));
        for (int i = 0; i < 4; ++i) r.rows.push_back(W(g + i, g + i + 1, v[i], 128 - v[i], 7));
        r.rows.push_back(P(g + 4));
      }
      break;
    }
    case 176:
      // Twenty pixels become eleven: the even ones from 0 to 16, a half mean of 16 and 18, then
      // 18. Sixteen such groups make 176.
      for (int g = 0; g < 320; g += 20) {
        for (int i = 0; i <= 16; i += 2) r.columns.push_back(P(g + i));
        r.columns.push_back(H(g + 16, g + 18));
        r.columns.push_back(P(g + 18));
      }
      for (int n = 0; n < 240; ++n) {
        // Keeps rows 0, 2 and 4 of each five, which leaves 144 of 240.
        if (n % 5 != 1 && n % 5 != 3) r.rows.push_back(P(n));
      }
      break;
    case 160:
      for (int k = 0; k < 320; k += 2) r.columns.push_back(P(k));
      for (int n = 0; n < 240; n += 2) r.rows.push_back(P(n));
      break;
  }
  return r;
}

// Each byte tells its row, column and channel apart from its neighbours'.
std::uint8_t Encoded(int row, int column, int channel) {
  // Channels 0 and 1 hold the low bytes of column and row, which repeat after 256. Channel 2 adds
  // the high bits, so columns 0 and 256 differ there, plus a small pattern in its low four bits;
  // its largest value is 128 + 16 + 15 = 159.
  switch (channel) {
    case 0: return static_cast<std::uint8_t>(column);
    case 1: return static_cast<std::uint8_t>(row);
    default: return static_cast<std::uint8_t>((column >> 8) * 64 + (row >> 8) * 16 + (row * 3 + column * 5) % 16);
  }
}

// Fills a tightly packed three-byte picture; the callback receives row, column and channel in that
// order.
Bytes Picture(int width, int height, const std::function<std::uint8_t(int, int, int)>& byte) {
  Bytes p(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) p[(static_cast<std::size_t>(y) * width + x) * 3 + c] = byte(y, x, c);
    }
  }
  return p;
}

using Enlarger = bool (*)(std::uint8_t*, CameraFamily);
// Gives scalers that take no family the Enlarger signature, so the table can hold them beside the
// two that do depend on it.
template <bool (*kScaling)(std::uint8_t*)>
bool EitherFamily(std::uint8_t* buffer, CameraFamily) {
  return kScaling(buffer);
}

// Exactly one of enlarge and reduce is set in each table entry. Enlargements work in place in one
// buffer, reductions read one buffer and write another.
struct Scaler {
  const char* name;
  int windowWidth, outputWidth, outputHeight;
  Enlarger enlarge;
  void (*reduce)(const std::uint8_t*, std::uint8_t*);
};
const Scaler kScalers[] = {
    {"640_to_800", 640, 800, 600, Scaling_640_to_800, nullptr},
    {"640_to_1280", 640, 1280, 960, EitherFamily<Scaling_640_to_1280>, nullptr},
    {"640_to_1280_1024", 640, 1280, 1024, EitherFamily<Scaling_640_to_1280_1024>, nullptr},
    {"640_to_1600", 640, 1600, 1200, EitherFamily<Scaling_640_to_1600>, nullptr},
    {"640_to_2560", 640, 2560, 1920, EitherFamily<Scaling_640_to_2560>, nullptr},
    {"640_to_3200", 640, 3200, 2400, EitherFamily<Scaling_640_to_3200>, nullptr},
    {"640_to_3840", 640, 3840, 2880, EitherFamily<Scaling_640_to_3840>, nullptr},
    {"640_to_4000", 640, 4000, 3000, EitherFamily<Scaling_640_to_4000>, nullptr},
    {"320_to_800", 320, 800, 600, Scaling_320_to_800, nullptr},
    {"320_to_640", 320, 640, 480, EitherFamily<Scaling_320_to_640>, nullptr},
    {"320_to_352", 320, 352, 288, EitherFamily<Scaling_320_to_352>, nullptr},
    {"320_to_176", 320, 176, 144, nullptr, Scaling_320_to_176},
    {"320_to_160", 320, 160, 120, nullptr, Scaling_320_to_160},
};
constexpr CameraFamily kFamilies[] = {CameraFamily::Zentra3, CameraFamily::Zentra5};
const char* FamilyName(CameraFamily family) { return family == CameraFamily::Zentra5 ? "Zentra5" : "Zentra3"; }

std::size_t OutputBytes(const Scaler& s) { return static_cast<std::size_t>(s.outputWidth) * s.outputHeight * 3; }

// Runs a scaler the way the road does: enlargements in place over a buffer that holds the
// source at its start and stale bytes after it.
Bytes Scaled(const Scaler& s, const Bytes& source, CameraFamily family) {
  // The fill value makes bytes a scaler fails to write stand out from the expected picture.
  Bytes out(OutputBytes(s), 0xA5);
  if (s.reduce) {
    s.reduce(source.data(), out.data());
  } else {
    std::copy(source.begin(), source.end(), out.begin());
    EXPECT_TRUE(s.enlarge(out.data(), family));
  }
  return out;
}

TEST(Scalers, EveryOutputPositionFollowsTheRulesFromAnUntouchedCopyOfTheSource) {
  for (const CameraFamily family : kFamilies) {
  for (const Scaler& s : kScalers) {
    SCOPED_TRACE(std::string(FamilyName(family)) + " " + s.name);
    const int windowHeight = s.windowWidth * 3 / 4;
    const Bytes source = Picture(s.windowWidth, windowHeight, Encoded);
    const Rules rules = RulesFor(s.outputWidth, s.outputHeight, s.windowWidth, family);
    ASSERT_EQ(rules.columns.size(), static_cast<std::size_t>(s.outputWidth));
    ASSERT_EQ(rules.rows.size(), static_cast<std::size_t>(s.outputHeight));
    const Bytes out = Scaled(s, source, family);
    // Every source row widened by the column rule, then every output row by the row rule.
    const std::size_t inRow = static_cast<std::size_t>(s.windowWidth) * 3, outRow = static_cast<std::size_t>(s.outputWidth) * 3;
    // Columns are applied before rows and the result is rounded in between. The order matters
    // because the half means and shifts discard fractions at each stage.
    std::vector<int> widened(windowHeight * outRow);
    for (int r = 0; r < windowHeight; ++r) {
      for (int x = 0; x < s.outputWidth; ++x) {
        const Term& t = rules.columns[x];
        for (int c = 0; c < 3; ++c) {
          widened[r * outRow + x * 3 + c] = Combine(t, source[r * inRow + t.i * 3 + c], source[r * inRow + t.j * 3 + c]);
        }
      }
    }
    int mismatches = 0;
    // Reporting stops after five wrong bytes per scaler: the inner break leaves the row and this
    // condition ends the picture, so one wrong rule does not flood the log.
    for (int y = 0; y < s.outputHeight && mismatches < 5; ++y) {
      const Term& t = rules.rows[y];
      const int* a = &widened[t.i * outRow];
      const int* b = &widened[t.j * outRow];
      const std::uint8_t* got = &out[y * outRow];
      for (std::size_t i = 0; i < outRow; ++i) {
        if (got[i] == Combine(t, a[i], b[i])) continue;
        ADD_FAILURE() << "row " << y << " column " << i / 3 << " channel " << i % 3 << ": " << int{got[i]}
                      << " != " << Combine(t, a[i], b[i]);
        if (++mismatches == 5) break;
      }
    }
  }
  }
}

TEST(Scalers, HalfMeansOfOnesAreZeroAndCopiesStayOne) {
  // 320 -> 640: rows 0 and 1 and every odd row are copies, the other rows half means; the same
  // for columns.
  const Bytes ones = Picture(320, 240, [](int, int, int) { return 1; });
  for (const CameraFamily family : kFamilies) {
    const Bytes out = Scaled(kScalers[9], ones, family);
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        // A half mean in either direction turns 1 into 0, so a 1 survives just where both the row
        // and the column are copies.
        const bool copied = (y < 2 || y % 2 == 1) && (x < 2 || x % 2 == 1);
        ASSERT_EQ(out[(static_cast<std::size_t>(y) * 640 + x) * 3], copied ? 1 : 0) << FamilyName(family) << " " << y
                                                                                      << " " << x;
      }
    }
  }
}

TEST(Scalers, TheFamiliesDifferIn640To800ColumnsAnd320To800Rows) {
  // Zentra5's pixel between source pixels 2 and 3 of a group is their half mean: 127 + 127 for
  // two 255s; Zentra3's (B + C) >> 1 between pixels 1 and 2 keeps 255.
  const Bytes white = Picture(640, 480, [](int, int, int) { return 255; });
  const Bytes zentra5 = Scaled(kScalers[0], white, CameraFamily::Zentra5);
  const Bytes zentra3 = Scaled(kScalers[0], white, CameraFamily::Zentra3);
  for (int row : {0, 3, 4, 599}) {  // row 3 is a half-mean row of two white rows: 254 throughout
    for (int x = 0; x < 10; ++x) {
      // In row 3 the half mean of two 254s is 127 + 127 = 254 again, so the inserted column does
      // not get any darker where it meets the inserted row.
      const int inserted = x % 5 == 3 || row == 3 ? 254 : 255;
      EXPECT_EQ(zentra5[(static_cast<std::size_t>(row) * 800 + x) * 3], inserted) << row << " " << x;
      EXPECT_EQ(zentra3[(static_cast<std::size_t>(row) * 800 + x) * 3], row == 3 ? 254 : 255) << row << " " << x;
    }
  }
  // 320 -> 800 rows from a picture whose row n has the value n: Zentra5 adds the half mean of a
  // row and the next once after even rows and twice after odd rows, Zentra3 makes pairs of rows.
  const Bytes ramp = Picture(320, 240, [](int y, int, int) { return static_cast<std::uint8_t>(y); });
  const Bytes rows5 = Scaled(kScalers[8], ramp, CameraFamily::Zentra5);
  const Bytes rows3 = Scaled(kScalers[8], ramp, CameraFamily::Zentra3);
  const auto column0 = [](const Bytes& out, int row) { return int{out[static_cast<std::size_t>(row) * 800 * 3]}; };
  const std::vector<int> first5 = {0, 0, 1, 1, 1, 2, 2, 3, 3, 3};  // 0, h(0,1), 1, h(1,2), h(1,2), ...
  const std::vector<int> first3 = {0, 0, 1, 0, 1, 2, 2, 3, 2, 3};  // 0, h(0,1), 1, h(1,h(1,2)), h(1,2), ...
  for (int row = 0; row < 10; ++row) {
    EXPECT_EQ(column0(rows5, row), first5[row]) << row;
    EXPECT_EQ(column0(rows3, row), first3[row]) << row;
  }
  // The last source row (239) stands three times at the bottom of Zentra5's picture.
  for (int row = 597; row < 600; ++row) EXPECT_EQ(column0(rows5, row), 239) << row;
}

TEST(Scalers, GroupsOf640To800DoNotBlendAcrossTheirEdge) {
  struct Case {
    int stepBefore;  // the pixel where the value changes from 0 to 200
    std::vector<int> group;
  };
  const std::vector<Case> cases = {
      {4, {0, 0, 0, 0, 0, 200, 200}},   // between pixels 3 and 4: sharp
      {2, {0, 0, 100, 200, 200, 200, 200}},  // between 1 and 2: (B + C) >> 1 at output 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stepBefore);
    // The pattern repeats every eight pixels, which is two groups of four, and is the same in all
    // rows, so the row rule cannot affect the outcome.
    const Bytes step = Picture(640, 480, [&](int, int x, int) { return x % 8 < c.stepBefore ? 0 : 200; });
    const Bytes out = Scaled(kScalers[0], step, CameraFamily::Zentra3);
    for (int row : {0, 300, 599}) {
      for (std::size_t i = 0; i < c.group.size(); ++i) {
        EXPECT_EQ(out[(static_cast<std::size_t>(row) * 800 + i) * 3], c.group[i]) << row << " " << i;
      }
    }
  }
}

TEST(Scalers, WithoutScratchThePictureStaysAsItIsAndNothingIsDelivered) {
  // Both the injected failure and the final count of outstanding allocations refer to this tag, so
  // it has to match the one the scalers allocate their scratch under.
  const std::uint32_t tag = kernel::PoolTag("ZScl");
  for (const CameraFamily family : kFamilies) {
  for (const Scaler& s : {kScalers[0], kScalers[8], kScalers[10]}) {
    SCOPED_TRACE(std::string(FamilyName(family)) + " " + s.name);
    const Bytes source = Picture(s.windowWidth, s.windowWidth * 3 / 4, Encoded);
    Bytes buffer(OutputBytes(s), 0xA5);
    std::copy(source.begin(), source.end(), buffer.begin());
    const Bytes before = buffer;
    // Stays in force until the end of the loop body, so it covers the direct call as well as the
    // one through ScaleWindow.
    kernel::ScopedPoolFailure fail(tag, 0, -1);
    EXPECT_FALSE(s.enlarge(buffer.data(), family));
    EXPECT_EQ(buffer, before);
    EXPECT_EQ(ScaleWindow(family, source.data(), s.windowWidth, s.windowWidth * 3 / 4, buffer, s.outputWidth,
                          s.outputHeight),
              0u);
  }
  }
  // Refused allocations must leave nothing behind; the count is taken after the last injected
  // failure has gone out of scope.
  EXPECT_EQ(kernel::OutstandingPoolAllocations(tag), 0u);
}

TEST(Scalers, ScaleWindowServesEachPairFromASeparateWindowOrInPlace) {
  for (const CameraFamily family : kFamilies) {
  for (const Scaler& s : {kScalers[0], kScalers[2], kScalers[8], kScalers[11], kScalers[12]}) {
    SCOPED_TRACE(std::string(FamilyName(family)) + " " + s.name);
    const int windowHeight = s.windowWidth * 3 / 4;
    const Bytes source = Picture(s.windowWidth, windowHeight, Encoded);
    const Bytes expected = Scaled(s, source, family);
    // Seven spare bytes show that the return value is the size of the picture, not of the buffer
    // handed in.
    Bytes separate(OutputBytes(s) + 7, 0);
    ASSERT_EQ(ScaleWindow(family, source.data(), s.windowWidth, windowHeight, separate, s.outputWidth,
                          s.outputHeight),
              OutputBytes(s));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), separate.begin()));
    // One byte short of the picture is already refused with 0.
    Bytes tooSmall(OutputBytes(s) - 1);
    EXPECT_EQ(ScaleWindow(family, source.data(), s.windowWidth, windowHeight, tooSmall, s.outputWidth, s.outputHeight),
              0u);
    // Reductions are left out because they need separate source and destination buffers.
    if (s.enlarge) {
      Bytes inPlace(OutputBytes(s), 0xA5);
      std::copy(source.begin(), source.end(), inPlace.begin());
      ASSERT_EQ(ScaleWindow(family, inPlace.data(), s.windowWidth, windowHeight, inPlace, s.outputWidth,
                            s.outputHeight),
                OutputBytes(s));
      EXPECT_EQ(inPlace, expected);
    }
  }
  // The output is exactly large enough for 1024 x 768, so the 0 for that size comes from the
  // unsupported pair and not from a lack of room.
  Bytes window(640 * 480 * 3), output(1024 * 768 * 3);
  EXPECT_EQ(ScaleWindow(family, window.data(), 640, 480, output, 1024, 768), 0u);
  EXPECT_EQ(ScaleWindow(family, window.data(), 320, 240, output, 1280, 1024), 0u);
  }
}

}  // namespace
}  // namespace usbcamera::picture
