#pragma once
// The host readers' common run: a python script beside this file started from Wine on a file,
// its answer (lines of tab-separated fields, see reader_output.py) awaited and split.

#include <string>
#include <vector>

namespace testsupport {

using ReaderLines = std::vector<std::vector<std::wstring>>;

// Runs the script (its host path) on the file at a Windows path, with the Unix path of a work
// folder beside the file as third argument when bWorkFolder. Each line comes as its fields,
// unescaped; an "E" line comes back as the error instead. The error also says when python3
// could not be started, the file has no Unix path or no answer came within the time.
std::wstring RunHostReader(const char* script, const std::wstring& path, bool bWorkFolder, unsigned timeoutMs,
                           ReaderLines& lines);

// The UTF-8 text as UTF-16.
std::wstring WideFromUtf8(const std::string& text);

}  // namespace testsupport
