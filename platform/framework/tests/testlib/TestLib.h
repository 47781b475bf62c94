#pragma once
// framework_testlib.dll: a library with resources of its own, driven by the module-state
// tests as a host drives Measurix.

#include "framework/framework.h"

#ifdef FRAMEWORK_TESTLIB_BUILD
#define TESTLIB_API extern "C" __declspec(dllexport)
#else
#define TESTLIB_API extern "C" __declspec(dllimport)
#endif

// Loads string nID with the library's module state switched in (or not).
TESTLIB_API BOOL TestLib_LoadString(UINT nID, CString* pText);
TESTLIB_API BOOL TestLib_LoadStringWithoutSwitch(UINT nID, CString* pText);
// Loads menu nID from the library's resources and returns its number of items in its first popup.
TESTLIB_API int TestLib_CountMenuItems(UINT nID);
// A library's way: remember the resource module, use the library's, restore. Sets the check
// bitmaps of the items of pMenu whose id is a tool id; returns how many were set.
TESTLIB_API int TestLib_DescribeMenu(CMenu* pMenu);
// Asks the person with a text from the library's string table.
TESTLIB_API int TestLib_AskWithLibraryText(UINT nID);
TESTLIB_API CModuleState* TestLib_GetModuleState();
// Raises CArchiveException endOfFile across the library boundary.
TESTLIB_API void TestLib_ThrowArchiveException();
