#pragma once
// Programs the installer starts: hidden, not waited for, with WinExec's kind of result.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace setuvia {

// A value above 31 tells that the program started.
constexpr UINT kProgramStarted = 33;

// The text rundll32 passes (narrow, in the ANSI code page) as a wide text.
std::wstring WideFromCaller(const char* text);

// A caller's text that names one plain file (one leading backslash allowed and dropped): no
// folder, drive or stream part, no wildcard, not "." or ".."; nothing for anything else.
std::optional<std::wstring> PlainFileName(std::wstring_view text);

// Starts `program` hidden with `arguments` after its quoted path; kProgramStarted, or the error
// (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_BAD_FORMAT, another code below 32, or 0).
UINT StartHidden(const std::wstring& program, const std::wstring& arguments);

// regedit /s "<file>", hidden, from the system's Windows folder.
UINT StartRegistryImport(const std::wstring& file);

}  // namespace setuvia
