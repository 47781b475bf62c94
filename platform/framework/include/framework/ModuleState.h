#pragma once
// Module states: each module (the program and every DLL with resources) has one, holding
// its instance handle and the resource handle from which the framework loads strings, menus,
// bitmaps and dialogs. The thread's current module state is the program's until a library
// switches to its own for the length of a call:
//
//   extern "C" __declspec(dllexport) void QV_Something() {
//     AFX_MANAGE_STATE(AfxGetStaticModuleState());  // resources now come from this DLL
//     ...
//   }                                               // the host's state is back

#include "framework/Api.h"

class CWinApp;

class FRAMEWORK_API CModuleState {
public:
  explicit CModuleState(HINSTANCE hInstance)
      : m_hCurrentInstanceHandle(hInstance), m_hCurrentResourceHandle(hInstance), m_pCurrentWinApp(nullptr) {}
  HINSTANCE m_hCurrentInstanceHandle;
  HINSTANCE m_hCurrentResourceHandle;  // AfxSetResourceHandle changes it
  CWinApp* m_pCurrentWinApp;           // the module's application object, when it has one
};

// The module state of hModule (made on first use, kept while the process runs).
FRAMEWORK_API CModuleState* AfxGetModuleStateOf(HINSTANCE hModule);
// The program's own module state.
FRAMEWORK_API CModuleState* AfxGetAppModuleState();
// The thread's current module state.
FRAMEWORK_API CModuleState* AfxGetModuleState();
// Makes pState the thread's current module state (NULL: the program's) and returns the previous one.
FRAMEWORK_API CModuleState* AfxSetModuleState(CModuleState* pState);

FRAMEWORK_API HINSTANCE AfxGetInstanceHandle();
FRAMEWORK_API HINSTANCE AfxGetResourceHandle();
FRAMEWORK_API void AfxSetResourceHandle(HINSTANCE hInstResource);

// The module state of the module whose code calls it: each EXE and DLL compiles its own copy
// of this inline function, and __ImageBase is the base address of that module.
extern "C" IMAGE_DOS_HEADER __ImageBase;
inline CModuleState* AfxGetStaticModuleState() {
  return AfxGetModuleStateOf(reinterpret_cast<HINSTANCE>(&__ImageBase));
}

// Switches the thread's current module state for the life of the object.
class CModuleStateScope {
public:
  explicit CModuleStateScope(CModuleState* pState) : m_pPrevious(AfxSetModuleState(pState)) {}
  ~CModuleStateScope() { AfxSetModuleState(m_pPrevious); }
  CModuleStateScope(const CModuleStateScope&) = delete;
  CModuleStateScope& operator=(const CModuleStateScope&) = delete;

private:
  CModuleState* m_pPrevious;
};

#define AFX_MANAGE_STATE(pState) CModuleStateScope _afxModuleStateScope(pState)

// Switches only the current resource handle for the life of the object (the form a library uses
// around a resource load: remember the previous resource module, use the library's, restore).
class CResourceHandleScope {
public:
  explicit CResourceHandleScope(HINSTANCE hInstResource) : m_hPrevious(AfxGetResourceHandle()) {
    AfxSetResourceHandle(hInstResource);
  }
  ~CResourceHandleScope() { AfxSetResourceHandle(m_hPrevious); }
  CResourceHandleScope(const CResourceHandleScope&) = delete;
  CResourceHandleScope& operator=(const CResourceHandleScope&) = delete;

private:
  HINSTANCE m_hPrevious;
};
