#pragma once
// The registry as the drivers see it: keys by absolute path ("\Registry\MACHINE\SYSTEM\..."),
// DWORD, string and binary values, enumeration. Names compare without regard to ASCII case.
// Natively an in-memory backend serves; the Windows build uses the Win32 registry, so that
// user-mode programs see what a driver writes.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/status.h"

namespace kernel {

enum class RegistryType : std::uint32_t { None = 0, String = 1, Binary = 3, Dword = 4 };

struct RegistryValue {
  RegistryType type = RegistryType::None;
  std::vector<std::uint8_t> data;
};

// A store of keys and values. Paths are absolute ("\Registry\MACHINE\..." or
// "\Registry\USER\..."); a malformed path gives STATUS_OBJECT_NAME_INVALID, a missing key
// STATUS_OBJECT_NAME_NOT_FOUND (also for a missing value).
class RegistryBackend {
 public:
  virtual ~RegistryBackend() = default;
  // Creates the key and any missing key above it.
  virtual NTSTATUS CreateKey(std::u16string_view path) = 0;
  virtual NTSTATUS KeyExists(std::u16string_view path) = 0;
  // The key must exist.
  virtual NTSTATUS SetValue(std::u16string_view path, std::u16string_view name, RegistryType type,
                            std::span<const std::uint8_t> data) = 0;
  virtual NTSTATUS QueryValue(std::u16string_view path, std::u16string_view name,
                              RegistryValue& value) = 0;
  virtual NTSTATUS DeleteValue(std::u16string_view path, std::u16string_view name) = 0;
  // Deletes the key with everything below it.
  virtual NTSTATUS DeleteKey(std::u16string_view path) = 0;
  virtual NTSTATUS EnumerateSubkeys(std::u16string_view path, std::vector<std::u16string>& names) = 0;
  virtual NTSTATUS EnumerateValues(std::u16string_view path, std::vector<std::u16string>& names) = 0;
};

std::unique_ptr<RegistryBackend> MakeInMemoryRegistry();
#ifdef _WIN32
std::unique_ptr<RegistryBackend> MakeWin32Registry();
#endif

// The registry in force: the Win32 registry in the Windows build, an in-memory one natively,
// unless a test installed another.
RegistryBackend& CurrentRegistry();

class ScopedRegistry {
 public:
  explicit ScopedRegistry(RegistryBackend& registry);
  ~ScopedRegistry();
  ScopedRegistry(const ScopedRegistry&) = delete;
  ScopedRegistry& operator=(const ScopedRegistry&) = delete;

 private:
  RegistryBackend* previous_;
};

// Splits an absolute path into its names; nullopt when it is not "\Registry\<root>\..." with
// non-empty names of at most 255 characters.
std::optional<std::vector<std::u16string>> SplitRegistryPath(std::u16string_view path);
// ASCII case folding of names, as the registry compares them.
std::u16string FoldRegistryName(std::u16string_view name);

// Value routines of the drivers, on the current registry. Writes create the key. Reads answer
// nullopt for a missing value or one of another type or size (a DWORD is exactly 4 bytes).
NTSTATUS WriteRegistryDword(std::u16string_view path, std::u16string_view name, std::uint32_t value);
NTSTATUS WriteRegistryString(std::u16string_view path, std::u16string_view name,
                             std::u16string_view value);
NTSTATUS WriteRegistryBinary(std::u16string_view path, std::u16string_view name,
                             std::span<const std::uint8_t> value);
std::optional<std::uint32_t> ReadRegistryDword(std::u16string_view path, std::u16string_view name);
// A string ends at its first terminating zero; a string of an odd byte count drops the last byte.
std::optional<std::u16string> ReadRegistryString(std::u16string_view path, std::u16string_view name);
std::optional<std::vector<std::uint8_t>> ReadRegistryBinary(std::u16string_view path,
                                                            std::u16string_view name);

}  // namespace kernel
