/*
 * Keeps text cells in one flat array, row after row, and grows it as cells are set beyond its
 * edge. SetCell and GetHeader first bring the array into that shape: LayOutCells rebuilds it when
 * its size does not fit m_nCols x m_nRows, and NumberHeaders makes a pass over row 0 unless the
 * headers are settled. Whatever changes a header or adds a column must clear m_bHeadersSettled, or
 * the next Normalise skips the pass.
 */
#include "documents/ExcelGrid.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// More cells than a workbook's sheet can hold by far; a place beyond is an allocation failure.
constexpr long long kMaxGridCells = 1ll << 26;

std::wstring Key(const CString& strText) { return std::wstring(strText.GetString(), strText.GetLength()); }

CString Numbered(const CString& strName, int nNumber) {
  CString strText;
  strText.Format(L"%s(%d)", strName, nNumber);
  return strText;
}

}  // namespace

CExcelGrid::CExcelGrid() : m_nCols(0), m_nRows(0), m_bHeadersSettled(FALSE) {}

CExcelGrid::~CExcelGrid() {
  m_arrCells.RemoveAll();
  m_arrSameStr.RemoveAll();
}

void CExcelGrid::SetCell(const CString& strText, int nCol, int nRow) {
  if (nCol < 0 || nRow < 0) return;
  // m_arrCells is public and may have been filled directly; a size that differs from the rectangle
  // shows it.
  if (m_arrCells.GetSize() != static_cast<INT_PTR>(m_nCols) * m_nRows) LayOutCells();
  if (nCol < m_nCols && nRow < m_nRows) {
    m_arrCells[static_cast<INT_PTR>(nRow) * m_nCols + nCol].strText = strText;
    if (nRow == 0) m_bHeadersSettled = FALSE;
    return;
  }
  const int nNewCols = nCol >= m_nCols ? nCol + 1 : m_nCols;
  const int nNewRows = nRow >= m_nRows ? nRow + 1 : m_nRows;
  // Checked before Widen, so a place too far out throws without growing the grid.
  if (static_cast<long long>(nNewCols) * nNewRows > kMaxGridCells) AfxThrowMemoryException();
  // A new column brings an empty header that needs a name; new rows alone leave the headers as
  // they are.
  if (nNewCols != m_nCols || nRow == 0) m_bHeadersSettled = FALSE;
  Widen(nNewCols, nNewRows);
  // Widen has already updated m_nCols, so the index uses the new width.
  m_arrCells[static_cast<INT_PTR>(nRow) * m_nCols + nCol].strText = strText;
  Normalise();
}

BOOL CExcelGrid::GetHeader(int nCol, CString& strOut) {
  Normalise();
  if (nCol < 0 || nCol >= m_nCols || m_nRows == 0) return FALSE;
  // Row 0 comes first in the array, so the column number is the index.
  strOut = m_arrCells[nCol].strText;
  return TRUE;
}

void CExcelGrid::Normalise() {
  if (m_arrCells.IsEmpty()) return;
  if (m_arrCells.GetSize() != static_cast<INT_PTR>(m_nCols) * m_nRows) LayOutCells();
  if (m_bHeadersSettled) return;
  // Settled only after a pass without changes, because a number given out can repeat another
  // header: "A(2)", "A", "A" becomes "A(2)", "A(1)", "A(2)", which the next pass numbers again.
  m_bHeadersSettled = !NumberHeaders();
}

void CExcelGrid::LayOutCells() {
  int nCols = 0;
  int nRows = 0;
  for (INT_PTR i = 0; i < m_arrCells.GetSize(); ++i) {
    const S_ExcelCell& cell = m_arrCells[i];
    if (cell.nCol < 0 || cell.nRow < 0) continue;
    nCols = std::max(nCols, cell.nCol + 1);
    nRows = std::max(nRows, cell.nRow + 1);
  }
  if (static_cast<long long>(nCols) * nRows > kMaxGridCells) AfxThrowMemoryException();
  // Built apart from m_arrCells, whose cells may stand in any order. Gaps stay empty, cells at
  // negative places are dropped, and of two cells at one place the later wins.
  std::vector<CString> table(static_cast<size_t>(nCols) * static_cast<size_t>(nRows));
  for (INT_PTR i = 0; i < m_arrCells.GetSize(); ++i) {
    const S_ExcelCell& cell = m_arrCells[i];
    if (cell.nCol >= 0 && cell.nRow >= 0) table[static_cast<size_t>(cell.nRow) * nCols + cell.nCol] = cell.strText;
  }
  m_arrCells.SetSize(static_cast<INT_PTR>(table.size()));
  // With 3 columns, i = 7 is column 1 of row 2. With no valid cell the table is empty and nothing
  // is divided by zero.
  for (size_t i = 0; i < table.size(); ++i)
    m_arrCells[static_cast<INT_PTR>(i)] = {table[i], static_cast<int>(i % nCols), static_cast<int>(i / nCols)};
  m_nCols = nCols;
  m_nRows = nRows;
  m_bHeadersSettled = FALSE;
}

