/*
 * Derives the program's folder from its module path by keeping drive and directory and dropping
 * the file name; a failed call gives an empty text.
 */
#include "startup/AppDirectory.h"

#include <stdlib.h>

#include <vector>

CString GetAppDirectory() {
  // Program paths may be longer than MAX_PATH; the buffer grows until the name fits.
  std::vector<wchar_t> module(MAX_PATH);
  for (;;) {
    const DWORD nLength = ::GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
    if (nLength == 0) return CString();
    // A result equal to the buffer size means the path was cut, so the buffer doubles, 260 to 520
    // and on.
    if (nLength < module.size()) break;
    module.resize(module.size() * 2);
  }
  std::vector<wchar_t> drive(module.size());
  std::vector<wchar_t> dir(module.size());
  if (::_wsplitpath_s(module.data(), drive.data(), drive.size(), dir.data(), dir.size(), nullptr, 0, nullptr, 0) != 0) {
    return CString();
  }
  CString strDirectory = CString(drive.data()) + dir.data();
  if (strDirectory.IsEmpty() || strDirectory[strDirectory.GetLength() - 1] != L'\\') strDirectory += L'\\';
  return strDirectory;
}
