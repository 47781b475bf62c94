// CString::Format: printf-style formatting with the class library's wide conventions.
// One formatter serves the typed arguments of Format and the va_list of FormatV.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "framework/String.h"

namespace {

// What a conversion asks of its argument (decides what a va_list is read as).
enum class Want { kInt, kLongLong, kReal, kLongReal, kWideText, kNarrowText, kPointer };

// Hands out the arguments strictly in the order the format consumes them. A TypedArgs entry
// carries its own kind, so it ignores the Want; a va_list carries no types, so there the Want
// alone decides how the next argument is read.
class ArgSource {
public:
  virtual ~ArgSource() = default;
  virtual CFormatArg Next(Want want) = 0;
};

class TypedArgs : public ArgSource {
public:
  TypedArgs(const CFormatArg* pArgs, int nArgs) : m_pArgs(pArgs), m_nArgs(nArgs) {}
  CFormatArg Next(Want) override {
    if (m_nNext >= m_nArgs) {  // fewer arguments than conversions: zero and empty text
      CFormatArg a{CFormatArg::kSigned, {}};
      a.i = 0;
      return a;
    }
    return m_pArgs[m_nNext++];
  }

private:
  const CFormatArg* m_pArgs;
  int m_nArgs;
  int m_nNext = 0;
};

class VaArgs : public ArgSource {
public:
  // Works on its own copy of the list, so the caller's va_list is not advanced; the destructor
  // must end that copy.
  explicit VaArgs(va_list args) { va_copy(m_args, args); }
  ~VaArgs() override { va_end(m_args); }
  // The type read must match what the caller passed, or this argument and those after it are
  // undefined. char and short arguments need no case of their own, because a variadic call
  // promotes them to int.
  CFormatArg Next(Want want) override {
    CFormatArg a{CFormatArg::kSigned, {}};
    switch (want) {
      case Want::kInt: a.i = va_arg(m_args, int); break;
      case Want::kLongLong: a.i = va_arg(m_args, long long); break;
      case Want::kReal: a.kind = CFormatArg::kReal; a.d = va_arg(m_args, double); break;
      // Narrowed to double so that one real path serves both; precision beyond a double is lost.
      case Want::kLongReal: a.kind = CFormatArg::kReal; a.d = static_cast<double>(va_arg(m_args, long double)); break;
      case Want::kWideText: a.kind = CFormatArg::kWide; a.ws = va_arg(m_args, const wchar_t*); break;
      case Want::kNarrowText: a.kind = CFormatArg::kNarrow; a.ns = va_arg(m_args, const char*); break;
      case Want::kPointer: a.kind = CFormatArg::kPointer; a.p = va_arg(m_args, const void*); break;
    }
    return a;
  }

private:
  va_list m_args;
};

// Size of an integer argument in bits, from the length modifier (long is 32-bit on Windows).
enum class Size { kDefault, kChar, kShort, kLong, kLongLong, kPointerSized, kLongDouble, kWide };

// The plain size and 'l' both fall to 32 bits, so "%ld" given the typed value 0x1FFFFFFFF keeps
// 0xFFFFFFFF and prints -1.
int BitsOf(Size size) {
  switch (size) {
    case Size::kChar: return 8;
    case Size::kShort: return 16;
    case Size::kLongLong:
    case Size::kPointerSized: return 64;
    default: return 32;
  }
}

// Brings an argument of a numeric or pointer kind to 64 bits, which AsSigned and AsUnsigned then
// cut to the size asked for. Text kinds give 0.
unsigned long long RawBits(const CFormatArg& a) {
  switch (a.kind) {
    case CFormatArg::kSigned: return static_cast<unsigned long long>(a.i);
    case CFormatArg::kUnsigned: return a.u;
    // Goes through the signed type because converting a negative double straight to an unsigned
    // one is undefined; -2.7 becomes -2 and then its two's complement bits.
    case CFormatArg::kReal: return static_cast<unsigned long long>(static_cast<long long>(a.d));
    case CFormatArg::kPointer: return reinterpret_cast<unsigned long long>(a.p);
    default: return 0;
  }
}

// Keeps the low nBits and extends their sign by flipping the sign bit and subtracting it. For 200
// in 8 bits: 200 ^ 128 = 72, and 72 - 128 = -56.
long long AsSigned(const CFormatArg& a, int nBits) {
  unsigned long long v = RawBits(a);
  if (nBits == 64) return static_cast<long long>(v);
  const unsigned long long sign = 1ULL << (nBits - 1);
  v &= (sign << 1) - 1;
  return static_cast<long long>((v ^ sign) - sign);
}

unsigned long long AsUnsigned(const CFormatArg& a, int nBits) {
  unsigned long long v = RawBits(a);
  // 64 bits are returned as they are, since shifting 1ULL by 64 is undefined. In 16 bits -1
  // becomes 65535.
  return nBits == 64 ? v : v & ((1ULL << nBits) - 1);
}

// An integer given to a real conversion is converted by value, so a typed 3 with "%.1f" prints
// 3.0; text and pointers count as 0.0.
double AsReal(const CFormatArg& a) {
  switch (a.kind) {
    case CFormatArg::kReal: return a.d;
    case CFormatArg::kSigned: return static_cast<double>(a.i);
    case CFormatArg::kUnsigned: return static_cast<double>(a.u);
    default: return 0.0;
  }
}

void AppendNarrowAsWide(std::wstring& out, const std::string& s) {
  // The step through unsigned char keeps a byte above 127 from being sign-extended into a wrong
  // wide character.
  for (char ch : s) out += static_cast<wchar_t>(static_cast<unsigned char>(ch));
}

// Formats one number with the C library from a narrow specification (digits only).
template <typename T>
void AppendNumber(std::wstring& out, const std::string& spec, T value) {
  // The first call only measures and the second writes. The spec must fit T: "ll" for the
  // integers, no length for double. Nothing is added when the result is empty, as for 0 with
  // "%.0d".
  int n = std::snprintf(nullptr, 0, spec.c_str(), value);
  if (n <= 0) return;
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), spec.c_str(), value);
  text.resize(n);
  AppendNarrowAsWide(out, text);
}

