// The hand-over's pieces without a camera: the mode of each command line, the argument behind
// the program's name, the preview's place and size texts per format, and the still file
// written whole and read back only when its header agrees with its length.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "stillcapture/twainui/PreviewLayout.h"
#include "stillcapture/twainui/StillWriter.h"
#include "stillcapture/twainui/TwainHandover.h"

namespace {

using twinora::TwinoraMode;

// The first character is dropped whatever it is, and the rest must then match exactly, in case and
// length. "TWAIN" is left as "WAIN" and "--TWAIN" as "-TWAIN", so both fall to the plain mode:
// buttons, but no TWAIN and no timer.
TEST(TwinoraModes, ArgumentAfterItsFirstCharacter) {
  struct Case {
    const wchar_t* argument;
    bool twain, buttons;
    UINT_PTR timer;
    UINT elapse;
  };
  const Case cases[] = {
      {L"-TWAIN_NONUI", true, false, twinora::kOneCaptureTimer, 3000},
      {L"/TWAIN_NONUI", true, false, twinora::kOneCaptureTimer, 3000},
      {L"xTWAIN_NONUI", true, false, twinora::kOneCaptureTimer, 3000},
      {L"-TWAIN", true, true, twinora::kSnapshotPollTimer, 300},
      {L"TWAIN", false, true, 0, 0},
      {L"-twain", false, true, 0, 0},
      {L"-TWAIN ", false, true, 0, 0},
      {L"--TWAIN", false, true, 0, 0},
      {L"", false, true, 0, 0},
  };
  for (const Case& c : cases) {
    // Printed in quotes, so that the empty argument and the one with a trailing blank can be told
    // apart in a failure.
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.argument)));
    const TwinoraMode mode = twinora::ParseMode(c.argument);
    EXPECT_EQ(mode.twain, c.twain);
    EXPECT_EQ(mode.buttons, c.buttons);
    EXPECT_EQ(mode.timer, c.timer);
    EXPECT_EQ(mode.elapseMs, c.elapse);
  }
}

TEST(TwinoraModes, ArgumentBehindTheProgramName) {
  // A quoted program name ends at its closing quote, so the blank in "Program Files" does not
  // split it; an unquoted one ends at the first blank, and the run of blanks after it is skipped.
  // Without a closing quote the whole line counts as the name and no argument is left.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"\"C:\\Program Files\\Twinora.exe\" -TWAIN", L"-TWAIN"},
      {L"Twinora.exe   /TWAIN_NONUI", L"/TWAIN_NONUI"},
      {L"Twinora.exe", L""},
      {L"\"Twinora.exe\"", L""},
      {L"\"unterminated -TWAIN", L""},
  };
  for (const auto& [line, argument] : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(line)));
    EXPECT_EQ(twinora::ArgumentOf(line), argument);
  }
  // Kept out of the table because the trace there builds a std::wstring, which must not be given a
  // null pointer.
  EXPECT_EQ(twinora::ArgumentOf(nullptr), L"");
}

TEST(TwinoraPreviewLayout, PlaceAndTextsPerFormat) {
  struct Case {
    int width, height;
    RECT window, frame;
    const wchar_t* imageSize;
    const wchar_t* previewSize;
  };
  // Each window is centred on about (176, 164) and the frame lies 4 pixels outside it on every
  // side. Pictures within 320 x 240 keep their size. 352 x 288 is limited by its height: 352 * 240
  // / 288 gives 293, and 176 - 146 gives the left edge 30. 1280 x 1024 fills 320 x 240, although
  // its own proportions would give a width of 300.
  const Case cases[] = {
      {176, 144, {88, 92, 88 + 176, 92 + 144}, {84, 88, 84 + 184, 88 + 152}, L"176 x 144", L"176 x 144"},
      {160, 120, {96, 104, 256, 224}, {92, 100, 92 + 168, 100 + 128}, L"160 x 120", L"160 x 120"},
      {320, 240, {16, 44, 336, 284}, {12, 40, 340, 288}, L"320 x 240", L"320 x 240"},
      {352, 288, {30, 44, 323, 284}, {26, 40, 327, 288}, L"352 x 288", L"293 x 240"},
      {640, 480, {16, 44, 336, 284}, {12, 40, 340, 288}, L"640 x 480", L"320 x 240"},
      {1280, 1024, {16, 44, 336, 284}, {12, 40, 340, 288}, L"1280 x 1024", L"320 x 240"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    const twinora::PreviewLayout layout = twinora::LayoutFor(c.width, c.height);
    EXPECT_TRUE(EqualRect(&layout.window, &c.window))
        << layout.window.left << "," << layout.window.top << " " << layout.window.right << "," << layout.window.bottom;
    EXPECT_TRUE(EqualRect(&layout.frame, &c.frame))
        << layout.frame.left << "," << layout.frame.top << " " << layout.frame.right << "," << layout.frame.bottom;
    EXPECT_EQ(layout.imageSize, c.imageSize);
    EXPECT_EQ(layout.previewSize, c.previewSize);
  }
}

TEST(TwinoraStill, HeaderAndSizes) {
  const BITMAPINFOHEADER header = twinora::StillHeader(640, 480);
  EXPECT_EQ(header.biSize, 40u);
  EXPECT_EQ(header.biWidth, 640);
  EXPECT_EQ(header.biHeight, 480);
  EXPECT_EQ(header.biPlanes, 1);
  EXPECT_EQ(header.biBitCount, 24);
  EXPECT_EQ(header.biSizeImage, 640u * 480 * 3);
  EXPECT_FALSE(twinora::StillPixelBytes(0, 480));
  EXPECT_FALSE(twinora::StillPixelBytes(640, -1));
  // A block past 4 GiB cannot be a page-file block of the contract.
  EXPECT_FALSE(twinora::StillPixelBytes(40000, 40000));
  EXPECT_EQ(twinora::StillPixelBytes(4, 2).value_or(0), 24u);
}

// The process id in the name keeps test programs running at the same time off each other's file.
class TwinoraStillFile : public ::testing::Test {
protected:
  void SetUp() override {
    wchar_t folder[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, folder), 0u);
    path_ = std::wstring(folder) + L"TwinoraStillFile" + std::to_wstring(GetCurrentProcessId()) + L".COL";
  }
  void TearDown() override {
    DeleteFileW(path_.c_str());
  }
  // Goes round WriteStillFile so that malformed files can be made too. CREATE_ALWAYS empties the
  // file first, so a short case keeps no tail of a longer one before it.
  void WriteRaw(const std::vector<BYTE>& bytes) {
    HANDLE file = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
  }
  std::wstring path_;
};

