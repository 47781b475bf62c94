// The Win32 registry behind the drivers' registry calls in the Windows build: the one file of
// the kernel layer that includes <windows.h>. "\Registry\MACHINE\X" is HKEY_LOCAL_MACHINE\X,
// "\Registry\USER\X" is HKEY_USERS\X.
#include "kernel/registry.h"

#include <windows.h>
// <windows.h> defines some status names as macros; here they are the kernel layer's constants.
#undef STATUS_SUCCESS
#undef STATUS_TIMEOUT
#undef STATUS_PENDING
#undef STATUS_BUFFER_OVERFLOW
#undef STATUS_NO_MORE_ENTRIES
#undef STATUS_UNSUCCESSFUL
#undef STATUS_NOT_IMPLEMENTED
#undef STATUS_INVALID_HANDLE
#undef STATUS_INVALID_PARAMETER
#undef STATUS_NO_SUCH_DEVICE
#undef STATUS_END_OF_FILE
#undef STATUS_NO_MEMORY
#undef STATUS_BUFFER_TOO_SMALL
#undef STATUS_OBJECT_NAME_INVALID
#undef STATUS_OBJECT_NAME_NOT_FOUND
#undef STATUS_OBJECT_NAME_COLLISION
#undef STATUS_OBJECT_PATH_NOT_FOUND
#undef STATUS_INSUFFICIENT_RESOURCES
#undef STATUS_DEVICE_DATA_ERROR
#undef STATUS_DEVICE_NOT_CONNECTED
#undef STATUS_IO_TIMEOUT
#undef STATUS_NOT_SUPPORTED
#undef STATUS_CANCELLED
#undef STATUS_FILE_CLOSED
#undef STATUS_NO_DATA_DETECTED
#undef STATUS_NO_MATCH

