#pragma once
// CString: the framework's string of UTF-16 characters (wchar_t), with the operations of the
// class library. Narrow text is converted through the system code page (CP_ACP).

#include <cstdarg>
#include <string>
#include <type_traits>

#include "framework/Api.h"

class CString;

// One argument of CString::Format, kept with its type so that a CString, a wide or narrow
// text pointer or any number can be passed directly (no cast to LPCTSTR is needed).
struct CFormatArg {
  enum Kind { kSigned, kUnsigned, kReal, kWide, kNarrow, kPointer };
  Kind kind;
  union {
    long long i;
    unsigned long long u;
    double d;
    const wchar_t* ws;
    const char* ns;
    const void* p;
  };
};

namespace framework_detail {
inline CFormatArg MakeFormatArg(std::nullptr_t) { CFormatArg a{CFormatArg::kPointer, {}}; a.p = nullptr; return a; }
CFormatArg MakeFormatArg(const CString& s);
template <typename T>
CFormatArg MakeFormatArg(const T& v) {
  using D = std::decay_t<T>;
  CFormatArg a{CFormatArg::kSigned, {}};
  if constexpr (std::is_pointer_v<D>) {
    const auto ptr = +v;  // an array decays with its const
    using C = std::remove_cv_t<std::remove_pointer_t<decltype(+v)>>;
    if constexpr (std::is_same_v<C, wchar_t>) {
      a.kind = CFormatArg::kWide;
      a.ws = ptr;
    } else if constexpr (std::is_same_v<C, char>) {
      a.kind = CFormatArg::kNarrow;
      a.ns = ptr;
    } else {
      a.kind = CFormatArg::kPointer;
      a.p = reinterpret_cast<const void*>(ptr);
    }
  } else if constexpr (std::is_enum_v<D>) {
    a.i = static_cast<long long>(v);
  } else if constexpr (std::is_floating_point_v<D>) {
    a.kind = CFormatArg::kReal;
    a.d = static_cast<double>(v);
  } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
    a.i = v;
  } else if constexpr (std::is_integral_v<D>) {
    a.kind = CFormatArg::kUnsigned;
    a.u = v;
  } else {
    static_assert(std::is_arithmetic_v<D>, "CString::Format takes numbers, pointers and texts");
  }
  return a;
}
}  // namespace framework_detail

class FRAMEWORK_API CString {
public:
  typedef wchar_t XCHAR;
  typedef LPWSTR PXSTR;
  typedef LPCWSTR PCXSTR;

  CString() = default;
  CString(const CString& s) = default;
  CString(CString&& s) noexcept = default;
  // A NULL pointer gives an empty string; MAKEINTRESOURCE(id) loads string id from the
  // current resource module, as the class library does.
  CString(LPCWSTR psz);
  CString(LPCWSTR pch, int nLength);
  CString(LPCSTR psz);
  CString(LPCSTR pch, int nLength);
  CString(wchar_t ch, int nRepeat = 1);
  explicit CString(char ch, int nRepeat = 1);  // through the system code page
  ~CString() = default;

  CString& operator=(const CString& s) = default;
  CString& operator=(CString&& s) noexcept = default;
  CString& operator=(LPCWSTR psz);
  CString& operator=(LPCSTR psz);
  CString& operator=(wchar_t ch);
  CString& operator=(char ch);

  CString& operator+=(const CString& s);
  CString& operator+=(LPCWSTR psz);
  CString& operator+=(LPCSTR psz);
  CString& operator+=(wchar_t ch);
  CString& operator+=(char ch);

