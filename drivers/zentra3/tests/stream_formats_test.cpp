/*
 * Checks which picture sizes a camera variant offers, the exact bytes of each offered video range,
 * and how a caller's range or format is answered. The ranges are read as raw bytes at fixed
 * offsets, so a shifted field shows even where the C++ names still agree. The same ranges then
 * serve as input: tests copy one, alter a few bytes and pass it to the intersection or the open
 * check. A match is answered with a shorter reply built from the caller's own headers, and a
 * refusal reports zero bytes returned.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "drivers/usbcamera/testsupport/video_format.h"
#include "drivers/zentra3/stream_formats.h"

namespace zentrax {
namespace {

using namespace kernel;
using namespace kernel::ks;
using usbcamera::testing::FormatOf;

// Keeps the order of the list, so the comparisons below fix the order in which sizes are offered
// and not just the set.
std::vector<FrameSize> Sizes(const FormatList& list) {
  std::vector<FrameSize> sizes;
  for (const KsDataRangeVideo* r : list) sizes.push_back({r->VideoInfoHeader.bmiHeader.biWidth, r->VideoInfoHeader.bmiHeader.biHeight});
  return sizes;
}

TEST(StreamFormatsTest, ListsOfTheTwoVariants) {
  const std::vector<FrameSize> vga{{320, 240}, {640, 480}, {800, 600}, {1280, 1024}, {1600, 1200},
                                   {2560, 1920}, {3200, 2400}, {352, 288}, {176, 144}, {160, 120}};
  const std::vector<FrameSize> qvga{{320, 240}, {352, 288}, {176, 144}, {160, 120}, {640, 480}, {800, 600}};
  EXPECT_EQ(Sizes(FormatListFor(false, 0)), vga);
  EXPECT_EQ(Sizes(FormatListFor(true, 0)), qvga);
  // A nonzero second argument selects the short list even when the first is false; 2 and 7 stand
  // for such values.
  EXPECT_EQ(Sizes(FormatListFor(false, 2)), qvga);
  EXPECT_EQ(Sizes(FormatListFor(false, 7)), qvga);
  for (const FormatList* list : {&VgaFormatList(), &QvgaFormatList()}) {
    for (const KsDataRangeVideo* r : *list) EXPECT_NE(r, &RGB24_SSSXGA());
  }
}

// Copying with memcpy reads a number at any byte offset without alignment or aliasing trouble. The
// bytes are taken in the machine's own order.
std::uint32_t U32(const std::uint8_t* p) { std::uint32_t v; std::memcpy(&v, p, 4); return v; }
std::int64_t I64(const std::uint8_t* p) { std::int64_t v; std::memcpy(&v, p, 8); return v; }

// The wire bytes of a range, at the offsets of the 296-byte video range.
TEST(StreamFormatsTest, RangeBytesOfEverySize) {
  struct Expected { const KsDataRangeVideo* range; std::uint32_t w, h, sample; };
  // The sample size is width x height x 3, for example 160 x 120 x 3 = 57,600. These widths are
  // all multiples of four, so no row needs padding.
  const Expected table[] = {
      {&RGB24_QQVGA(), 160, 120, 57'600},        {&RGB24_QCIF(), 176, 144, 76'032},
      {&RGB24_QVGA(), 320, 240, 230'400},        {&RGB24_CIF(), 352, 288, 304'128},
      {&RGB24_VGA(), 640, 480, 921'600},         {&RGB24_SVGA(), 800, 600, 1'440'000},
      {&RGB24_SXGA(), 1280, 1024, 3'932'160},    {&RGB24_SSVGA(), 1600, 1200, 5'760'000},
      {&RGB24_SSXGA(), 2560, 1920, 14'745'600},  {&RGB24_SSSGA(), 3200, 2400, 23'040'000},
      {&RGB24_SSSXGA(), 3840, 2880, 33'177'600},
  };
  const std::uint8_t videoInfoGuid[4] = {0x80, 0x9F, 0x58, 0x05};
  const std::uint8_t rgb24Guid[4] = {0x7D, 0xEB, 0x36, 0xE4};
  for (const Expected& e : table) {
    SCOPED_TRACE(e.w);
    const auto* b = reinterpret_cast<const std::uint8_t*>(e.range);
    EXPECT_EQ(U32(b + 0), 296u);                // FormatSize
    EXPECT_EQ(U32(b + 4), 0u);                  // Flags
    EXPECT_EQ(U32(b + 8), e.sample);            // SampleSize
    EXPECT_EQ(std::memcmp(b + 32, rgb24Guid, 4), 0);
    EXPECT_EQ(std::memcmp(b + 48, videoInfoGuid, 4), 0);  // specifier
    EXPECT_EQ(U32(b + 64), 1u);                 // bFixedSizeSamples
    EXPECT_EQ(U32(b + 68), 1u);                 // bTemporalCompression
    EXPECT_EQ(U32(b + 72), 2u);                 // StreamDescriptionFlags
    EXPECT_EQ(U32(b + 76), 0u);                 // MemoryAllocationFlags
    EXPECT_EQ(std::memcmp(b + 80, videoInfoGuid, 4), 0);  // ConfigCaps guid
    EXPECT_EQ(U32(b + 100), e.w);               // InputSize
    EXPECT_EQ(U32(b + 104), e.h);
    EXPECT_EQ(U32(b + 148), e.w);               // MaxOutputSize
    EXPECT_EQ(U32(b + 156), 1u);                // OutputGranularityX
    // Intervals count units of 100 ns: 333,333 is about 30 frames a second and 5,000,000 is half a
    // second, or 2 frames a second.
    EXPECT_EQ(I64(b + 80 + 104), 333'333);      // MinFrameInterval
    EXPECT_EQ(I64(b + 80 + 112), 5'000'000);    // MaxFrameInterval
    // The factors are 24 bits a pixel times 2 and times 30 frames a second. The product is 32-bit
    // unsigned and wraps for the largest sizes: 3200 x 2400 x 720 is 5,529,600,000, which is
    // compared as 1,234,632,704.
    EXPECT_EQ(U32(b + 80 + 120), e.w * e.h * 48);      // MinBitsPerSecond
    EXPECT_EQ(U32(b + 80 + 124), e.w * e.h * 720);     // MaxBitsPerSecond
    EXPECT_EQ(U32(b + 208 + 32), e.w * e.h * 720);     // dwBitRate
    EXPECT_EQ(I64(b + 208 + 40), 999'999);      // AvgTimePerFrame
    EXPECT_EQ(U32(b + 256), 40u);               // biSize
    EXPECT_EQ(U32(b + 260), e.w);
    EXPECT_EQ(U32(b + 264), e.h);
    // Two 16-bit fields are read at once: the low half is the plane count 1, the high half 0x18 is
    // 24.
    EXPECT_EQ(U32(b + 268), 0x00180001u);       // 1 plane, 24 bits
    EXPECT_EQ(U32(b + 276), e.sample);          // biSizeImage
  }
  const auto* still = reinterpret_cast<const std::uint8_t*>(&RGB24_STILL_VGA());
  // The still range differs from the table: its frame time is 333,333 instead of 999,999, and its
  // rate field holds 921,600, which is 640 x 480 x 3.
  EXPECT_EQ(I64(still + 208 + 40), 333'333);
  EXPECT_EQ(U32(still + 208 + 32), 921'600u);
}

// Returns a copy, so a test can alter bytes without changing the range that the format lists
// share.
std::vector<std::uint8_t> RangeBytes(const KsDataRangeVideo& r) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&r);
  return {p, p + sizeof(r)};
}

TEST(StreamFormatsTest, DataIntersectionReplies) {
  const std::vector<std::uint8_t> vga = RangeBytes(RGB24_VGA());
  std::uint32_t returned = 0;

  // A buffer of exactly four bytes asks only for the size needed: 64 bytes of data-format header
  // and 88 of video-info header make 152.
  std::uint8_t sizeOnly[4] = {};
  ASSERT_EQ(IntersectDataRange(vga, sizeOnly, returned), STATUS_SUCCESS);
  EXPECT_EQ(returned, 4u);
  EXPECT_EQ(U32(sizeOnly), 152u);

  std::vector<std::uint8_t> small(151);
  EXPECT_EQ(IntersectDataRange(vga, small, returned), STATUS_BUFFER_TOO_SMALL);

  // The reply: the caller's header with FormatSize 152 and the recomputed SampleSize, then its
  // video-info header, whose image size is recomputed too (here from a width that needs row padding).
  std::vector<std::uint8_t> asked = RangeBytes(RGB24_QCIF());
  // Only the bitmap width changes; ConfigCaps stays as offered, so the range still matches.
  const std::int32_t oddWidth = 175;
  std::memcpy(asked.data() + 260, &oddWidth, 4);
  const std::uint32_t bogusImage = 5;
  std::memcpy(asked.data() + 276, &bogusImage, 4);
  // The buffer is longer than the reply and filled with a pattern, so a write past byte 152 can be
  // seen.
  std::vector<std::uint8_t> reply(200, 0xCD);
  ASSERT_EQ(IntersectDataRange(asked, reply, returned), STATUS_SUCCESS);
  EXPECT_EQ(returned, 152u);
  // 175 pixels take 4200 bits; rounded up to 32-bit units that is 132 x 4 = 528 bytes, where 175 x
  // 3 would give 525. Over 144 rows this makes 76,032.
  const std::uint32_t padded = (175 * 24 + 31) / 32 * 4 * 144;  // 528 bytes a row
  std::vector<std::uint8_t> expected(152);
  std::copy_n(asked.begin(), 64, expected.begin());          // the caller's data-format header
  std::copy_n(asked.begin() + 208, 88, expected.begin() + 64);  // its video-info header
  const std::uint32_t resultSize = 152;
  std::memcpy(expected.data(), &resultSize, 4);
  std::memcpy(expected.data() + 8, &padded, 4);
  // The image size sits 68 bytes into the video-info header, so it is at 208 + 68 = 276 in the
  // range and at 64 + 68 in the reply.
  std::memcpy(expected.data() + 64 + 68, &padded, 4);
  EXPECT_EQ(std::vector<std::uint8_t>(reply.begin(), reply.begin() + 152), expected);
  EXPECT_EQ(reply[152], 0xCD);  // nothing written past the reply
}

TEST(StreamFormatsTest, DataIntersectionRefusals) {
  struct Case { const char* what; std::vector<std::uint8_t> range; NTSTATUS status; };
  std::vector<Case> cases;
  auto caps = RangeBytes(RGB24_VGA());
  caps[80 + 60] ^= 1;  // one byte of ConfigCaps (MinOutputSize)
  cases.push_back({"ConfigCaps differ in one byte", caps, STATUS_NO_MATCH});
  auto spec = RangeBytes(RGB24_VGA());
  spec[48] ^= 0xFF;
  cases.push_back({"another specifier", spec, STATUS_NO_MATCH});
  auto flags = RangeBytes(RGB24_VGA());
  flags[72] = 1;
  cases.push_back({"other stream description flags", flags, STATUS_NO_MATCH});
  auto sssxga = RangeBytes(RGB24_SSSXGA());
  cases.push_back({"a size in no list", sssxga, STATUS_NO_MATCH});
  auto shortRange = RangeBytes(RGB24_VGA());
  // One byte less than the 296 of a full video range.
  shortRange.resize(295);
  cases.push_back({"shorter than a video range", shortRange, STATUS_NO_MATCH});
  auto bigHeader = RangeBytes(RGB24_VGA());
  // Added to the header's offset 256 in 32 bits, this size would wrap to 240 and seem to fit
  // within 296 bytes.
  const std::uint32_t hugeBiSize = 0xFFFFFFF0;
  std::memcpy(bigHeader.data() + 256, &hugeBiSize, 4);
  cases.push_back({"bitmap header larger than the range", bigHeader, STATUS_INVALID_PARAMETER});
  auto tinyHeader = RangeBytes(RGB24_VGA());
  // A bitmap header has 40 bytes. This range matches an offered one in its other fields, so the
  // answer is an invalid parameter and not a missing match.
  const std::uint32_t tiny = 12;
  std::memcpy(tinyHeader.data() + 256, &tiny, 4);
  cases.push_back({"bitmap header shorter than one", tinyHeader, STATUS_INVALID_PARAMETER});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> out(400);
    // Starting from 99 shows that the function itself sets the count to 0 when it refuses.
    std::uint32_t returned = 99;
    EXPECT_EQ(IntersectDataRange(c.range, out, returned), c.status);
    EXPECT_EQ(returned, 0u);
  }
}


TEST(StreamFormatsTest, OpenFormatMustBeOfferedByTheCamera) {
  struct Case { const char* what; std::uint32_t stream; std::vector<std::uint8_t> format; bool vgaFits, qvgaFits; };
  auto wrongImage = FormatOf(RGB24_VGA());
  // Changes the lowest byte of the image size, turning 921,600 into 921,601 while width and height
  // stay valid.
  wrongImage[64 + 68] ^= 1;
  // The 640 x 480 size is in both lists and 1280 x 1024 only in the longer one. The last case has
  // 100 bytes, too few for the two headers.
  std::vector<Case> cases = {
      {"640 x 480", 0, FormatOf(RGB24_VGA()), true, true},
      {"1280 x 1024 is not offered by the QVGA camera", 0, FormatOf(RGB24_SXGA()), true, false},
      {"3840 x 2880 is offered by neither", 0, FormatOf(RGB24_SSSXGA()), false, false},
      {"image size that does not belong to the size", 0, wrongImage, false, false},
      {"stream 1 is not offered", 1, FormatOf(RGB24_VGA()), false, false},
      {"truncated format", 0, std::vector<std::uint8_t>(100, 0), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FormatFitsStream(c.stream, c.format, VgaFormatList()), c.vgaFits);
    EXPECT_EQ(FormatFitsStream(c.stream, c.format, QvgaFormatList()), c.qvgaFits);
  }
}

}  // namespace
}  // namespace zentrax
