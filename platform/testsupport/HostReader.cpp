/*
 * Runs a python script on the host and turns its answer file into lines of fields. RunHostReader
 * maps the paths to Unix ones, starts the script, polls until the answer file exists, then reads,
 * deletes and parses it. The file is the sole channel back: neither the exit code nor the console
 * output is looked at. An empty return value means success.
 */
#include "HostReader.h"

#include <windows.h>

#include "testsupport/HostProgram.h"

namespace testsupport {
namespace {

constexpr wchar_t kPython[] = L"Z:\\usr\\bin\\python3";

std::wstring UnescapeField(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A lone backslash at the end is kept as it is; an unknown escape yields its second character,
    // so a doubled backslash becomes one.
    if (text[i] != L'\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const wchar_t next = text[++i];
    out += next == L't' ? L'\t' : next == L'n' ? L'\n' : next == L'r' ? L'\r' : next;
  }
  return out;
}

// Splitting comes before unescaping, so a tab written as backslash and t stays inside its field.
// Even an empty line gives one field, which keeps front() valid.
std::vector<std::wstring> SplitFields(const std::wstring& line) {
  std::vector<std::wstring> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find(L'\t', start);
    fields.push_back(UnescapeField(line.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start)));
    if (tab == std::wstring::npos) return fields;
    start = tab + 1;
  }
}

std::string ReadAnswer(const std::wstring& path) {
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

std::wstring Quoted(const std::string& utf8) { return L"\"" + WideFromUtf8(utf8) + L"\""; }

}  // namespace

std::wstring WideFromUtf8(const std::string& text) {
  if (text.empty()) return std::wstring();
  // The first call measures, the second fills; no terminator is counted because the length is
  // passed.
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::wstring RunHostReader(const char* script, const std::wstring& path, bool bWorkFolder, unsigned timeoutMs,
                           ReaderLines& lines) {
  lines.clear();
  const std::wstring answer = path + L".read.txt";
  const std::wstring work = path + L".work";
  // The wait below looks for the file's existence, so a leftover answer would be taken for this
  // run's.
  DeleteFileW(answer.c_str());
  const std::string unixSource = WineUnixPath(path);
  const std::string unixAnswer = WineUnixPath(answer);
  // The dash just passes the emptiness check; it is not handed to the script.
  const std::string unixWork = bWorkFolder ? WineUnixPath(work) : std::string("-");
  if (unixSource.empty() || unixAnswer.empty() || unixWork.empty()) return L"no Unix path for " + path;
  std::wstring arguments = Quoted(script) + L" " + Quoted(unixSource) + L" " + Quoted(unixAnswer);
  if (bWorkFolder) arguments += L" " + Quoted(unixWork);
  if (!StartHostProgram(kPython, arguments)) return L"python3 could not be started";
  // Sleep time is what counts: a limit of 30000 gives up after 600 sleeps of 50 ms.
  for (unsigned waited = 0; GetFileAttributesW(answer.c_str()) == INVALID_FILE_ATTRIBUTES; waited += 50) {
    if (waited >= timeoutMs) return L"the reader gave no answer";
    Sleep(50);
  }
  const std::wstring text = WideFromUtf8(ReadAnswer(answer));
  DeleteFileW(answer.c_str());
  if (text.empty()) return L"the reader wrote nothing";
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    const std::wstring line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    std::vector<std::wstring> fields = SplitFields(line);
    // Lines parsed before the error stay in the output, so look at the returned error first.
    if (fields.front() == L"E") return fields.size() > 1 ? fields[1] : L"unreadable";
    lines.push_back(std::move(fields));
  }
  return std::wstring();
}

}  // namespace testsupport
