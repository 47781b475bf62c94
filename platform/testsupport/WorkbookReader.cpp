/*
 * Has a host script dump a workbook and rebuilds its sheets from the answer. An S line opens a
 * sheet, and an R line adds its fields as a row to the latest one, so line order matters.
 */
#include "testsupport/WorkbookReader.h"

#include "HostReader.h"

namespace testsupport {
namespace {

constexpr unsigned kXlrdTimeoutMs = 30000;
// An office start costs seconds, many more on a busy machine.
constexpr unsigned kOfficeTimeoutMs = 180000;

ReadWorkbook WorkbookOfLines(const char* script, const std::wstring& path, bool bWorkFolder, unsigned timeoutMs) {
  ReadWorkbook book;
  ReaderLines lines;
  book.error = RunHostReader(script, path, bWorkFolder, timeoutMs, lines);
  if (!book.error.empty()) return book;
  for (std::vector<std::wstring>& fields : lines) {
    // The kind is copied because erasing it shifts the other fields down.
    const std::wstring kind = fields.front();
    fields.erase(fields.begin());
    if (kind == L"S") {
      // An S line without a name still opens a sheet; an R line before the first S is dropped.
      book.sheets.push_back({fields.empty() ? std::wstring() : fields.front(), {}});
    } else if (kind == L"R" && !book.sheets.empty()) {
      book.sheets.back().rows.push_back(std::move(fields));
    }
  }
  return book;
}

}  // namespace

ReadWorkbook ReadWorkbookWithXlrd(const std::wstring& path) {
  return WorkbookOfLines(XLS_DUMP_SCRIPT, path, false, kXlrdTimeoutMs);
}

ReadWorkbook ReadWorkbookWithLibreOffice(const std::wstring& path) {
  return WorkbookOfLines(CALC_DUMP_SCRIPT, path, true, kOfficeTimeoutMs);
}

}  // namespace testsupport