void CExcelGrid::Widen(int nCols, int nRows) {
  // Another width moves the cells of later rows: column 1 of row 1 goes from index 3 to 4 when 2
  // columns become 3. Hence the copy, which reads with the old m_nCols.
  if (nCols != m_nCols) {
    CArray<S_ExcelCell, const S_ExcelCell&> cells;
    cells.SetSize(static_cast<INT_PTR>(nCols) * nRows);
    for (int r = 0; r < nRows; ++r)
      for (int c = 0; c < nCols; ++c) {
        S_ExcelCell& cell = cells[static_cast<INT_PTR>(r) * nCols + c];
        if (r < m_nRows && c < m_nCols) cell.strText = m_arrCells[static_cast<INT_PTR>(r) * m_nCols + c].strText;
        cell.nCol = c;
        cell.nRow = r;
      }
    m_arrCells.RemoveAll();
    m_arrCells.Append(cells);
  } else {
    // Rows are stored one after another: new ones go at the end.
    for (int r = m_nRows; r < nRows; ++r)
      for (int c = 0; c < nCols; ++c) m_arrCells.Add(S_ExcelCell{CString(), c, r});
  }
  m_nCols = nCols;
  m_nRows = nRows;
}

// One pass from left to right. Of three "Length" headers, the second makes the first "Length(1)"
// and itself "Length(2)", leaving an entry with count 2; the third finds that entry and becomes
// "Length(3)".
BOOL CExcelGrid::NumberHeaders() {
  m_arrSameStr.RemoveAll();
  BOOL bChanged = FALSE;
  // The first entry of m_arrSameStr for a name, and the columns left of the one looked at by
  // their header as it stands.
  std::unordered_map<std::wstring, INT_PTR> firstSame;
  std::unordered_map<std::wstring, std::vector<int>> columnsByHeader;
  for (int k = 0; k < m_nCols; ++k) {
    CString strHeader = m_arrCells[k].strText;
    if (strHeader.IsEmpty()) continue;
    const auto same = firstSame.find(Key(strHeader));
    if (same != firstSame.end()) {
      S_SameStr& entry = m_arrSameStr[same->second];
      ++entry.nCount;
      strHeader = Numbered(entry.strName, entry.nCount);
      m_arrCells[k].strText = strHeader;
      bChanged = TRUE;
    }
    // A header just numbered is looked up as well: after "A", "A", "A(3)", a further "A" becomes
    // "A(3)", so the two turn into "A(3)(1)" and "A(3)(2)".
    const auto left = columnsByHeader.find(Key(strHeader));
    if (left != columnsByHeader.end() && !left->second.empty()) {
      // Taken out first, since these columns lose this header and the loop files them under the
      // new one in the same map.
      const std::vector<int> columns = std::move(left->second);
      left->second.clear();
      const CString strFirst = Numbered(strHeader, 1);
      for (int o : columns) {
        firstSame.try_emplace(Key(strHeader), m_arrSameStr.Add(S_SameStr{strHeader, 2}));
        m_arrCells[o].strText = strFirst;
        columnsByHeader[Key(strFirst)].push_back(o);
      }
      m_arrCells[k].strText = Numbered(strHeader, 2);
      bChanged = TRUE;
    }
    columnsByHeader[Key(m_arrCells[k].strText)].push_back(k);
  }
  // Empty headers were passed over above, so they are not numbered as repeats of each other; the
  // third column becomes "Column(3)".
  for (int k = 0; k < m_nCols; ++k) {
    if (!m_arrCells[k].strText.IsEmpty()) continue;
    CString strName;
    strName.Format(L"Column(%d)", k + 1);
    m_arrCells[k].strText = strName;
    bChanged = TRUE;
  }
  return bChanged;
}
