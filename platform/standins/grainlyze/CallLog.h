#pragma once
// The library's record of the calls it receives, for tests of its hosts: when the environment
// variable GRAINLYZE_LOG names a file, each call appends one UTF-8 line to it ("SetDir
// C:\Images\", "OnCommand 43000", ...). Without the variable nothing is written.
#include <framework/framework.h>

namespace grainlyze {

void LogCall(const CString& line);

}  // namespace grainlyze
