#pragma once
// Framelet's module-wide state: its module name and the array the host reads it from.
#include "framework/StringArray.h"

inline constexpr wchar_t kFrameletModuleName[] = L"Framelet_EN 1.3.0.1";

// The module-name array QV_VFWVideo_GetModuleNames hands out (owned by the library).
CStringArray& FrameletModuleNames();