// The class library's C runtime rounds a value that lies exactly halfway between two results
// away from zero (0.125 with "%.2f" gives "0.13", 2.5 with "%.0f" gives "3"); the C99 printf
// here rounds such ties to even. A tie is detected in the exact expansion and moved one step
// away from zero, so the C99 printf rounds it the class library's way.
double RoundTiesAwayFromZero(double value, wchar_t conversion, int nPrecision) {
  // Infinities and NaN have no digits to look at, and zero has no direction to move in.
  if (!std::isfinite(value) || value == 0.0) return value;
  const bool bFixed = conversion == L'f' || conversion == L'F';
  // Only fixed and exponent forms are adjusted; the g and a conversions go to the C library
  // unchanged.
  if (!bFixed && conversion != L'e' && conversion != L'E') return value;
  // Prints 25 digits past the precision, so the digit after the last one kept and what follows it
  // can be examined. With "%.2f", 0.125 becomes 0.125 followed by zeros, and the first digit past
  // the precision is the 5.
  const int nDigits = (nPrecision < 0 ? 6 : nPrecision) + 25;
  const char* spec = bFixed ? "%.*f" : "%.*e";
  const int n = std::snprintf(nullptr, 0, spec, nDigits, std::fabs(value));
  if (n <= 0) return value;
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), spec, nDigits, std::fabs(value));
  const char* dot = std::strchr(text.c_str(), '.');
  if (dot == nullptr) return value;
  const char* rest = dot + 1 + (nPrecision < 0 ? 6 : nPrecision);
  if (*rest != '5') return value;
  // Any later digit other than 0 means the value is not halfway, and normal rounding is right
  // already. The loop ends at the terminator or, in exponent form, at the 'e'.
  for (const char* q = rest + 1; std::isdigit(static_cast<unsigned char>(*q)); ++q) {
    if (*q != '0') return value;
  }
  // One double further from zero is enough to leave the halfway point: 0.125 then prints as 0.13
  // with "%.2f", and -0.125 as -0.13.
  return std::nextafter(value, value > 0 ? INFINITY : -INFINITY);
}

// The width is a minimum: longer text is not cut, and the -1 of a missing width adds nothing.
void AppendPadded(std::wstring& out, const std::wstring& text, int nWidth, bool bLeft) {
  const int nPad = nWidth - static_cast<int>(text.size());
  if (nPad > 0 && !bLeft) out.append(nPad, L' ');
  out += text;
  if (nPad > 0 && bLeft) out.append(nPad, L' ');
}

