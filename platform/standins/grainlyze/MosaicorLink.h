#pragma once
// The image-combination plug-in Mosaicor as the library reaches it: Mosaicor_EN.dll from the
// folder of Grainlyze_EN.dll, loaded on first use and kept loaded while the process runs.
#include <framework/framework.h>

namespace grainlyze {

// Mosaicor's first module name, or "Mosaicor_EN 1.3.0.1" when the plug-in is not there.
CString MosaicorModuleName();

// Runs Mosaicor's image combination on strFolder; FALSE (and nothing run) without the plug-in.
BOOL RunImageCombination(const CString& strFolder);

}  // namespace grainlyze