  // Length and characters.
  int GetLength() const { return static_cast<int>(m_str.size()); }
  bool IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }
  // Index outside 0..GetLength()-1 raises CInvalidArgException.
  wchar_t GetAt(int nIndex) const;
  void SetAt(int nIndex, wchar_t ch);
  wchar_t operator[](int nIndex) const { return GetAt(nIndex); }
  LPCWSTR GetString() const { return m_str.c_str(); }
  operator LPCWSTR() const { return m_str.c_str(); }
  void SetString(LPCWSTR psz, int nLength);
  void Append(LPCWSTR psz) { *this += psz; }
  void Append(const CString& s) { *this += s; }
  void AppendChar(wchar_t ch) { m_str.push_back(ch); }

  // Comparison: ordinal (Compare), ordinal after case folding (CompareNoCase), by the user's
  // locale (Collate, CollateNoCase). Each returns <0, 0 or >0.
  int Compare(LPCWSTR psz) const;
  int CompareNoCase(LPCWSTR psz) const;
  int Collate(LPCWSTR psz) const;
  int CollateNoCase(LPCWSTR psz) const;

  // Parts of the string. Positions and counts are clamped to the string, as in the class library.
  CString Mid(int nFirst) const;
  CString Mid(int nFirst, int nCount) const;
  CString Left(int nCount) const;
  CString Right(int nCount) const;
  CString SpanIncluding(LPCWSTR pszCharSet) const;
  CString SpanExcluding(LPCWSTR pszCharSet) const;
  // The next token after iStart, delimited by any of pszTokens; iStart moves past it and
  // becomes -1 (with an empty result) when there is none.
  CString Tokenize(LPCWSTR pszTokens, int& iStart) const;

  // Searching: -1 when not found.
  int Find(wchar_t ch, int nStart = 0) const;
  int Find(LPCWSTR pszSub, int nStart = 0) const;
  int ReverseFind(wchar_t ch) const;
  int FindOneOf(LPCWSTR pszCharSet) const;

  // Changing in place.
  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  int Replace(wchar_t chOld, wchar_t chNew);
  int Replace(LPCWSTR pszOld, LPCWSTR pszNew);
  int Remove(wchar_t ch);
  int Insert(int nIndex, wchar_t ch);
  int Insert(int nIndex, LPCWSTR psz);
  int Delete(int nIndex, int nCount = 1);
  CString& Trim();
  CString& Trim(wchar_t chTarget);
  CString& Trim(LPCWSTR pszTargets);
  CString& TrimLeft();
  CString& TrimLeft(wchar_t chTarget);
  CString& TrimLeft(LPCWSTR pszTargets);
  CString& TrimRight();
  CString& TrimRight(wchar_t chTarget);
  CString& TrimRight(LPCWSTR pszTargets);

  // printf-style formatting with the class library's wide conventions: %s and %c take wide
  // text (a CString may be passed as it is), %hs, %S and %hc narrow text; %d, %i, %u, %x,
  // %X, %o with the h, hh, l, ll, I, I32, I64, z modifiers; %f, %e, %g, %a; %p; %%.
  template <typename... Args>
  void Format(LPCWSTR pszFormat, const Args&... args) {
    const CFormatArg list[] = {framework_detail::MakeFormatArg(args)..., CFormatArg{}};
    FormatArgs(pszFormat, list, sizeof...(Args));
  }
  // The same with the format text loaded from string resource nFormatID.
  template <typename... Args>
  void Format(UINT nFormatID, const Args&... args) {
    CString strFormat;
    strFormat.LoadString(nFormatID);
    Format(strFormat.GetString(), args...);
  }
  template <typename... Args>
  void AppendFormat(LPCWSTR pszFormat, const Args&... args) {
    CString strMore;
    strMore.Format(pszFormat, args...);
    *this += strMore;
  }
  void FormatV(LPCWSTR pszFormat, va_list args);
  void AppendFormatV(LPCWSTR pszFormat, va_list args);
  void FormatArgs(LPCWSTR pszFormat, const CFormatArg* pArgs, int nArgs);

  // Direct access to the characters: GetBuffer(n) gives room for at least n characters and
  // a terminator; ReleaseBuffer(-1) takes the length up to the first NUL, ReleaseBuffer(n)
  // the length n (clamped to the buffer).
  LPWSTR GetBuffer();
  LPWSTR GetBuffer(int nMinBufferLength);
  LPWSTR GetBufferSetLength(int nLength);
  void ReleaseBuffer(int nNewLength = -1);
  void ReleaseBufferSetLength(int nNewLength);

  // Loads string nID from the current resource module (AfxGetResourceHandle) or from
  // hInstance; FALSE (and the string unchanged) when there is no such string or it is empty.
  BOOL LoadString(UINT nID);
  BOOL LoadString(HINSTANCE hInstance, UINT nID);

private:
  std::wstring m_str;
};

FRAMEWORK_API CString operator+(const CString& s1, const CString& s2);
FRAMEWORK_API CString operator+(const CString& s1, LPCWSTR psz2);
FRAMEWORK_API CString operator+(LPCWSTR psz1, const CString& s2);
FRAMEWORK_API CString operator+(const CString& s1, wchar_t ch2);
FRAMEWORK_API CString operator+(wchar_t ch1, const CString& s2);
FRAMEWORK_API CString operator+(const CString& s1, LPCSTR psz2);
FRAMEWORK_API CString operator+(LPCSTR psz1, const CString& s2);

inline bool operator==(const CString& s1, const CString& s2) { return s1.Compare(s2) == 0; }
inline bool operator==(const CString& s1, LPCWSTR s2) { return s1.Compare(s2) == 0; }
inline bool operator==(LPCWSTR s1, const CString& s2) { return s2.Compare(s1) == 0; }
inline bool operator!=(const CString& s1, const CString& s2) { return s1.Compare(s2) != 0; }
inline bool operator!=(const CString& s1, LPCWSTR s2) { return s1.Compare(s2) != 0; }
inline bool operator!=(LPCWSTR s1, const CString& s2) { return s2.Compare(s1) != 0; }
inline bool operator<(const CString& s1, const CString& s2) { return s1.Compare(s2) < 0; }
inline bool operator<(const CString& s1, LPCWSTR s2) { return s1.Compare(s2) < 0; }
inline bool operator<(LPCWSTR s1, const CString& s2) { return s2.Compare(s1) > 0; }
inline bool operator>(const CString& s1, const CString& s2) { return s1.Compare(s2) > 0; }
inline bool operator>(const CString& s1, LPCWSTR s2) { return s1.Compare(s2) > 0; }
inline bool operator>(LPCWSTR s1, const CString& s2) { return s2.Compare(s1) < 0; }
inline bool operator<=(const CString& s1, const CString& s2) { return s1.Compare(s2) <= 0; }
inline bool operator<=(const CString& s1, LPCWSTR s2) { return s1.Compare(s2) <= 0; }
inline bool operator<=(LPCWSTR s1, const CString& s2) { return s2.Compare(s1) >= 0; }
inline bool operator>=(const CString& s1, const CString& s2) { return s1.Compare(s2) >= 0; }
inline bool operator>=(const CString& s1, LPCWSTR s2) { return s1.Compare(s2) >= 0; }
inline bool operator>=(LPCWSTR s1, const CString& s2) { return s2.Compare(s1) <= 0; }

inline CFormatArg framework_detail::MakeFormatArg(const CString& s) { return MakeFormatArg(s.GetString()); }

// Wide text from narrow text in the system code page, and back.
FRAMEWORK_API CString AfxNarrowToWide(LPCSTR pch, int nLength);
FRAMEWORK_API std::string AfxWideToNarrow(LPCWSTR pch, int nLength);
