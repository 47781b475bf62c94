#pragma once
// The start's compatibility check of the libraries by their module names and versions.

#include <framework/framework.h>

#include <initializer_list>

// The names the program was built with, in order.
extern const wchar_t* const g_ExpectedModules[6];

// TRUE when the reported lists (each owned by its library and only read here), taken
// together, hold as many names as expected and every reported name is one of the expected
// ones (case-sensitive). Null lists count as empty.
BOOL ModuleNamesMatch(std::initializer_list<const CStringArray*> reported);
