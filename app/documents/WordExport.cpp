/*
 * Turns a document's results and composed picture into a Word report by driving Word through
 * CWordReport. ExportWord asks for the path and prepares the bitmap before Word is started, so a
 * cancelled question or a failed picture costs nothing. WriteWordReport then writes through Word's
 * selection: text, tables and picture land where the previous step left it, so the order of the
 * calls is the layout of the report. The clock is the one piece of state kept between exports.
 */
#include "documents/WordExport.h"

#include "documents/SavedPicture.h"
#include "startup/AppDirectory.h"
#include "tools/api/ResultListApi.h"
#include "utils/DibBmpFile.h"

namespace {

WordReportClock g_pfnWordReportClock = nullptr;

// Calls a selection method by its dispatch number with three 32-bit integers. An error raised by
// Word leaves InvokeHelper as an exception, which WriteWordReport catches.
void CallSelection(COleDispatchDriver* pSelection, DISPID id, long a, long b, long c) {
  static const BYTE parms[] = VTS_I4 VTS_I4 VTS_I4;
  pSelection->InvokeHelper(id, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, a, b, c);
}

void TypeText(COleDispatchDriver* pSelection, const CString& strText) {
  static const BYTE parms[] = VTS_BSTR;
  pSelection->InvokeHelper(507, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, strText.GetString());
}

}  // namespace

WordReportClock SetWordReportClock(WordReportClock pfnClock) {
  const WordReportClock pfnBefore = g_pfnWordReportClock;
  g_pfnWordReportClock = pfnClock;
  return pfnBefore;
}

CString WordReportDate(const SYSTEMTIME& time) {
  CString text;
  // Numbers are not padded: 5 March 2024 at 9:07 gives "2024-3-5  9:7".
  text.Format(L"%d-%d-%d  %d:%d", static_cast<int>(time.wYear), static_cast<int>(time.wMonth), static_cast<int>(time.wDay),
              static_cast<int>(time.wHour), static_cast<int>(time.wMinute));
  return text;
}

BOOL AskWordReportPath(CString& strPath) {
  // The dialog itself asks before an existing file is accepted, so no later step asks again.
  CFileDialog dialog(FALSE, L"doc", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, L"Word Document(*.doc)|*.doc||");
  dialog.m_ofn.lpstrTitle = L"SaveAs Word";
  if (dialog.DoModal() != IDOK) return FALSE;
  strPath = dialog.GetPathName();
  return TRUE;
}

HBITMAP ScreenBitmapOfPicture(int nWidth, int nHeight, const std::vector<BYTE>& bits) {
  if (nWidth <= 0 || nHeight <= 0) return nullptr;
  // Rows are rounded up to whole 32-bit units: 5 pixels are 120 bits, which gives 16 bytes for 15
  // bytes of colour. The 64-bit arithmetic keeps large sizes from overflowing.
  const UINT64 nRowBytes = (static_cast<UINT64>(nWidth) * 24 + 31) / 32 * 4;
  // Without this check SetDIBits could read past the end of bits.
  if (bits.size() < nRowBytes * static_cast<UINT64>(nHeight)) return nullptr;
  BITMAPINFO info = {};
  info.bmiHeader = Rgb24DibHeader(nWidth, nHeight);
  HDC hScreen = ::GetDC(nullptr);
  HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, nWidth, nHeight);
  const int nLines = hBitmap != nullptr ? ::SetDIBits(hScreen, hBitmap, 0, static_cast<UINT>(nHeight), bits.data(), &info, DIB_RGB_COLORS) : 0;
  ::ReleaseDC(nullptr, hScreen);
  if (nLines != nHeight) {
    if (hBitmap != nullptr) ::DeleteObject(hBitmap);
    return nullptr;
  }
  // The caller owns the bitmap and must delete it.
  return hBitmap;
}

void WriteWordReport(const CString& strPath, const CString& strHeading, HTOOLOBJECT hResultList, HBITMAP hPicture, LPCWSTR lpszProgID) {
  try {
    // Declared inside the try block, so on an error its destructor has already let Word go before
    // the handler shows the message box.
    CWordReport report(lpszProgID);
    if (!report.OpenFromTemplate(strPath, GetAppDirectory() + L"Template.doc")) return;
    COleDispatchDriver* pSelection = report.GetSelection();
    if (pSelection == nullptr) return;

    SYSTEMTIME now = {};
    if (g_pfnWordReportClock != nullptr) {
      g_pfnWordReportClock(&now);
    } else {
      ::GetLocalTime(&now);
    }
    CallSelection(pSelection, 501, 1, 8, 0);
    TypeText(pSelection, strHeading);
    CallSelection(pSelection, 503, 5, 1, 0);
    TypeText(pSelection, WordReportDate(now));
    CallSelection(pSelection, 503, 5, 2, 0);

    const int nResults = QV_ResultList_GetSize(hResultList);
    for (int i = 0; i < nResults; ++i) {
      const CObjectResult* pResult = QV_ResultList_GetAt(hResultList, i);
      // A result without values gets no table, not even an empty one.
      if (pResult == nullptr || pResult->m_arrValues.IsEmpty()) continue;
      CStringArray names;
      CStringArray values;
      for (INT_PTR d = 0; d < pResult->m_arrDescribe.GetSize(); ++d) {
        names.Add(pResult->m_arrDescribe[d].strName);
        values.Add(pResult->m_arrDescribe[d].strValue);
      }
      // One object serves both rows: the first WriteTableRow call creates the table and clears the
      // flag, the second adds to it. The column count comes from the descriptions, so names and
      // values have equal length.
      auto* pTable = new S_WordTable{TRUE, pSelection, &report.m_dispDocument, static_cast<int>(names.GetSize())};
      try {
        report.WriteTableRow(pTable, names);
        report.WriteTableRow(pTable, values);
      } catch (...) {
        // Needed only while the rows are written. EndTable frees pTable itself, even when it
        // throws, so it must stay outside this try block or the object would be deleted twice.
        delete pTable;
        throw;
      }
      report.EndTable(pTable);
      pSelection->InvokeHelper(512, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    }
    CallSelection(pSelection, 503, 5, 2, 0);
    report.PastePicture(hPicture);
    // The file was already saved under strPath when it was opened; this second save stores what
    // was written since.
    report.SaveDocument();
  } catch (COleDispatchException& e) {
    e.ReportError();
  } catch (COleException& e) {
    e.ReportError();
  }
}

void ExportWord(const CString& strHeading, HTOOLOBJECT hResultList,
                const std::function<BOOL(int& nWidth, int& nHeight, std::vector<BYTE>& bits)>& composePicture) {
  CString strPath;
  if (!AskWordReportPath(strPath)) return;
  int nWidth = 0;
  int nHeight = 0;
  std::vector<BYTE> bits;
  // Null covers both failures: no composed picture, or no bitmap made from it.
  HBITMAP hPicture = composePicture(nWidth, nHeight, bits) ? ScreenBitmapOfPicture(nWidth, nHeight, bits) : nullptr;
  if (hPicture == nullptr) {
    // A report without its picture would pass for a whole one.
    AfxMessageBox(kWordPictureFailed, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  WriteWordReport(strPath, strHeading, hResultList, hPicture);
  ::DeleteObject(hPicture);
}
