#pragma once
// Shared by the framework's tests: readable CString output in failures.

#include <ostream>

#include "framework/framework.h"

// GoogleTest prints a CString as its text (UTF-8), not as bytes.
inline void PrintTo(const CString& s, std::ostream* os) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, s.GetString(), s.GetLength(), nullptr, 0, nullptr, nullptr);
  std::string text(n > 0 ? n : 0, '\0');
  if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, s.GetString(), s.GetLength(), text.data(), n, nullptr, nullptr);
  *os << "L\"" << text << "\"";
}