// The argument's own kind, not the format, picks wide or narrow reading. A null text pointer, a
// pointer argument and a number whose integer value is 0 read as "(null)"; other numbers give
// empty text. Text is read up to its terminator even when a precision is given.
std::wstring TextOf(const CFormatArg& a, int nPrecision) {
  std::wstring text;
  if (a.kind == CFormatArg::kWide && a.ws != nullptr) {
    text = a.ws;
  } else if (a.kind == CFormatArg::kNarrow && a.ns != nullptr) {
    std::string narrow(a.ns);
    // For narrow text the precision first counts bytes, before the conversion to wide; the cut
    // below then applies to wide characters of either kind, and to "(null)" too, which "%.3s"
    // turns into "(nu".
    if (nPrecision >= 0 && static_cast<size_t>(nPrecision) < narrow.size()) narrow.resize(nPrecision);
    text = AfxNarrowToWide(narrow.c_str(), static_cast<int>(narrow.size())).GetString();
  } else if ((a.kind == CFormatArg::kWide || a.kind == CFormatArg::kNarrow || a.kind == CFormatArg::kPointer) ||
             RawBits(a) == 0) {
    text = L"(null)";
  }
  if (nPrecision >= 0 && static_cast<size_t>(nPrecision) < text.size()) text.resize(nPrecision);
  return text;
}

// A wide character is the low 16 bits of the argument, a narrow one its low byte converted to
// wide, with '?' when the conversion yields nothing.
wchar_t CharOf(const CFormatArg& a, bool bWide) {
  const unsigned long long code = RawBits(a);
  if (bWide) return static_cast<wchar_t>(code & 0xFFFF);
  const char ch = static_cast<char>(code & 0xFF);
  CString wide = AfxNarrowToWide(&ch, 1);
  return wide.IsEmpty() ? L'?' : wide[0];
}

int ParseNumber(const wchar_t*& p) {
  int n = 0;
  while (*p >= L'0' && *p <= L'9') {
    // Stops growing at six digits so that n cannot overflow, yet still steps over the rest:
    // "1234567" reads as 123456 and p ends after the 7.
    if (n < 100000) n = n * 10 + (*p - L'0');
    ++p;
  }
  return n;
}

// Longer modifiers are tried before their own prefixes. Were "I" tested before "I64", "%I64d"
// would leave '6' as the conversion. p moves only on a match.
Size ParseSize(const wchar_t*& p) {
  auto starts = [&p](const wchar_t* s) {
    size_t n = std::wcslen(s);
    if (std::wcsncmp(p, s, n) != 0) return false;
    p += n;
    return true;
  };
  if (starts(L"hh")) return Size::kChar;
  if (starts(L"h")) return Size::kShort;
  if (starts(L"ll") || starts(L"I64") || starts(L"q") || starts(L"j")) return Size::kLongLong;
  if (starts(L"I32")) return Size::kLong;
  if (starts(L"I") || starts(L"z") || starts(L"t")) return Size::kPointerSized;
  if (starts(L"l")) return Size::kLong;
  if (starts(L"w")) return Size::kWide;
  if (starts(L"L")) return Size::kLongDouble;
  return Size::kDefault;
}

