#pragma once
// The "Workbook" stream of a BIFF8 workbook with one worksheet of text cells: every text in
// the shared string table (UTF-16, split over CONTINUE records where long), each cell a
// reference to its string. Empty texts make no cell.

#include <cstdint>
#include <string>
#include <vector>

namespace kits {

// What a BIFF8 worksheet holds at most.
constexpr size_t kBiff8MaxColumns = 256;
constexpr size_t kBiff8MaxRows = 65536;
constexpr size_t kBiff8MaxTextLength = 32767;
constexpr size_t kBiff8MaxSheetNameLength = 31;

// The stream for one sheet of that name whose rows (row 0 first, cells from column 0) are
// given. The caller keeps to the limits above; a stream that would pass the compound file's
// limit comes back empty.
std::vector<uint8_t> BuildBiff8Workbook(const std::wstring& sheetName, const std::vector<std::vector<std::wstring>>& rows);

}  // namespace kits
