#pragma once
// The export macro of Framework.dll and the Windows basics every framework header needs.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#include <windows.h>

#ifdef FRAMEWORK_BUILD
#define FRAMEWORK_API __declspec(dllexport)
#else
#define FRAMEWORK_API __declspec(dllimport)
#endif

// Marks message handlers in class declarations, as the class library's sources do.
#define afx_msg

// An opaque place in a list (CList, CPtrList, CObList); NULL is "no place".
struct __POSITION {};
typedef __POSITION* POSITION;
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(-1))
