#pragma once
// The per-sensor exposure tables: for 60 Hz and 50 Hz lighting, one row per exposure step with
// the band, clock, shutter and gain bytes the exposure engine programs.
#include <cstdint>
#include <span>
#include <string>

namespace zentrax::exposure {

constexpr int kRows = 100;
// Row sizes of the layouts: the standard one, code 24's and code 15's.
constexpr std::size_t kStandardRow = 10;
constexpr std::size_t kOv7670Row = 7;
constexpr std::size_t kCx1332Row = 5;
// The band at and above which a scene counts as dark (the LED rule).
constexpr int kDarkBand = 20;

// A table of kRows rows of `rowSize` bytes, row 0 for step 1.
struct ExposureTable {
  std::size_t rowSize = kStandardRow;
  std::span<const std::uint8_t> rows;
  std::span<const std::uint8_t> Row(int step) const;
};

struct ExposureTablePair {
  std::string name60;  // <sensor>_Exposure60
  std::string name50;
  ExposureTable hz60;
  ExposureTable hz50;
};

// The tables of a sensor code, nothing for codes that have none (2, 8, 16, 20 and unknown).
const ExposureTablePair* ExposureTablesFor(int code);

// The row size the engine reads a code's rows with.
constexpr std::size_t RowSizeFor(int code) {
  return code == 24 ? kOv7670Row : code == 15 ? kCx1332Row : kStandardRow;
}

}  // namespace zentrax::exposure
