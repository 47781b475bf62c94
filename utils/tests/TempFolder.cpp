#include "TempFolder.h"

#include <atomic>

#include "testsupport/WaitUntil.h"

namespace {

// Wine's own export that turns a DOS path into the host's path; absent on Windows.
std::string UnixPathOf(const std::wstring& path) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return {};
  char* unix = toUnix(path.c_str());
  if (!unix) return {};
  std::string result = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return result;
}

// Wine starts host programs, but their handles are not reliably signalled at their end:
// callers poll for the effect instead.
using testsupport::WaitUntil;

// Runs "<program> <first> <unix path of second>" on the host side, under Wine only.
bool RunOnHost(const std::wstring& program, const std::string& first, const std::wstring& second) {
  const std::string unixSecond = UnixPathOf(second);
  if (unixSecond.empty()) return false;
  std::wstring command = program + L" \"";
  command.append(first.begin(), first.end());
  command += L"\" \"";
  command.append(unixSecond.begin(), unixSecond.end());
  command += L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

// The entry itself, even a link whose target is gone.
bool EntryExists(const std::wstring& path) {
  WIN32_FIND_DATAW fd{};
  HANDLE search = FindFirstFileW(path.c_str(), &fd);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

// Wine removes a link to a folder neither as a file nor as a folder; the host's rm takes
// the link itself away, never what it points to.
void RemoveLink(const std::wstring& path) {
  if (RemoveDirectoryW(path.c_str()) || DeleteFileW(path.c_str())) return;
  if (RunOnHost(L"/bin/rm -f", "--", path)) WaitUntil([&] { return !EntryExists(path); });
}

void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW fd{};
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &fd);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = fd.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        RemoveLink(path);
      } else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &fd));
    FindClose(search);
  }
  // A link handed to the host's rm may still be going away.
  WaitUntil([&] {
    return RemoveDirectoryW(folder.c_str()) || GetLastError() != ERROR_DIR_NOT_EMPTY;
  });
}

}  // namespace

TempFolder::TempFolder() {
  static std::atomic<int> serial{0};
  wchar_t base[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH, base);
  m_path = std::wstring(base) + L"utils_test_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
           std::to_wstring(serial++);
  RemoveTree(m_path);
  CreateDirectoryW(m_path.c_str(), nullptr);
}

TempFolder::~TempFolder() { RemoveTree(m_path); }

void WriteFileBytes(const std::wstring& path, const void* data, size_t size, DWORD attributes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  if (size) WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(file);
}

std::string ReadFileBytes(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char chunk[65536];
  DWORD read = 0;
  while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) bytes.append(chunk, read);
  CloseHandle(file);
  return bytes;
}

bool PathExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool MakeFolderLink(const std::wstring& link, const std::wstring& target) {
  if (CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) &&
      PathExists(link))
    return true;
  const std::string unixTarget = UnixPathOf(target);
  if (unixTarget.empty() || !RunOnHost(L"/bin/ln -s", unixTarget, link)) return false;
  return WaitUntil([&] { return PathExists(link); });
}
