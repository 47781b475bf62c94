#pragma once
// Programs of the Linux host run from a test under Wine (the display's capture program, an
// independent reader of a written file), and the host's names for the test's files.

#include <string>

namespace testsupport {

// The Unix path of a file, or an empty text when this is no Wine.
std::string WineUnixPath(const std::wstring& path);

// Starts a host program (its Windows path, such as Z:\usr\bin\import) with the arguments
// as one command-line text. False when it could not be started. Wine gives no handle that
// tells when a Unix program ends: the caller waits for what the program writes.
bool StartHostProgram(const std::wstring& program, const std::wstring& arguments);

}  // namespace testsupport
