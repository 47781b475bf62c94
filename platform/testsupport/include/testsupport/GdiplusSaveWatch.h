#pragma once
// Watches what one module asks GDI+ when it saves a picture to a file: the encoder and the JPEG
// quality parameter it passes (GDI+ under Wine writes every JPEG alike, so the file cannot tell).
// The save itself goes on, unless the watch is told to make it fail. One watch at a time.

#include <windows.h>

#include <memory>

namespace testsupport {

class ImportPatch;

struct GdiplusSave {
  CLSID encoder{};
  bool hasQuality = false;
  LONG quality = 0;
};

class GdiplusSaveWatch {
 public:
  explicit GdiplusSaveWatch(HMODULE module);
  ~GdiplusSaveWatch();
  GdiplusSaveWatch(const GdiplusSaveWatch&) = delete;
  GdiplusSaveWatch& operator=(const GdiplusSaveWatch&) = delete;

  // The module imports GDI+'s save to a file, and the watch stands in it.
  bool Watching() const;
  int Saves() const;
  // From now on each save fails as an encoder that stops half way: the first bytes of a JPEG
  // are at the path and GDI+'s answer is Win32Error.
  void FailSaves();
  // The last save seen.
  const GdiplusSave& Last() const;

 private:
  std::unique_ptr<ImportPatch> patch_;
};

}  // namespace testsupport
