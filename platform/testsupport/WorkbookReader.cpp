#include "testsupport/WorkbookReader.h"

#include <windows.h>

#include "testsupport/HostProgram.h"

namespace testsupport {
namespace {

constexpr wchar_t kPython[] = L"Z:\\usr\\bin\\python3";

std::wstring FromUtf8(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::wstring Unescape(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const wchar_t next = text[++i];
    out += next == L't' ? L'\t' : next == L'n' ? L'\n' : next == L'r' ? L'\r' : next;
  }
  return out;
}

std::vector<std::wstring> SplitTabs(const std::wstring& line) {
  std::vector<std::wstring> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find(L'\t', start);
    fields.push_back(Unescape(line.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start)));
    if (tab == std::wstring::npos) return fields;
    start = tab + 1;
  }
}

std::string ReadAll(const std::wstring& path) {
  HANDLE hFile = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return std::string();
  std::string bytes;
  char buffer[65536];
  DWORD n = 0;
  while (ReadFile(hFile, buffer, sizeof(buffer), &n, nullptr) && n > 0) bytes.append(buffer, n);
  CloseHandle(hFile);
  return bytes;
}

}  // namespace

ReadWorkbook ReadWorkbookWithXlrd(const std::wstring& path) {
  ReadWorkbook book;
  const std::wstring dump = path + L".xlrd.txt";
  DeleteFileW(dump.c_str());
  const std::string unixSource = WineUnixPath(path);
  const std::string unixDump = WineUnixPath(dump);
  if (unixSource.empty() || unixDump.empty()) {
    book.error = L"no Unix path for " + path;
    return book;
  }
  const std::wstring arguments = L"\"" + FromUtf8(XLRD_DUMP_SCRIPT) + L"\" \"" + FromUtf8(unixSource) + L"\" \"" +
                                 FromUtf8(unixDump) + L"\"";
  if (!StartHostProgram(kPython, arguments)) {
    book.error = L"python3 could not be started";
    return book;
  }
  for (int waited = 0; GetFileAttributesW(dump.c_str()) == INVALID_FILE_ATTRIBUTES; waited += 50) {
    if (waited >= 30000) {
      book.error = L"the reader gave no answer";
      return book;
    }
    Sleep(50);
  }
  const std::wstring text = FromUtf8(ReadAll(dump));
  DeleteFileW(dump.c_str());
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    const std::wstring line = text.substr(start, end - start);
    start = end + 1;
    if (line.size() < 1) continue;
    std::vector<std::wstring> fields = SplitTabs(line);
    const std::wstring kind = fields.front();
    fields.erase(fields.begin());
    if (kind == L"E") {
      book.error = fields.empty() ? L"unreadable" : fields.front();
    } else if (kind == L"S") {
      book.sheets.push_back({fields.empty() ? std::wstring() : fields.front(), {}});
    } else if (kind == L"R" && !book.sheets.empty()) {
      book.sheets.back().rows.push_back(std::move(fields));
    }
  }
  if (book.error.empty() && book.sheets.empty() && text.empty()) book.error = L"the reader wrote nothing";
  return book;
}

}  // namespace testsupport
