#pragma once

#include <framework/framework.h>

// The folder of the running program file, with a trailing backslash.
CString GetAppDirectory();