namespace kernel {
namespace {

// An empty subkey stands for the root key itself, which the methods below handle apart because a
// root is not opened, created or deleted here.
struct Location {
  HKEY root = nullptr;
  std::wstring subkey;
};

// Splits a kernel path into a Win32 root and the rest: \Registry\Machine\Software\X gives
// HKEY_LOCAL_MACHINE and "Software\X". Reading the second name relies on SplitRegistryPath
// accepting only paths that have one; whatever does not fold to MACHINE goes to HKEY_USERS.
std::optional<Location> Locate(std::u16string_view path) {
  const auto names = SplitRegistryPath(path);
  if (!names) return std::nullopt;
  Location where;
  where.root = FoldRegistryName((*names)[1]) == u"MACHINE" ? HKEY_LOCAL_MACHINE : HKEY_USERS;
  // Names 0 and 1 are the prefix and the root, so the subkey starts at name 2 and has no leading
  // backslash.
  for (std::size_t i = 2; i < names->size(); ++i) {
    if (!where.subkey.empty()) where.subkey.push_back(L'\\');
    where.subkey.append((*names)[i].begin(), (*names)[i].end());
  }
  return where;
}

// Copies unit by unit; wchar_t is 16 bits wide on Windows, so surrogate pairs survive unchanged.
std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

// Only a missing key or value and a lack of memory keep a status of their own. Callers cannot tell
// a denied access from other failures, as both give STATUS_UNSUCCESSFUL.
NTSTATUS FromWin32(LSTATUS error) {
  switch (error) {
    case ERROR_SUCCESS: return STATUS_SUCCESS;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return STATUS_OBJECT_NAME_NOT_FOUND;
    case ERROR_ACCESS_DENIED: return STATUS_UNSUCCESSFUL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return STATUS_INSUFFICIENT_RESOURCES;
    default: return STATUS_UNSUCCESSFUL;
  }
}

// An open key, closed with its scope.
class OpenKey {
 public:
  // Meant to be called once per object, since a second call would overwrite a handle that still
  // has to be closed.
  NTSTATUS Open(std::u16string_view path, REGSAM access) {
    const auto where = Locate(path);
    if (!where) return STATUS_OBJECT_NAME_INVALID;
    if (where->subkey.empty()) {
      // The predefined root handles were not opened here, so owned_ stays false and the destructor
      // leaves them alone.
      key_ = where->root;
      return STATUS_SUCCESS;
    }
    const NTSTATUS s = FromWin32(RegOpenKeyExW(where->root, where->subkey.c_str(), 0, access, &key_));
    owned_ = NT_SUCCESS(s);
    return s;
  }
  ~OpenKey() {
    if (owned_) RegCloseKey(key_);
  }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
  bool owned_ = false;
};

class Win32Registry final : public RegistryBackend {
 public:
  // RegCreateKeyExW also makes missing parent keys and succeeds on a key that already exists, so
  // repeating the call does no harm. It asks for full access, so a caller without those rights
  // gets a failure even for an existing key.
  NTSTATUS CreateKey(std::u16string_view path) override {
    const auto where = Locate(path);
    if (!where) return STATUS_OBJECT_NAME_INVALID;
    if (where->subkey.empty()) return STATUS_SUCCESS;
    HKEY key = nullptr;
    const LSTATUS e = RegCreateKeyExW(where->root, where->subkey.c_str(), 0, nullptr,
                                      REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    // Only the key's existence is wanted; the handle is closed at once and later calls open the
    // key by path.
    if (e == ERROR_SUCCESS) RegCloseKey(key);
    return FromWin32(e);
  }

  NTSTATUS KeyExists(std::u16string_view path) override {
    OpenKey key;
    // A key that exists but may not be read gives STATUS_UNSUCCESSFUL, not
    // STATUS_OBJECT_NAME_NOT_FOUND.
    return key.Open(path, KEY_READ);
  }

  NTSTATUS SetValue(std::u16string_view path, std::u16string_view name, RegistryType type,
                    std::span<const std::uint8_t> data) override {
    // Keeps the size well inside a DWORD, so the cast below cannot cut it short.
    if (data.size() > 0x7FFFFFFF) return STATUS_INVALID_PARAMETER;
    OpenKey key;
    if (const NTSTATUS s = key.Open(path, KEY_SET_VALUE); !NT_SUCCESS(s)) return s;
    // The enumerator's number is passed on as the Win32 type, so RegistryType has to use the REG_*
    // numbers. The key must already exist, because Open does not create it.
    return FromWin32(RegSetValueExW(key.get(), Wide(name).c_str(), 0, static_cast<DWORD>(type),
                                    data.data(), static_cast<DWORD>(data.size())));
  }

  // Asks for the size first, then reads into a buffer of that size. The caller's value may already
  // be changed when a failure is returned.
  NTSTATUS QueryValue(std::u16string_view path, std::u16string_view name,
                      RegistryValue& value) override {
    OpenKey key;
    if (const NTSTATUS s = key.Open(path, KEY_QUERY_VALUE); !NT_SUCCESS(s)) return s;
    const std::wstring wide_name = Wide(name);
    for (int attempt = 0; attempt < 4; ++attempt) {  // the value may grow between the calls
      DWORD type = 0;
      DWORD size = 0;
      LSTATUS e = RegQueryValueExW(key.get(), wide_name.c_str(), nullptr, &type, nullptr, &size);
      if (e != ERROR_SUCCESS) return FromWin32(e);
      value.data.assign(size, 0);
      e = RegQueryValueExW(key.get(), wide_name.c_str(), nullptr, &type, value.data.data(), &size);
      // The value grew after its size was taken, so the next round asks for the size again.
      if (e == ERROR_MORE_DATA) continue;
      if (e != ERROR_SUCCESS) return FromWin32(e);
      // The second call stored the real byte count in size, which is smaller if the value shrank
      // in between.
      value.data.resize(size);
      // REG_EXPAND_SZ is reported as a plain String with its variables unexpanded, so writing it
      // back stores another type. Types not listed, such as REG_MULTI_SZ, come back as None with
      // their bytes intact.
      value.type = type == REG_SZ || type == REG_EXPAND_SZ ? RegistryType::String
                   : type == REG_DWORD                      ? RegistryType::Dword
                   : type == REG_BINARY                     ? RegistryType::Binary
                                                            : RegistryType::None;
      return STATUS_SUCCESS;
    }
    // Reached only when the value outgrew its buffer in all four rounds.
    return STATUS_UNSUCCESSFUL;
  }

  NTSTATUS DeleteValue(std::u16string_view path, std::u16string_view name) override {
    OpenKey key;
    if (const NTSTATUS s = key.Open(path, KEY_SET_VALUE); !NT_SUCCESS(s)) return s;
    return FromWin32(RegDeleteValueW(key.get(), Wide(name).c_str()));
  }

  NTSTATUS DeleteKey(std::u16string_view path) override {
    const auto where = Locate(path);
    // A path that names only a root is refused, so a whole hive cannot be deleted through this
    // call.
    if (!where || where->subkey.empty()) return STATUS_OBJECT_NAME_INVALID;
    return FromWin32(RegDeleteTreeW(where->root, where->subkey.c_str()) == ERROR_SUCCESS
                         ? RegDeleteKeyW(where->root, where->subkey.c_str())
                         : ERROR_FILE_NOT_FOUND);
  }

  NTSTATUS EnumerateSubkeys(std::u16string_view path, std::vector<std::u16string>& names) override {
    return Enumerate(path, names, true);
  }

  NTSTATUS EnumerateValues(std::u16string_view path, std::vector<std::u16string>& names) override {
    return Enumerate(path, names, false);
  }

 private:
  // Shared by both listings; keys chooses between subkey and value names. The list is cleared only
  // once the key is open, and a failure midway leaves the names read so far.
  static NTSTATUS Enumerate(std::u16string_view path, std::vector<std::u16string>& names, bool keys) {
    OpenKey key;
    if (const NTSTATUS s = key.Open(path, KEY_READ); !NT_SUCCESS(s)) return s;
    names.clear();
    for (DWORD index = 0;; ++index) {
      wchar_t name[16384];
      // The call takes the buffer size here and returns the name's length without its terminator,
      // so it is set afresh for each entry. Value names have at most 16383 characters, which
      // leaves room for the terminator.
      DWORD length = 16384;
      const LSTATUS e = keys ? RegEnumKeyExW(key.get(), index, name, &length, nullptr, nullptr,
                                             nullptr, nullptr)
                             : RegEnumValueW(key.get(), index, name, &length, nullptr, nullptr,
                                             nullptr, nullptr);
      if (e == ERROR_NO_MORE_ITEMS) return STATUS_SUCCESS;
      if (e != ERROR_SUCCESS) return FromWin32(e);
      names.emplace_back(name, name + length);
    }
  }
};

}  // namespace

std::unique_ptr<RegistryBackend> MakeWin32Registry() { return std::make_unique<Win32Registry>(); }

}  // namespace kernel
