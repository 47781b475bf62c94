/*
 * Watches GDI+ image saves by redirecting one module's import of the save function to a
 * replacement. The replacement counts the call and records its encoder and quality, then either
 * passes it on or plays a failed save. The results lie in globals shared by all watches, and a new
 * watch resets them.
 */
#include "testsupport/GdiplusSaveWatch.h"

#include <objidl.h>
#include <gdiplus.h>

#include "testsupport/ImportPatch.h"

namespace testsupport {

namespace {

using SaveFn = Gdiplus::GpStatus(WINAPI*)(Gdiplus::GpImage*, const WCHAR*, const CLSID*,
                                          const Gdiplus::EncoderParameters*);

SaveFn g_original = nullptr;
int g_saves = 0;
bool g_fail = false;
GdiplusSave g_last;

Gdiplus::GpStatus WINAPI NoteSave(Gdiplus::GpImage* image, const WCHAR* file, const CLSID* encoder,
                                  const Gdiplus::EncoderParameters* parameters) {
  ++g_saves;
  // The record starts afresh, so a save without a quality does not show the previous one's.
  g_last = GdiplusSave{};
  if (encoder) g_last.encoder = *encoder;
  if (parameters) {
    for (UINT i = 0; i < parameters->Count; ++i) {
      const Gdiplus::EncoderParameter& p = parameters->Parameter[i];
      // The value is read as a single LONG, so the type and count are checked before the pointer
      // is used.
      if (IsEqualGUID(p.Guid, Gdiplus::EncoderQuality) && p.NumberOfValues == 1 &&
          p.Type == Gdiplus::EncoderParameterValueTypeLong) {
        g_last.hasQuality = true;
        g_last.quality = *static_cast<const LONG*>(p.Value);
      }
    }
  }
  if (!g_fail) return g_original(image, file, encoder, parameters);
  // A failing save still creates the file and writes a few bytes, so the caller meets a partial
  // file along with the error.
  const HANDLE hFile = file ? ::CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)
                            : INVALID_HANDLE_VALUE;
  if (hFile != INVALID_HANDLE_VALUE) {
    static const BYTE kStart[] = {0xFF, 0xD8, 0xFF, 0xE0};
    DWORD written = 0;
    ::WriteFile(hFile, kStart, sizeof kStart, &written, nullptr);
    ::CloseHandle(hFile);
  }
  return Gdiplus::Win32Error;
}

}  // namespace

GdiplusSaveWatch::GdiplusSaveWatch(HMODULE module)
    : patch_(std::make_unique<ImportPatch>(module, "gdiplus.dll", "GdipSaveImageToFile",
                                           reinterpret_cast<void*>(&NoteSave))) {
  // The replacement calls through this pointer, so it must be set before the module's next save.
  g_original = reinterpret_cast<SaveFn>(patch_->Original());
  g_saves = 0;
  g_fail = false;
  g_last = GdiplusSave{};
}

GdiplusSaveWatch::~GdiplusSaveWatch() = default;

bool GdiplusSaveWatch::Watching() const { return patch_->Patched(); }

int GdiplusSaveWatch::Saves() const { return g_saves; }

void GdiplusSaveWatch::FailSaves() { g_fail = true; }

const GdiplusSave& GdiplusSaveWatch::Last() const { return g_last; }

}  // namespace testsupport