// Appends to out and leaves what it holds. Arguments are taken left to right, so "%*.*f" consumes
// width, precision and then value; a null format adds nothing.
void FormatInto(std::wstring& out, const wchar_t* pszFormat, ArgSource& args) {
  if (pszFormat == nullptr) return;
  const wchar_t* p = pszFormat;
  while (*p != 0) {
    if (*p != L'%') {
      out += *p++;
      continue;
    }
    const wchar_t* pSpec = p++;
    if (*p == L'%') {
      out += L'%';
      ++p;
      continue;
    }
    std::string flags;
    while (*p != 0 && std::wcschr(L"-+ #0", *p) != nullptr) flags += static_cast<char>(*p++);
    int nWidth = -1;
    if (*p == L'*') {
      ++p;
      nWidth = static_cast<int>(AsSigned(args.Next(Want::kInt), 32));
      // A negative width from an argument means left alignment: -8 acts like "%-8".
      if (nWidth < 0) {
        flags += '-';
        nWidth = -nWidth;
      }
    } else if (*p >= L'0' && *p <= L'9') {
      nWidth = ParseNumber(p);
    }
    int nPrecision = -1;
    if (*p == L'.') {
      ++p;
      if (*p == L'*') {
        ++p;
        nPrecision = static_cast<int>(AsSigned(args.Next(Want::kInt), 32));
        // A negative precision from an argument counts as none, while a '.' without digits gives 0
        // through ParseNumber.
        if (nPrecision < 0) nPrecision = -1;
      } else {
        nPrecision = ParseNumber(p);
      }
    }
    const Size size = ParseSize(p);
    const wchar_t conversion = *p;
    if (conversion == 0) {  // an unfinished specification stands as it is
      out.append(pSpec);
      return;
    }
    ++p;
    // The C library gets a rebuilt narrow specification. The caller's length modifier is left out,
    // because the value has by then been cut to size and widened to long long or double: "%-5hd"
    // becomes "%-5lld".
    std::string spec = "%" + flags;
    if (nWidth >= 0) spec += std::to_string(nWidth);
    if (nPrecision >= 0) spec += "." + std::to_string(nPrecision);
    const bool bLeft = flags.find('-') != std::string::npos;
    switch (conversion) {
      case L'd':
      case L'i': {
        const int nBits = BitsOf(size);
        AppendNumber(out, spec + "lld", AsSigned(args.Next(nBits == 64 ? Want::kLongLong : Want::kInt), nBits));
        break;
      }
      case L'u':
      case L'o':
      case L'x':
      case L'X': {
        const int nBits = BitsOf(size);
        AppendNumber(out, spec + "ll" + static_cast<char>(conversion),
                     AsUnsigned(args.Next(nBits == 64 ? Want::kLongLong : Want::kInt), nBits));
        break;
      }
      case L'f': case L'F': case L'e': case L'E': case L'g': case L'G': case L'a': case L'A':
        AppendNumber(out, spec + static_cast<char>(conversion),
                     RoundTiesAwayFromZero(AsReal(args.Next(size == Size::kLongDouble ? Want::kLongReal : Want::kReal)),
                                           conversion, nPrecision));
        break;
      case L'c':
      case L'C': {
        // The lower-case letter means wide unless 'h' is given; the upper-case one means narrow
        // unless 'l' or 'w' is given. Text below follows the same rule, so "%S" and "%hs" both
        // read a const char*.
        const bool bWide = conversion == L'c' ? size != Size::kShort : (size == Size::kLong || size == Size::kWide);
        AppendPadded(out, std::wstring(1, CharOf(args.Next(Want::kInt), bWide)), nWidth, bLeft);
        break;
      }
      case L's':
      case L'S': {
        const bool bWide = conversion == L's' ? size != Size::kShort : (size == Size::kLong || size == Size::kWide);
        AppendPadded(out, TextOf(args.Next(bWide ? Want::kWideText : Want::kNarrowText), nPrecision), nWidth, bLeft);
        break;
      }
      case L'p':
        // Flags, width and precision are not applied here: 0x1234 prints as 0000000000001234.
        AppendNumber(out, std::string("%016llX"), AsUnsigned(args.Next(Want::kPointer), 64));
        break;
      case L'n':
        // The argument is still consumed, so those after it stay in step.
        args.Next(Want::kPointer);  // never written to
        break;
      default:
        // An unknown conversion is copied from its '%' through its letter and takes no value
        // argument.
        out.append(pSpec, p);
        break;
    }
  }
}

}  // namespace

// Builds the result apart and swaps it in at the end, so an argument may point to this string's
// own text, as in s.Format(L"%s!", s).
void CString::FormatArgs(LPCWSTR pszFormat, const CFormatArg* pArgs, int nArgs) {
  TypedArgs args(pArgs, nArgs);
  std::wstring result;
  FormatInto(result, pszFormat, args);
  m_str.swap(result);
}

void CString::FormatV(LPCWSTR pszFormat, va_list argList) {
  VaArgs args(argList);
  std::wstring result;
  FormatInto(result, pszFormat, args);
  m_str.swap(result);
}

// Formats straight onto the end of m_str; a null format leaves the string unchanged, whereas
// FormatV then empties it.
void CString::AppendFormatV(LPCWSTR pszFormat, va_list argList) {
  VaArgs args(argList);
  FormatInto(m_str, pszFormat, args);
}
