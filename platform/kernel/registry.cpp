/*
 * Turns typed registry reads and writes into raw byte operations on whichever backend is current:
 * one installed for a scope, else a default built on first use. Writes create the key before
 * setting the value, and reads give nothing unless the stored type matches. Path splitting and
 * name folding are kept here so that a backend can share the same rules.
 */
#include "kernel/registry.h"

#include <atomic>

namespace kernel {

// Folds a to z only; other letters, accented ones included, stay distinct by case.
std::u16string FoldRegistryName(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& c : folded) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return folded;
}

// Keeps the spelling of each name and folds only to check the two leading ones.
// "\Registry\Machine\Foo\" gives Registry, Machine, Foo, whereas a doubled backslash anywhere or a
// lone "\" is refused.
std::optional<std::vector<std::u16string>> SplitRegistryPath(std::u16string_view path) {
  std::vector<std::u16string> names;
  if (path.empty() || path[0] != u'\\') return std::nullopt;
  std::size_t at = 1;
  // The bound includes the size itself so that a trailing backslash yields one last empty name;
  // without one, the position ends up past the size and the loop stops.
  while (at <= path.size()) {
    std::size_t end = path.find(u'\\', at);
    if (end == std::u16string_view::npos) end = path.size();
    const std::u16string_view name = path.substr(at, end - at);
    if (name.empty()) {
      if (end == path.size() && !names.empty()) break;  // one trailing backslash
      return std::nullopt;
    }
    if (name.size() > 255) return std::nullopt;
    names.emplace_back(name);
    at = end + 1;
  }
  if (names.size() < 2 || FoldRegistryName(names[0]) != u"REGISTRY") return std::nullopt;
  const std::u16string root = FoldRegistryName(names[1]);
  if (root != u"MACHINE" && root != u"USER") return std::nullopt;
  return names;
}

namespace {

std::atomic<RegistryBackend*>& InstalledRegistry() {
  static std::atomic<RegistryBackend*> installed{nullptr};
  return installed;
}

RegistryBackend& DefaultRegistry() {
#ifdef _WIN32
  static std::unique_ptr<RegistryBackend> registry = MakeWin32Registry();
#else
  static std::unique_ptr<RegistryBackend> registry = MakeInMemoryRegistry();
#endif
  return *registry;
}

NTSTATUS WriteValue(std::u16string_view path, std::u16string_view name, RegistryType type,
                    std::span<const std::uint8_t> data) {
  RegistryBackend& r = CurrentRegistry();
  // Setting the value needs an existing key. If that second step fails, the newly created key
  // stays.
  const NTSTATUS created = r.CreateKey(path);
  if (!NT_SUCCESS(created)) return created;
  return r.SetValue(path, name, type, data);
}

std::optional<RegistryValue> ReadValue(std::u16string_view path, std::u16string_view name,
                                       RegistryType type) {
  RegistryValue value;
  if (!NT_SUCCESS(CurrentRegistry().QueryValue(path, name, value)) || value.type != type) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

RegistryBackend& CurrentRegistry() {
  // Acquire pairs with the exchange that installed the pointer, so the backend's construction is
  // visible to this thread.
  RegistryBackend* installed = InstalledRegistry().load(std::memory_order_acquire);
  return installed ? *installed : DefaultRegistry();
}

// Remembers the earlier backend, so nested scopes must end in reverse order. The backend is not
// owned and must outlive the scope.
ScopedRegistry::ScopedRegistry(RegistryBackend& registry)
    : previous_(InstalledRegistry().exchange(&registry)) {}
ScopedRegistry::~ScopedRegistry() { InstalledRegistry().store(previous_); }

NTSTATUS WriteRegistryDword(std::u16string_view path, std::u16string_view name, std::uint32_t value) {
  // Lowest byte first whatever the host's byte order: 0x12345678 is stored as 78 56 34 12.
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                 static_cast<std::uint8_t>(value >> 16),
                                 static_cast<std::uint8_t>(value >> 24)};
  return WriteValue(path, name, RegistryType::Dword, bytes);
}

NTSTATUS WriteRegistryString(std::u16string_view path, std::u16string_view name,
                             std::u16string_view value) {
  std::u16string terminated(value);
  // The terminator is part of the stored data, so "AB" takes six bytes: 41 00 42 00 00 00.
  terminated.push_back(u'\0');
  std::vector<std::uint8_t> bytes;
  bytes.reserve(terminated.size() * 2);
  for (char16_t c : terminated) {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return WriteValue(path, name, RegistryType::String, bytes);
}

NTSTATUS WriteRegistryBinary(std::u16string_view path, std::u16string_view name,
                             std::span<const std::uint8_t> value) {
  return WriteValue(path, name, RegistryType::Binary, value);
}

std::optional<std::uint32_t> ReadRegistryDword(std::u16string_view path, std::u16string_view name) {
  const std::optional<RegistryValue> v = ReadValue(path, name, RegistryType::Dword);
  if (!v || v->data.size() != 4) return std::nullopt;
  // The top byte is widened to unsigned before its shift, because a byte of 0x80 or more would not
  // fit a signed int there.
  return static_cast<std::uint32_t>(v->data[0] | v->data[1] << 8 | v->data[2] << 16 |
                                    static_cast<std::uint32_t>(v->data[3]) << 24);
}

std::optional<std::u16string> ReadRegistryString(std::u16string_view path, std::u16string_view name) {
  const std::optional<RegistryValue> v = ReadValue(path, name, RegistryType::String);
  if (!v) return std::nullopt;
  std::u16string text;
  // Stops at the first null or at the end of the data, so unterminated text is still read whole;
  // an odd last byte is ignored.
  for (std::size_t i = 0; i + 1 < v->data.size(); i += 2) {
    const char16_t c = static_cast<char16_t>(v->data[i] | v->data[i + 1] << 8);
    if (c == u'\0') break;
    text.push_back(c);
  }
  return text;
}

std::optional<std::vector<std::uint8_t>> ReadRegistryBinary(std::u16string_view path,
                                                            std::u16string_view name) {
  std::optional<RegistryValue> v = ReadValue(path, name, RegistryType::Binary);
  if (!v) return std::nullopt;
  return std::move(v->data);
}

}  // namespace kernel
