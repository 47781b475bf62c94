#include "documents/SavedPicture.h"

#include "utils/DibBmpFile.h"
#include "utils/ImageConverter.h"

BOOL BuildSavedBitmap(int nWidth, int nHeight, const std::vector<BYTE>& bits, std::vector<BYTE>& file) {
  BITMAPINFO info{};
  info.bmiHeader = Rgb24DibHeader(nWidth, nHeight);
  DibBmpLayout layout{};
  if (!MeasureDibBmpFile(info.bmiHeader, &layout)) return FALSE;
  if (static_cast<UINT64>(bits.size()) < layout.nPixelBytes) return FALSE;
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
  if (!file.Open(strPath, CFile::modeCreate | CFile::modeWrite, &error)) {
    error.ReportError();
    return;
  }
  try {
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.Close();
  } catch (CException&) {
    file.Abort();
    AfxMessageBox(lpszWriteFailed);
  }
}

void WriteSavedPicture(const CString& strPath, int nWidth, int nHeight, const std::vector<BYTE>& bits) {
  const UINT64 nRowBytes = (static_cast<UINT64>(nWidth) * 24 + 31) / 32 * 4;
  if (nWidth <= 0 || nHeight <= 0 || bits.size() < nRowBytes * static_cast<UINT64>(nHeight)) return;
  BITMAPINFO info{};
  info.bmiHeader = Rgb24DibHeader(nWidth, nHeight);
  CImageConverter picture;
  if (picture.LoadFromDIB(&info, bits.data())) picture.SaveToFile(strPath);
}
