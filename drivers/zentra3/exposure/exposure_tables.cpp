/*
 * Computes the exposure rows from a short tuning entry per sensor instead of storing them as data.
 * The first lookup builds the 60 Hz and 50 Hz rows of every sensor in the tuning list and keeps
 * them until the program ends; later lookups only search by code. Each table is a view into a byte
 * vector held beside it, so the vectors must not be changed once the views are made.
 */
#include "drivers/zentra3/exposure/exposure_tables.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace zentrax::exposure {
namespace {

// The tuning of one sensor: the shutter lines of one flicker period at each frequency, where
// the clock divider changes, and the gain at the start of a band.
struct Tuning {
  int code;
  const char* sensor;
  int lines60;
  int lines50;
  int slowClockBand;  // from this band on the bridge clock divides by 3
  int baseGain;
};

constexpr Tuning kTunings[] = {
    {1, "SHARP_CCD", 52, 62, 14, 0x10},      {3, "HYUNDAI_7131R1", 40, 48, 12, 0x20},
    {4, "MICRON_MT9V011", 96, 115, 12, 0x20}, {5, "MICRON_MT9V111", 96, 115, 13, 0x20},
    {6, "SOI_763A", 34, 41, 12, 0x10},       {7, "SOI_768", 34, 41, 12, 0x10},
    {9, "SPECTEK_V0AA11", 96, 115, 13, 0x20}, {10, "MOBIEN_MO4000", 60, 72, 14, 0x18},
    {11, "SOI_7648", 34, 41, 12, 0x10},      {12, "BYD_2903", 40, 48, 12, 0x18},
    {13, "BYD_3303", 40, 48, 12, 0x18},      {14, "ADCM_2700", 64, 77, 12, 0x18},
    {15, "CX_1332", 40, 48, 12, 0x20},       {17, "CMOX_CX0342", 40, 48, 12, 0x18},
    {18, "SOI_668", 34, 41, 12, 0x10},       {19, "MICRON_MT9V112", 96, 115, 13, 0x20},
    {21, "ICM_105", 52, 62, 12, 0x18},       {22, "MICRON_MT9V112", 96, 115, 13, 0x20},
    {23, "HYUNDAI_7131RP", 40, 48, 12, 0x20}, {24, "OV_7670", 34, 41, 12, 0x10},
};

// 100 rows over 20 bands make five steps a band, so steps 96 to 100 are the ones in band 20.
constexpr int kRowsPerBand = kRows / kDarkBand;

// Bands rise from 1 every five steps; within a band the shutter stays, only the gain rises.
std::vector<std::uint8_t> MakeRows(const Tuning& t, int lines, bool hz50) {
  const std::size_t size = RowSizeFor(t.code);
  std::vector<std::uint8_t> rows(size * kRows, 0);
  for (int step = 1; step <= kRows; ++step) {
    std::uint8_t* row = &rows[(static_cast<std::size_t>(step) - 1) * size];
    const int band = (step - 1) / kRowsPerBand + 1;
    const int inBand = (step - 1) % kRowsPerBand;
    const int shutter = band * lines;
    // Six per step within a band, then back down as the next band lengthens the shutter; bands
    // from 16 on add 12 each. Code 24 at step 83 is the third step of band 17: 16 + 12 + 24 = 52.
    const int gain = std::min(t.baseGain + inBand * 6 + (band >= 16 ? (band - 15) * 12 : 0), 255);
    if (size == kOv7670Row) {
      row[0] = static_cast<std::uint8_t>(band);
      // The line count is split into its upper bits and its lowest two: 697 lines (band 17 at 41)
      // become 174 and 1.
      row[1] = static_cast<std::uint8_t>(shutter >> 2);
      row[2] = static_cast<std::uint8_t>(shutter & 3);
      row[3] = static_cast<std::uint8_t>(gain);
      // Dummy lines stretch the frame in the darkest bands.
      const int dummy = band > 15 ? (band - 15) * (hz50 ? 24 : 20) : 0;
      row[4] = static_cast<std::uint8_t>(dummy >> 8);
      row[5] = static_cast<std::uint8_t>(dummy & 0xFF);
    } else if (size == kCx1332Row) {
      row[0] = static_cast<std::uint8_t>(band);
      row[1] = static_cast<std::uint8_t>(shutter & 0xFF);
      row[2] = static_cast<std::uint8_t>(shutter >> 8);
      row[3] = static_cast<std::uint8_t>(gain);
      row[4] = static_cast<std::uint8_t>(gain);
    } else {
      // For code 3 the change comes at band 12, which starts at step 56.
      row[0] = band >= t.slowClockBand ? 0x03 : 0x01;
      row[1] = static_cast<std::uint8_t>(2 + band / 4);
      row[2] = static_cast<std::uint8_t>(band);
      row[3] = static_cast<std::uint8_t>(shutter & 0xFF);
      row[4] = static_cast<std::uint8_t>((shutter >> 8) & 0xFF);
      row[5] = static_cast<std::uint8_t>(shutter >> 16);
      row[6] = static_cast<std::uint8_t>(gain);
      row[7] = static_cast<std::uint8_t>(gain / 2);
      row[8] = static_cast<std::uint8_t>(band >= 16 ? 1 : 0);
      row[9] = 0x40;
    }
  }
  return rows;
}

struct BuiltTables {
  std::vector<std::uint8_t> rows60, rows50;
  ExposureTablePair pair;
};

const std::map<int, BuiltTables>& AllTables() {
  // The views stay valid when the finished map is returned, because map nodes and the vectors'
  // bytes do not move with it.
  static const std::map<int, BuiltTables> tables = [] {
    std::map<int, BuiltTables> built;
    for (const Tuning& t : kTunings) {
      BuiltTables& b = built[t.code];
      b.rows60 = MakeRows(t, t.lines60, false);
      b.rows50 = MakeRows(t, t.lines50, true);
      const std::size_t size = RowSizeFor(t.code);
      b.pair = {std::string(t.sensor) + "_Exposure60", std::string(t.sensor) + "_Exposure50",
                {size, b.rows60}, {size, b.rows50}};
    }
    return built;
  }();
  return tables;
}

}  // namespace

std::span<const std::uint8_t> ExposureTable::Row(int step) const {
  // Steps outside 1 to 100 take the nearest row, so step 0 reads the row of step 1.
  const int index = std::clamp(step, 1, kRows) - 1;
  const std::size_t at = static_cast<std::size_t>(index) * rowSize;
  // A table without enough bytes, such as a default one, answers an empty row instead of reading
  // past its end.
  if (at + rowSize > rows.size()) return {};
  return rows.subspan(at, rowSize);
}

const ExposureTablePair* ExposureTablesFor(int code) {
  const auto& tables = AllTables();
  const auto it = tables.find(code);
  return it == tables.end() ? nullptr : &it->second.pair;
}

}  // namespace zentrax::exposure
