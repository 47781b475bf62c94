#pragma once
// A function one module imports from a DLL, replaced in that module's import table while the
// patch lives: a test sees what the module under test hands a system library (the encoder
// parameters it gives GDI+, say) and passes the call on through Original().

#include <windows.h>

namespace testsupport {

class ImportPatch {
 public:
  ImportPatch(HMODULE module, const char* dll, const char* function, void* replacement);
  ~ImportPatch();
  ImportPatch(const ImportPatch&) = delete;
  ImportPatch& operator=(const ImportPatch&) = delete;

  // The module imports the function (by name) and its entry now calls the replacement.
  bool Patched() const { return slot_ != nullptr; }
  void* Original() const { return original_; }

 private:
  void** slot_ = nullptr;
  void* original_ = nullptr;
};

}  // namespace testsupport
