/*
 * Keeps a library loaded for the object's lifetime, which bounds the use of exported addresses;
 * after a failed load, Export answers null.
 */
#include "testsupport/LoadedLibrary.h"

namespace testsupport {

LoadedLibrary::LoadedLibrary(const wchar_t* name) : module_(::LoadLibraryW(name)) {}

LoadedLibrary::~LoadedLibrary() {
  if (module_ != nullptr) ::FreeLibrary(module_);
}

void* LoadedLibrary::Export(const char* name) const {
  if (module_ == nullptr) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(module_, name));
}

}  // namespace testsupport
