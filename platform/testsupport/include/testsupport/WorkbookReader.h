#pragma once
// A written .xls workbook as python3-xlrd, an independent reader on the host, reads it: its
// sheets by name and their rows of texts (a row as long as the sheet's widest).

#include <string>
#include <vector>

namespace testsupport {

struct ReadSheet {
  std::wstring name;
  std::vector<std::vector<std::wstring>> rows;
};

struct ReadWorkbook {
  std::wstring error;  // empty when the reader read the workbook
  std::vector<ReadSheet> sheets;
};

// Reads the workbook at a Windows path; error says what went wrong (no reader, a file it
// could not read, no answer within 30 seconds).
ReadWorkbook ReadWorkbookWithXlrd(const std::wstring& path);

}  // namespace testsupport
