#pragma once
// Files that the build puts beside the test program (the libraries it loads by name).

#include <string>

namespace testsupport {

// The full path of `file` in the folder of the running program.
std::wstring BesideThisProgram(const wchar_t* file);

}  // namespace testsupport
