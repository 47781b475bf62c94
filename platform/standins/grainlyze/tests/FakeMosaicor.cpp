// A Mosaicor_EN.dll for the tests of Grainlyze: a module name of its own, so that a test sees it
// was read from here, and a command that records the folder it was given instead of running
// the combination dialog.
#include <framework/framework.h>

namespace {
CString g_strLastFolder;
int g_nCommands = 0;
}  // namespace

extern "C" __declspec(dllexport) CStringArray* QV_ImageCombo_GetModuleNames() {
  static CStringArray names;
  names.RemoveAll();
  names.Add(L"Mosaicor_EN 1.3.0.7");
  return &names;
}

extern "C" __declspec(dllexport) void QV_ImageCombo_OnCommand(CString strFolder) {
  g_strLastFolder = strFolder;
  ++g_nCommands;
}

extern "C" __declspec(dllexport) const wchar_t* FakeMosaicor_LastFolder() { return g_strLastFolder; }
extern "C" __declspec(dllexport) int FakeMosaicor_CommandCount() { return g_nCommands; }
