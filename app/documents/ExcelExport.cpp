#include "documents/ExcelExport.h"

#include <kits/SpreadSheet.h>

#include "tools/api/ResultListApi.h"

namespace {

constexpr wchar_t kSheetName[] = L"TestSheet";

// The chosen file must be writable before anything is laid out for it: that is the framework's
// file error, shown at once. The file itself is left as it is (a file that was not there is
// not left behind); the workbook replaces it only when it is written whole.
BOOL CanWriteExcelFile(const CString& strPath) {
  const BOOL bExisted = ::GetFileAttributesW(strPath) != INVALID_FILE_ATTRIBUTES;
  try {
    CFileException error;
    CFile file;
    if (!file.Open(strPath, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite, &error)) {
      if (error.m_strFileName.IsEmpty()) error.m_strFileName = strPath;
      throw error;
    }
    file.Close();
    if (!bExisted) CFile::Remove(strPath);
  } catch (CFileException& e) {
    e.ReportError(MB_ICONEXCLAMATION);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

int FillExcelGrid(HTOOLOBJECT hResultList, CExcelGrid& grid) {
  int nRow = 1;
  int nCols = 0;
  const int nResults = QV_ResultList_GetSize(hResultList);
  for (int i = 0; i < nResults; ++i) {
    const CObjectResult* pResult = QV_ResultList_GetAt(hResultList, i);
    if (pResult == nullptr || pResult->m_arrValues.IsEmpty()) continue;
    for (INT_PTR d = 0; d < pResult->m_arrDescribe.GetSize(); ++d) {
      const S_ResultDescribe& row = pResult->m_arrDescribe[d];
      BOOL bMatched = FALSE;
      for (int c = 0; c < nCols; ++c) {
        CString strHeader;
        if (grid.GetHeader(c, strHeader) && strHeader == row.strName) {
          grid.SetCell(row.strValue, c, nRow);
          bMatched = TRUE;
        }
      }
      if (!bMatched) {
        grid.SetCell(row.strName, nCols, 0);
        grid.SetCell(row.strValue, nCols, nRow);
        ++nCols;
      }
    }
    ++nRow;
  }
  return nCols;
}

BOOL ExportToExcel(const CString& strDefaultName, CExcelGrid& grid) {
  CFileDialog dialog(FALSE, L"xls", strDefaultName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, L"Excel Files(*.xls)|*.xls||");
  dialog.m_ofn.lpstrTitle = L"Save Excel";
  if (dialog.DoModal() != IDOK) return FALSE;
  const CString strPath = dialog.GetPathName();
  if (!CanWriteExcelFile(strPath)) return FALSE;

  grid.Normalise();
  if (grid.m_arrCells.IsEmpty()) return FALSE;
  CSpreadSheet sheet(strPath, kSheetName, true);
  for (int r = 0; r < grid.m_nRows; ++r) {
    CStringArray row;
    row.SetSize(grid.m_nCols);
    for (int c = 0; c < grid.m_nCols; ++c) row[c] = grid.m_arrCells[static_cast<INT_PTR>(r) * grid.m_nCols + c].strText;
    if (!(r == 0 ? sheet.AddHeaders(row) : sheet.AddRow(row, 0, false))) return FALSE;
  }
  // The workbook replaces the file only now; a refusal above left it as it was.
  return sheet.Commit() ? TRUE : FALSE;
}

BOOL ExportResultListToExcel(HTOOLOBJECT hResultList) {
  if (QV_ResultList_GetSize(hResultList) == 0) return FALSE;
  CExcelGrid grid;
  if (FillExcelGrid(hResultList, grid) == 0) return FALSE;
  return ExportToExcel(CString(), grid);
}
