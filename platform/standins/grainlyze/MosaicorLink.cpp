/*
 * Looks up the plug-in DLL once, keeps its two entry points and forwards calls through them. The
 * first call of either public function does the loading, and a failed try is kept as well, so a
 * plug-in copied in later is not noticed.
 */
#include "platform/standins/grainlyze/MosaicorLink.h"

namespace grainlyze {
namespace {

typedef CStringArray* (*GetModuleNamesFn)();
typedef void (*OnCommandFn)(CString strFolder);

// The linker places this symbol at the start of the module, so its address serves as this DLL's
// handle and gives its path, not the host's.
extern "C" IMAGE_DOS_HEADER __ImageBase;

struct Mosaicor {
  HMODULE module = nullptr;
  GetModuleNamesFn getModuleNames = nullptr;
  OnCommandFn onCommand = nullptr;
};

// The plug-in is looked for beside this library only, never along the search path, so a
// same-named file elsewhere is not run.
CString PluginPath() {
  wchar_t path[MAX_PATH];
  const DWORD length =
      ::GetModuleFileNameW(reinterpret_cast<HMODULE>(&__ImageBase), path, MAX_PATH);
  // A length of MAX_PATH means the path was cut off.
  if (length == 0 || length >= MAX_PATH) return CString();
  CString folder(path, static_cast<int>(length));
  return folder.Left(folder.ReverseFind(L'\\') + 1) + L"Mosaicor_EN.dll";
}

const Mosaicor& LoadedMosaicor() {
  static Mosaicor plugin = [] {
    Mosaicor loaded;
    const CString path = PluginPath();
    if (path.IsEmpty()) return loaded;
    // With a full path this flag looks for the plug-in's own dependencies in its folder.
    loaded.module = ::LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (loaded.module == nullptr) return loaded;
    // Either lookup may give null, so each caller tests the pointer it uses.
    loaded.getModuleNames = reinterpret_cast<GetModuleNamesFn>(
        reinterpret_cast<void*>(::GetProcAddress(loaded.module, "QV_ImageCombo_GetModuleNames")));
    loaded.onCommand = reinterpret_cast<OnCommandFn>(
        reinterpret_cast<void*>(::GetProcAddress(loaded.module, "QV_ImageCombo_OnCommand")));
    return loaded;
  }();
  return plugin;
}

}  // namespace

CString MosaicorModuleName() {
  const Mosaicor& plugin = LoadedMosaicor();
  if (plugin.getModuleNames != nullptr) {
    const CStringArray* names = plugin.getModuleNames();
    if (names != nullptr && names->GetSize() > 0) return names->GetAt(0);
  }
  return L"Mosaicor_EN 1.3.0.1";
}

BOOL RunImageCombination(const CString& strFolder) {
  const Mosaicor& plugin = LoadedMosaicor();
  if (plugin.onCommand == nullptr) return FALSE;
  plugin.onCommand(strFolder);
  return TRUE;
}

}  // namespace grainlyze
