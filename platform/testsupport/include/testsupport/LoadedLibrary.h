#pragma once
// A library loaded by name for the length of a test, and its exports looked up by type.

#include <windows.h>

namespace testsupport {

class LoadedLibrary {
 public:
  explicit LoadedLibrary(const wchar_t* name);
  ~LoadedLibrary();
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  bool Loaded() const { return module_ != nullptr; }
  HMODULE Module() const { return module_; }

  // The export `name` as a function of type Fn; nullptr when the library did not load or does
  // not export it.
  template <class Fn>
  Fn* Get(const char* name) const {
    return reinterpret_cast<Fn*>(Export(name));
  }

 private:
  void* Export(const char* name) const;

  HMODULE module_;
};

}  // namespace testsupport
