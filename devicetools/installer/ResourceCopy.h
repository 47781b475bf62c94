#pragma once
// The resource files and the capture program, copied from the setup package's staging folder
// (<Windows>\temp\Corvane\<family>) into the working folder.
#include <windows.h>

#include <cstdint>
#include <string>

#include "devicetools/installer/InstallerFamily.h"
#include "devicetools/installer/InstallerPlaces.h"

namespace setuvia {

// The largest capture program taken.
constexpr std::uint64_t kMaxProgramImageBytes = 64ull << 20;

// Whether the file is a Windows program image (MZ and PE headers inside the file, an executable
// image that is not a library) no larger than kMaxProgramImageBytes.
bool IsProgramImage(const std::wstring& path);

// Copies `from` to `to` through a temporary file beside `to`, which replaces `to` only when it
// is complete (and, with `programImage`, a program image); false when `to` was not replaced.
bool CopyReplacing(const std::wstring& from, const std::wstring& to, bool programImage);

// Creates the working folder and its Resource folder and copies every file of the family;
// the result of copying the capture program.
bool CopyResources(const InstallerPlaces& places, const InstallerFamily& family, const std::wstring& programFiles);

}  // namespace setuvia
