#pragma once
// Folders of camera stills for the measuring programs of the thumbnail list and of Larkspire's
// start: 1,000 copies of one 1280 x 960 still with some structure, written by the program's own
// encoder.

#include <framework/framework.h>

#include <chrono>
#include <vector>

#include "utils/ImageConverter.h"

namespace benchmark_stills {

constexpr int kStills = 1000;
constexpr int kStillWidth = 1280;
constexpr int kStillHeight = 960;

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The folder of that name in the temporary folder, made when missing, with a backslash.
inline CString MakeFolder(LPCWSTR lpszName) {
  wchar_t temp[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const CString strFolder = CString(temp) + lpszName;
  ::CreateDirectoryW(strFolder, nullptr);
  return strFolder + L"\\";
}

inline void EmptyFolder(const CString& strFolder) {
  WIN32_FIND_DATAW fd{};
  HANDLE search = ::FindFirstFileW(strFolder + L"*.*", &fd);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ::DeleteFileW(strFolder + fd.cFileName);
  } while (::FindNextFileW(search, &fd));
  ::FindClose(search);
}

// A still in the format of the path's extension.
inline bool WriteStill(const CString& strPath) {
  const size_t stride = (static_cast<size_t>(kStillWidth) * 3 + 3) / 4 * 4;
  std::vector<BYTE> bits(stride * kStillHeight);
  for (int y = 0; y < kStillHeight; ++y) {
    for (int x = 0; x < kStillWidth; ++x) {
      BYTE* p = bits.data() + stride * y + 3 * static_cast<size_t>(x);
      p[0] = static_cast<BYTE>(x * 255 / kStillWidth);
      p[1] = static_cast<BYTE>(y * 255 / kStillHeight);
      p[2] = static_cast<BYTE>((x ^ y) & 0xFF);
    }
  }
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kStillWidth, kStillHeight, 1, 24, BI_RGB};
  CImageConverter converter;
  return converter.LoadFromDIB(&info, bits.data()) && converter.SaveToFile(strPath);
}

// The folder (emptied first) holding kStills copies of one still of the extension, named by
// strNameFormat (one %d for the number, one %s for the extension).
inline bool FillFolder(const CString& strFolder, LPCWSTR lpszExt, LPCWSTR lpszNameFormat) {
  const CString strSource = MakeFolder(L"benchmark_still_source");
  EmptyFolder(strFolder);
  EmptyFolder(strSource);
  const CString strStill = strSource + L"still." + lpszExt;
  bool bFilled = WriteStill(strStill);
  for (int i = 0; bFilled && i < kStills; ++i) {
    CString strName;
    strName.Format(lpszNameFormat, i, lpszExt);
    bFilled = ::CopyFileW(strStill, strFolder + strName, FALSE) != FALSE;
  }
  EmptyFolder(strSource);
  ::RemoveDirectoryW(strSource);
  return bFilled;
}

}  // namespace benchmark_stills
