/*
 * Builds the path of a file in the running executable's folder, independent of the current
 * directory, without checking that it exists.
 */
#include "testsupport/ProgramFolder.h"

#include <windows.h>

namespace testsupport {

std::wstring BesideThisProgram(const wchar_t* file) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1) + file;
}

}  // namespace testsupport
