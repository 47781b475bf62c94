/*
 * Counts nested start-ups so that GDI+ starts with the first and stops with the last; the count
 * has no lock.
 */
#include "ImageConverterModule.h"

#include <objidl.h>
#include <gdiplus.h>

namespace {

// Touched only by the module's initialisation and termination, on one thread.
ULONG_PTR g_gdiplusToken = 0;
int g_nStartups = 0;

void RemoveLeftoverCompoundFile() {
  HANDLE file = CreateFileW(kCompoundFilePath, GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // The open only tests that the file is there and readable; a failure here or in the delete goes
  // unreported.
  if (file == INVALID_HANDLE_VALUE) return;
  CloseHandle(file);
  DeleteFileW(kCompoundFilePath);
}

}  // namespace

BOOL ImageConverterModuleStartup() {
  if (g_nStartups > 0) {
    ++g_nStartups;
    return TRUE;
  }
  Gdiplus::GdiplusStartupInput input;
  input.GdiplusVersion = 1;
  input.DebugEventCallback = nullptr;
  input.SuppressBackgroundThread = FALSE;
  input.SuppressExternalCodecs = FALSE;
  // A failure leaves the count at 0, so a later call tries again.
  if (Gdiplus::GdiplusStartup(&g_gdiplusToken, &input, nullptr) != Gdiplus::Ok) return FALSE;
  g_nStartups = 1;
  return TRUE;
}

void ImageConverterModuleShutdown() {
  if (g_nStartups > 0) {
    // After two start-ups, the first shut-down takes the count from 2 to 1 and leaves the file
    // alone too.
    if (--g_nStartups > 0) return;
    Gdiplus::GdiplusShutdown(g_gdiplusToken);
    g_gdiplusToken = 0;
  }
  RemoveLeftoverCompoundFile();
}
