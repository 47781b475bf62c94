#pragma once
// CSpreadSheet: a new Excel workbook (.xls, BIFF8 in a compound file) with one sheet of text
// cells, a header row and the rows after it. Nothing touches the file before Commit, which
// writes the whole workbook and replaces whatever the file held; a refused header or row
// changes nothing. What BIFF8 cannot hold is refused: more than 256 columns, more than 65,536
// rows (the header row among them) and texts over 32,767 characters.

#include <framework/framework.h>

#include <string>
#include <vector>

class CSpreadSheet {
public:
  // The workbook for strFile with the sheet strSheet (1 to 31 characters, none of : \ / ? * [ ],
  // not starting or ending with '). With bBackup the file is replaced only once the new
  // workbook is written whole, by way of a temporary file beside it, so that a failed write
  // leaves the old one; without it the file is written in place.
  CSpreadSheet(const CString& strFile, const CString& strSheet, bool bBackup = true);

  // Sets the header row: refused (false, GetLastError says why) when there is one already and
  // bReplace is false, when it is empty, or when BIFF8 cannot hold it.
  bool AddHeaders(const CStringArray& fieldNames, bool bReplace = false);
  // Adds a row after the header row. nRow 0 appends it; another nRow names a row of the sheet
  // as a person counts them (1 is the header row): bReplace puts the values in its place,
  // otherwise the row goes before it. Refused before the header row, for a row number past the
  // last row, and for what BIFF8 cannot hold.
  bool AddRow(const CStringArray& rowValues, long nRow = 0, bool bReplace = false);
  // Writes the workbook to the file. False when it cannot be written (GetLastError says why).
  bool Commit();

  CString GetLastError() const { return m_strLastError; }
  // Rows of the sheet, the header row included, and columns of its widest row.
  long GetTotalRows() const { return static_cast<long>(m_rows.size()); }
  int GetTotalColumns() const;

private:
  bool Refuse(const wchar_t* pszWhy);
  // The values as a row, or false (refused) when BIFF8 cannot hold them.
  bool TakeRow(const CStringArray& values, std::vector<std::wstring>& row);

  CString m_strFile;
  std::wstring m_strSheet;
  bool m_bBackup;
  bool m_bSheetNameValid;
  std::vector<std::vector<std::wstring>> m_rows;  // row 0 is the header row once there is one
  CString m_strLastError;
};
