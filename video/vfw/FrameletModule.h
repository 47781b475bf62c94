#pragma once
// Framelet's module-wide state: the array the host reads the module name from (the name itself
// is a text of each language build).
#include "framework/StringArray.h"

// The module-name array QV_VFWVideo_GetModuleNames hands out (owned by the library).
CStringArray& FrameletModuleNames();
