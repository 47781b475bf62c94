#pragma once
// The registry value names of the camera contract, as the wide texts the registry calls take.
#include <string_view>

namespace plugwatch {

// The contract spells its names as UTF-16 literals, which are terminated: the same units as
// wchar_t on Windows.
inline const wchar_t* RegistryName(std::u16string_view name) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t));
  return reinterpret_cast<const wchar_t*>(name.data());
}

}  // namespace plugwatch
