#pragma once
// The Excel export of both documents: their measurements laid out in a CExcelGrid (one column
// per description row name, one row per measurement with values) and written to the sheet
// "TestSheet" of a workbook the person chooses.

#include <framework/framework.h>

#include "documents/ExcelGrid.h"
#include "tools/api/ToolHandle.h"

// Lays the result list out in the grid: a header per distinct name of a description row, a
// row per measurement that has measured values. Returns the number of columns.
int FillExcelGrid(HTOOLOBJECT hResultList, CExcelGrid& grid);

// Asks for the file ("Save Excel") and writes the grid to its sheet "TestSheet". FALSE on
// Cancel, for an empty grid, when the workbook refuses the header row or a row, or when it
// cannot be written; the chosen file is then as it was. A file that cannot be opened for
// writing gets the framework's file error first.
BOOL ExportToExcel(const CString& strDefaultName, CExcelGrid& grid);

// The Export Excel command: nothing for an empty list or one whose measurements have no
// values; otherwise the list's grid exported with no default file name.
BOOL ExportResultListToExcel(HTOOLOBJECT hResultList);
