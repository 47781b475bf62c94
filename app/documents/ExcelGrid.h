#pragma once
// CExcelGrid: the measurements laid out as text cells before they go to a workbook, one column
// per kind of value with its name in row 0, one row per measurement. Normalise keeps the grid a
// full rectangle stored row by row and numbers repeated headers ("Length(1)", "Length(2)")
// and names empty ones "Column(n)".

#include <framework/framework.h>

struct S_ExcelCell {
  CString strText;
  int nCol;  // 0-based
  int nRow;  // 0-based; row 0 holds the headers
};

struct S_SameStr {
  CString strName;  // a header text that repeats
  int nCount;       // the number of the last column numbered for it
};

class CExcelGrid {
public:
  CExcelGrid();
  ~CExcelGrid();
  CExcelGrid(const CExcelGrid&) = delete;
  CExcelGrid& operator=(const CExcelGrid&) = delete;

  // Replaces the text of the cell at (nCol, nRow) when the grid has it (no numbering then);
  // otherwise widens the grid to hold it and normalises. A negative place is ignored.
  void SetCell(const CString& strText, int nCol, int nRow);
  // Normalises, then the text of the header of column nCol; FALSE when there is none.
  BOOL GetHeader(int nCol, CString& strOut);
  // Lays the cells out as a full rectangle and makes the headers non-empty and numbered where
  // they repeat. Nothing without cells.
  void Normalise();

  CArray<S_ExcelCell, const S_ExcelCell&> m_arrCells;
  CArray<S_SameStr, const S_SameStr&> m_arrSameStr;  // rebuilt by every Normalise
  int m_nCols;
  int m_nRows;

private:
  // Lays m_arrCells, in any order and at any places, out as the rectangle they span.
  void LayOutCells();
  // Grows the rectangle to nCols x nRows, keeping every cell's text at its place.
  void Widen(int nCols, int nRows);
  // The header rules of Normalise; TRUE when they changed a header.
  BOOL NumberHeaders();

  // Numbering the same headers again changes nothing: the last pass changed none and no header
  // was set since. Saves a pass per new cell and per GetHeader, which made a large export
  // quadratic.
  BOOL m_bHeadersSettled;
};
