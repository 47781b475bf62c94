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
GdiplusSave g_last;

Gdiplus::GpStatus WINAPI NoteSave(Gdiplus::GpImage* image, const WCHAR* file, const CLSID* encoder,
                                  const Gdiplus::EncoderParameters* parameters) {
  ++g_saves;
  g_last = GdiplusSave{};
  if (encoder) g_last.encoder = *encoder;
  if (parameters) {
    for (UINT i = 0; i < parameters->Count; ++i) {
      const Gdiplus::EncoderParameter& p = parameters->Parameter[i];
      if (IsEqualGUID(p.Guid, Gdiplus::EncoderQuality) && p.NumberOfValues == 1 &&
          p.Type == Gdiplus::EncoderParameterValueTypeLong) {
        g_last.hasQuality = true;
        g_last.quality = *static_cast<const LONG*>(p.Value);
      }
    }
  }
  return g_original(image, file, encoder, parameters);
}

}  // namespace

GdiplusSaveWatch::GdiplusSaveWatch(HMODULE module)
    : patch_(std::make_unique<ImportPatch>(module, "gdiplus.dll", "GdipSaveImageToFile",
                                           reinterpret_cast<void*>(&NoteSave))) {
  g_original = reinterpret_cast<SaveFn>(patch_->Original());
  g_saves = 0;
  g_last = GdiplusSave{};
}

GdiplusSaveWatch::~GdiplusSaveWatch() = default;

bool GdiplusSaveWatch::Watching() const { return patch_->Patched(); }

int GdiplusSaveWatch::Saves() const { return g_saves; }

const GdiplusSave& GdiplusSaveWatch::Last() const { return g_last; }

}  // namespace testsupport
