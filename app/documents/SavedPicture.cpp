/*
 * Saves a composed bottom-up 24-bit picture to a path the user picks. SaveComposedPictureAs asks
 * for the path, lets the callback fill in sizes and rows, and hands them to one of two writers: a
 * BMP is built whole in memory and written directly, other formats go through CImageConverter.
 * Failures end in a message box, not in a return value, and cancelling the dialog is silent.
 */
#include "documents/SavedPicture.h"

#include "utils/DibBmpFile.h"
#include "utils/ImageConverter.h"

BOOL BuildSavedBitmap(int nWidth, int nHeight, const std::vector<BYTE>& bits, std::vector<BYTE>& file) {
  BITMAPINFO info{};
  info.bmiHeader = Rgb24DibHeader(nWidth, nHeight);
  DibBmpLayout layout{};
  if (!MeasureDibBmpFile(info.bmiHeader, &layout)) return FALSE;
  // The bits are passed on as a bare pointer without a length, so too few are refused here;
  // surplus bytes are ignored.
  if (static_cast<UINT64>(bits.size()) < layout.nPixelBytes) return FALSE;
  // The buffer must have its full size before the writer fills it through the pointer.
  file.assign(static_cast<size_t>(layout.nTotalBytes), 0);
  WriteDibBmpFile(info, bits.data(), layout, file.data());
  // The file's size field stays 0, as the program has always written it; readers go by the
  // headers' sizes.
  for (int i = 2; i < 6; ++i) file[i] = 0;
  return TRUE;
}

BOOL AskSavedPicturePath(BOOL bBitmap, CString& strPath) {
  CFileDialog dlg(FALSE, bBitmap ? L"bmp" : L"jpg", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  bBitmap ? L"BMP Files(*.bmp)|*.bmp||" : L"JPG Files(*.jpg)|*.jpg||");
  dlg.m_ofn.lpstrTitle = bBitmap ? L"Save bitmap" : L"SaveAs JPG";
  if (dlg.DoModal() != IDOK) return FALSE;
  strPath = dlg.GetPathName();
  return TRUE;
}

void WriteSavedBitmap(const CString& strPath, int nWidth, int nHeight, const std::vector<BYTE>& bits,
                      LPCWSTR lpszWriteFailed) {
  std::vector<BYTE> bytes;
  if (!BuildSavedBitmap(nWidth, nHeight, bits, bytes)) {
    AfxMessageBox(lpszWriteFailed);
    return;
  }
  CFile file;
  CFileException error;
  // modeCreate empties a file already at strPath, which is why the bitmap is built and checked
  // before this.
  if (!file.Open(strPath, CFile::modeCreate | CFile::modeWrite, &error)) {
    error.ReportError();
    return;
  }
  try {
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    // Closing can fail too, so it stays inside the try. Abort then closes the handle without
    // throwing, and the partial file can be deleted.
    file.Close();
  } catch (CException&) {
    file.Abort();
    ::DeleteFileW(strPath);
    AfxMessageBox(lpszWriteFailed);
    return;
  }
  if (!CImageConverter::FileDecodesAs(strPath, nWidth, nHeight)) {
    ::DeleteFileW(strPath);
    AfxMessageBox(lpszWriteFailed);
  }
}

void WriteSavedPicture(const CString& strPath, int nWidth, int nHeight, const std::vector<BYTE>& bits,
                       LPCWSTR lpszWriteFailed) {
  if (!CImageConverter::CanWriteExtension(strPath)) {
    const int nDot = strPath.ReverseFind(L'.');
    const CString strExt = nDot >= 0 ? strPath.Mid(nDot + 1) : CString();
    AfxMessageBox(L"Pictures cannot be written as ." + strExt + L" files: this program has no encoder for that format.",
                  MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // Rows are rounded up to whole 32-bit units: width 5 gives (120 + 31) / 32 = 4 units, 16 bytes
  // for 15 bytes of pixels.
  const UINT64 nRowBytes = (static_cast<UINT64>(nWidth) * 24 + 31) / 32 * 4;
  BITMAPINFO info{};
  info.bmiHeader = Rgb24DibHeader(nWidth, nHeight);
  CImageConverter picture;
  // The sizes are tested first because a negative one, cast to UINT64, would make the byte count
  // meaningless.
  if (nWidth <= 0 || nHeight <= 0 || bits.size() < nRowBytes * static_cast<UINT64>(nHeight) ||
      !picture.LoadFromDIB(&info, bits.data()) || !picture.SaveToFile(strPath)) {
    AfxMessageBox(lpszWriteFailed);
  }
}

void SaveComposedPictureAs(BOOL bBitmap, const ComposeSavedPicture& compose, LPCWSTR lpszWriteFailed) {
  CString strPath;
  if (!AskSavedPicturePath(bBitmap, strPath)) return;
  int nWidth = 0;
  int nHeight = 0;
  std::vector<BYTE> bits;
  // Composed only after a path is chosen, so cancelling costs no composition.
  if (!compose(nWidth, nHeight, bits)) {
    AfxMessageBox(lpszWriteFailed);
  } else if (bBitmap) {
    WriteSavedBitmap(strPath, nWidth, nHeight, bits, lpszWriteFailed);
  } else {
    WriteSavedPicture(strPath, nWidth, nHeight, bits, lpszWriteFailed);
  }
}