TEST_F(TwinoraStillFile, WrittenWholeAndReadBack) {
  std::vector<BYTE> pixels(4 * 3 * 3);
  // The 36 values run from 0 to 245 without wrapping, so no two bytes are equal and a shifted or
  // swapped one shows.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<BYTE>(i * 7);
  const BITMAPINFOHEADER header = twinora::StillHeader(4, 3);
  ASSERT_TRUE(twinora::WriteStillFile(path_, header, pixels));
  const auto still = twinora::ReadStillFile(path_);
  ASSERT_TRUE(still);
  EXPECT_EQ(std::memcmp(&still->header, &header, sizeof(header)), 0);
  EXPECT_EQ(still->pixels, pixels);
  // Pixels that do not fill the header's image leave the old file as it was.
  EXPECT_FALSE(twinora::WriteStillFile(path_, twinora::StillHeader(5, 3), pixels));
  ASSERT_TRUE(twinora::ReadStillFile(path_));
  EXPECT_EQ(twinora::ReadStillFile(path_)->pixels, pixels);
}

TEST_F(TwinoraStillFile, HeaderMustAgreeWithTheFilesLength) {
  // The pixel length is given apart from the header, so that the two can disagree.
  auto fileOf = [](BITMAPINFOHEADER header, size_t pixelBytes) {
    std::vector<BYTE> bytes(sizeof(header) + pixelBytes, 0x5A);
    std::memcpy(bytes.data(), &header, sizeof(header));
    return bytes;
  };
  const BITMAPINFOHEADER good = twinora::StillHeader(4, 3);
  // Each copy departs from the good header in one respect, while its file keeps the good length of
  // 40 + 36 bytes.
  BITMAPINFOHEADER wrongSize = good, wrongBits = good, wrongPlanes = good, negative = good, huge = good;
  wrongSize.biSize = 44;
  wrongBits.biBitCount = 32;
  wrongPlanes.biPlanes = 2;
  negative.biHeight = -3;
  huge.biWidth = 0x7FFFFFFF;
  huge.biHeight = 0x7FFFFFFF;
  // This size agrees with the file, so only width and height give the header away; their product
  // times 3 wraps to 3 in 32 bits.
  huge.biSizeImage = 36;
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    bool readable;
  };
  const Case cases[] = {
      {"whole", fileOf(good, 36), true},
      {"one pixel byte short", fileOf(good, 35), false},
      {"one byte too many", fileOf(good, 37), false},
      {"header only", fileOf(good, 0), false},
      {"shorter than a header", std::vector<BYTE>(20, 0), false},
      {"empty", {}, false},
      {"header size 44", fileOf(wrongSize, 36), false},
      {"32 bits", fileOf(wrongBits, 36), false},
      {"two planes", fileOf(wrongPlanes, 36), false},
      {"top-down", fileOf(negative, 36), false},
      {"sizes whose product overflows 32 bits", fileOf(huge, 36), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteRaw(c.bytes);
    EXPECT_EQ(twinora::ReadStillFile(path_).has_value(), c.readable);
  }
  // A missing file must give an empty result as well; the delete in TearDown then finds nothing to
  // do.
  DeleteFileW(path_.c_str());
  EXPECT_FALSE(twinora::ReadStillFile(path_));
}

}  // namespace
