#pragma once
// A written .xls workbook as independent readers on the host read it: python3-xlrd, and
// LibreOffice Calc's CSV of each sheet. Its sheets by name and their rows of texts (a row as
// long as the sheet's widest).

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

// The same through LibreOffice (one office start, seconds): each cell's text as the office
// shows it. The office's profile and files go in a work folder beside the workbook for the
// time of the reading.
ReadWorkbook ReadWorkbookWithLibreOffice(const std::wstring& path);

}  // namespace testsupport
