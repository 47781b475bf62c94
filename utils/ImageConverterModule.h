#pragma once

#include <windows.h>

// The compound file through which the Video-for-Windows back end turns a picture into a DIB;
// every module that carries the converter removes a leftover copy when it ends.
inline constexpr wchar_t kCompoundFilePath[] = L"C:\\CompoundFile.cmp";

// GDI+ for the converters of one module (program or library). Call the start-up before the
// first converter is used and the shut-down after the last one, from the module's own
// initialisation and termination (InitInstance and ExitInstance, or the library's first and
// last export call), never from DllMain: GDI+ may not be started or stopped inside the
// library load and unload notifications. Nested pairs are counted; GDI+ stops at the last.
BOOL ImageConverterModuleStartup();
// Stops GDI+ at the last pairing call, then deletes a leftover kCompoundFilePath.
void ImageConverterModuleShutdown();
