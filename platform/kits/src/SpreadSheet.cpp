/*
 * Collects rows of text in memory and writes them out as a workbook file with one sheet.
 * AddHeaders has to come first, because AddRow refuses an empty sheet; both check and copy their
 * values through TakeRow before m_rows changes. Nothing reaches the disk until Commit, which
 * builds the workbook stream, wraps it in a compound file and writes that.
 */
#include "kits/SpreadSheet.h"

#include <algorithm>

#include "Biff8Workbook.h"
#include "CompoundFile.h"
#include "utils/FileReplacement.h"

namespace {

bool IsValidSheetName(const std::wstring& name) {
  if (name.empty() || name.size() > kits::kBiff8MaxSheetNameLength) return false;
  if (name.front() == L'\'' || name.back() == L'\'') return false;
  return name.find_first_of(L":\\/?*[]") == std::wstring::npos;
}

// CREATE_ALWAYS empties an existing file before the write, so its old contents are gone even when
// the write fails. A short write or a failed close counts as failure too.
bool WriteInPlace(const CString& strPath, const std::vector<uint8_t>& bytes) {
  HANDLE hFile = ::CreateFileW(strPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return false;
  DWORD nWritten = 0;
  bool bWritten = ::WriteFile(hFile, bytes.data(), static_cast<DWORD>(bytes.size()), &nWritten, nullptr) &&
                  nWritten == bytes.size();
  if (!::CloseHandle(hFile)) bWritten = false;
  return bWritten;
}

}  // namespace

// The name is checked once here, but a bad one is only reported by later calls. The check reads
// m_strSheet, so the class has to declare that member before m_bSheetNameValid.
CSpreadSheet::CSpreadSheet(const CString& strFile, const CString& strSheet, bool bBackup)
    : m_strFile(strFile),
      m_strSheet(static_cast<LPCWSTR>(strSheet), static_cast<size_t>(strSheet.GetLength())),
      m_bBackup(bBackup),
      m_bSheetNameValid(IsValidSheetName(m_strSheet)) {}

// Rows may differ in length, so this is the widest one, or 0 without rows.
int CSpreadSheet::GetTotalColumns() const {
  size_t nCols = 0;
  for (const auto& row : m_rows) nCols = std::max(nCols, row.size());
  return static_cast<int>(nCols);
}

bool CSpreadSheet::Refuse(const wchar_t* pszWhy) {
  m_strLastError = pszWhy;
  return false;
}

// On refusal the row may be partly filled; callers pass a local one and drop it, which leaves
// m_rows untouched.
bool CSpreadSheet::TakeRow(const CStringArray& values, std::vector<std::wstring>& row) {
  if (!m_bSheetNameValid) return Refuse(L"The sheet name is not one a workbook can hold.");
  if (static_cast<size_t>(values.GetSize()) > kits::kBiff8MaxColumns)
    return Refuse(L"A sheet holds at most 256 columns.");
  row.clear();
  row.reserve(static_cast<size_t>(values.GetSize()));
  for (INT_PTR i = 0; i < values.GetSize(); ++i) {
    const CString& value = values[i];
    if (static_cast<size_t>(value.GetLength()) > kits::kBiff8MaxTextLength)
      return Refuse(L"A cell holds at most 32767 characters.");
    row.emplace_back(static_cast<LPCWSTR>(value), static_cast<size_t>(value.GetLength()));
  }
  return true;
}

bool CSpreadSheet::AddHeaders(const CStringArray& fieldNames, bool bReplace) {
  if (!m_rows.empty() && !bReplace) return Refuse(L"The sheet has its header row already.");
  if (fieldNames.GetSize() == 0) return Refuse(L"A header row needs at least one column.");
  std::vector<std::wstring> row;
  if (!TakeRow(fieldNames, row)) return false;
  if (m_rows.empty())
    m_rows.push_back(std::move(row));
  else
    m_rows.front() = std::move(row);
  return true;
}

bool CSpreadSheet::AddRow(const CStringArray& rowValues, long nRow, bool bReplace) {
  if (m_rows.empty()) return Refuse(L"The sheet needs its header row first.");
  std::vector<std::wstring> row;
  if (!TakeRow(rowValues, row)) return false;
  // Row 0 means append, whatever bReplace says.
  if (nRow == 0) {
    if (m_rows.size() >= kits::kBiff8MaxRows) return Refuse(L"A sheet holds at most 65536 rows.");
    m_rows.push_back(std::move(row));
    return true;
  }
  // Rows as a person counts them: 1 is the header row, which AddHeaders sets.
  if (nRow < 2 || static_cast<unsigned long>(nRow) > m_rows.size() + (bReplace ? 0 : 1))
    return Refuse(L"There is no such row.");
  // With a header and two data rows, inserting accepts 2 to 4 and replacing accepts 2 to 3.
  // Inserting at 4 gives index 3, the end, and so appends; inserting at 2 gives index 1, just
  // below the header.
  const size_t at = static_cast<size_t>(nRow) - 1;
  if (bReplace) {
    m_rows[at] = std::move(row);
    return true;
  }
  if (m_rows.size() >= kits::kBiff8MaxRows) return Refuse(L"A sheet holds at most 65536 rows.");
  m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
  return true;
}

bool CSpreadSheet::Commit() {
  if (!m_bSheetNameValid) return Refuse(L"The sheet name is not one a workbook can hold.");
  const std::vector<uint8_t> stream = kits::BuildBiff8Workbook(m_strSheet, m_rows);
  // An empty stream is passed on as an empty file, so the one check below covers the size limits
  // of both builders.
  const std::vector<uint8_t> file = stream.empty() ? stream : kits::BuildCompoundFile(L"Workbook", stream);
  if (file.empty()) return Refuse(L"The workbook is too large for its file.");
  const bool bWritten =
      m_bBackup ? ReplaceFileContents(m_strFile, file.data(), file.size()) != FALSE : WriteInPlace(m_strFile, file);
  if (!bWritten) return Refuse(L"The workbook could not be written to its file.");
  // Only a successful Commit clears the message. AddHeaders and AddRow leave an older one in place
  // when they succeed, so callers should go by the return value.
  m_strLastError.Empty();
  return true;
}
