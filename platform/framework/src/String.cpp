// CString: construction, comparison, parts, searching and changes in place.
#include "framework/String.h"

#include <cwctype>
#include <cstring>

#include "framework/Exception.h"
#include "framework/ModuleState.h"

// Implements a wide string over the std::wstring m_str, converting narrow text by the ANSI code
// page on its way in. Construction from a terminated string goes through assignment, which also
// accepts a string resource's ID in place of a pointer. Mid, Insert and Delete clamp positions
// that are out of range, while GetAt and SetAt throw. Code that writes through GetBuffer has to
// call ReleaseBuffer afterwards, so that the length matches the text again. The changing functions
// work on m_str in place, and most return the string itself or a count.
CString AfxNarrowToWide(LPCSTR pch, int nLength) {
  CString result;
  if (pch == nullptr) return result;
  if (nLength < 0) nLength = static_cast<int>(std::strlen(pch));
  if (nLength == 0) return result;
  int nWide = ::MultiByteToWideChar(CP_ACP, 0, pch, nLength, nullptr, 0);
  if (nWide <= 0) return result;
  LPWSTR buffer = result.GetBufferSetLength(nWide);
  ::MultiByteToWideChar(CP_ACP, 0, pch, nLength, buffer, nWide);
  result.ReleaseBufferSetLength(nWide);
  return result;
}

// The first call only measures and the second fills the buffer. Since the length is passed
// explicitly, no terminator is counted or written. A negative nLength means up to the terminator.
std::string AfxWideToNarrow(LPCWSTR pch, int nLength) {
  std::string result;
  if (pch == nullptr) return result;
  if (nLength < 0) nLength = static_cast<int>(std::wcslen(pch));
  if (nLength == 0) return result;
  int nNarrow = ::WideCharToMultiByte(CP_ACP, 0, pch, nLength, nullptr, 0, nullptr, nullptr);
  if (nNarrow <= 0) return result;
  result.resize(nNarrow);
  ::WideCharToMultiByte(CP_ACP, 0, pch, nLength, result.data(), nNarrow, nullptr, nullptr);
  return result;
}

// Assignment does the work, so a resource ID made with MAKEINTRESOURCE is accepted here too.
CString::CString(LPCWSTR psz) { *this = psz; }

CString::CString(LPCWSTR pch, int nLength) { SetString(pch, nLength); }

CString::CString(LPCSTR psz) { *this = psz; }

// A negative length has to become 0 here, because AfxNarrowToWide would take it as "up to the
// terminator".
CString::CString(LPCSTR pch, int nLength) { *this = AfxNarrowToWide(pch, nLength < 0 ? 0 : nLength); }

CString::CString(wchar_t ch, int nRepeat) : m_str(nRepeat > 0 ? nRepeat : 0, ch) {}

// The character is converted once and the wide result repeated. A count of zero or less gives an
// empty string.
CString::CString(char ch, int nRepeat) {
  CString one = AfxNarrowToWide(&ch, 1);
  for (int i = 0; i < nRepeat; ++i) m_str += one.m_str;
}

CString& CString::operator=(LPCWSTR psz) {
  // A value that fits in 16 bits is an ID, not an address. Null would pass that test as well, so
  // it is excluded first.
  if (psz != nullptr && IS_INTRESOURCE(psz)) {
    // LoadString leaves m_str alone when it fails, so clearing first makes a missing resource give
    // an empty string instead of the old text.
    m_str.clear();
    LoadString(LOWORD(reinterpret_cast<ULONG_PTR>(psz)));
  } else if (psz == nullptr) {
    m_str.clear();
  } else {
    m_str.assign(psz);
  }
  return *this;
}

CString& CString::operator=(LPCSTR psz) {
  if (psz != nullptr && IS_INTRESOURCE(psz)) {
    m_str.clear();
    LoadString(LOWORD(reinterpret_cast<ULONG_PTR>(psz)));
  } else {
    *this = AfxNarrowToWide(psz, -1);
  }
  return *this;
}

CString& CString::operator=(wchar_t ch) {
  m_str.assign(1, ch);
  return *this;
}

CString& CString::operator=(char ch) { return *this = CString(ch); }

CString& CString::operator+=(const CString& s) {
  m_str += s.m_str;
  return *this;
}

// Null adds nothing. Unlike assignment, this does not look for resource IDs.
CString& CString::operator+=(LPCWSTR psz) {
  if (psz != nullptr) m_str += psz;
  return *this;
}

CString& CString::operator+=(LPCSTR psz) { return *this += AfxNarrowToWide(psz, -1); }

CString& CString::operator+=(wchar_t ch) {
  m_str += ch;
  return *this;
}

CString& CString::operator+=(char ch) { return *this += CString(ch); }

// Copies exactly nLength characters, nulls included, so psz needs no terminator but must hold that
// many.
void CString::SetString(LPCWSTR psz, int nLength) {
  if (psz == nullptr || nLength <= 0) {
    m_str.clear();
  } else {
    m_str.assign(psz, nLength);
  }
}

wchar_t CString::GetAt(int nIndex) const {
  // The position of the terminator, GetLength(), is refused as well.
  if (nIndex < 0 || nIndex >= GetLength()) AfxThrowInvalidArgException();
  return m_str[nIndex];
}

void CString::SetAt(int nIndex, wchar_t ch) {
  if (nIndex < 0 || nIndex >= GetLength()) AfxThrowInvalidArgException();
  m_str[nIndex] = ch;
}

// Compares character codes up to the first null, with a null pointer as the empty string.
int CString::Compare(LPCWSTR psz) const { return std::wcscmp(m_str.c_str(), psz ? psz : L""); }

int CString::CompareNoCase(LPCWSTR psz) const {
  // The function returns 1, 2 or 3 for less, equal and greater; taking away CSTR_EQUAL, which is
  // 2, gives the usual -1, 0 and 1.
  return ::CompareStringOrdinal(m_str.c_str(), -1, psz ? psz : L"", -1, TRUE) - CSTR_EQUAL;
}

// Sorts by the rules of the user's locale, so the order can differ from that of Compare and
// between users.
int CString::Collate(LPCWSTR psz) const {
  return ::CompareStringW(LOCALE_USER_DEFAULT, 0, m_str.c_str(), -1, psz ? psz : L"", -1) - CSTR_EQUAL;
}

int CString::CollateNoCase(LPCWSTR psz) const {
  return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, m_str.c_str(), -1, psz ? psz : L"", -1) -
         CSTR_EQUAL;
}

// A start past the end makes the count negative, which the other overload turns into 0.
CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength() - (nFirst < 0 ? 0 : nFirst)); }

CString CString::Mid(int nFirst, int nCount) const {
  const int nLength = GetLength();
  if (nFirst < 0) nFirst = 0;
  if (nCount < 0) nCount = 0;
  if (nFirst >= nLength) return CString();
  // Comparing with the remaining length avoids the sum nFirst + nCount, which could overflow for a
  // huge count. For "hello", Mid(3, 10) has 2 characters left and gives "lo".
  if (nCount > nLength - nFirst) nCount = nLength - nFirst;
  return CString(m_str.c_str() + nFirst, nCount);
}

CString CString::Left(int nCount) const { return Mid(0, nCount); }

CString CString::Right(int nCount) const {
  const int nLength = GetLength();
  if (nCount < 0) nCount = 0;
  if (nCount > nLength) nCount = nLength;
  return CString(m_str.c_str() + nLength - nCount, nCount);
}

// With a null set nothing matches and the result is empty, whereas SpanExcluding then finds
// nothing to stop at.
CString CString::SpanIncluding(LPCWSTR pszCharSet) const {
  return Left(static_cast<int>(std::wcsspn(m_str.c_str(), pszCharSet ? pszCharSet : L"")));
}

CString CString::SpanExcluding(LPCWSTR pszCharSet) const {
  return Left(static_cast<int>(std::wcscspn(m_str.c_str(), pszCharSet ? pszCharSet : L"")));
}

// Skips leading delimiters, returns the text up to the next one and moves iStart past that. For
// "a,,b" and "," the calls from 0 give "a" with iStart 2, then "b" with 5, then an empty string
// with -1. Callers must stop at -1, since passing it back in throws.
CString CString::Tokenize(LPCWSTR pszTokens, int& iStart) const {
  if (iStart < 0) AfxThrowInvalidArgException();
  const int nLength = GetLength();
  if (pszTokens == nullptr || *pszTokens == 0) {
    // As in the class library: the rest of the string, and iStart is left where it was.
    if (iStart < nLength) return Mid(iStart);
  } else if (iStart < nLength) {
    const wchar_t* pszPlace = m_str.c_str() + iStart;
    const int nIncluding = static_cast<int>(std::wcsspn(pszPlace, pszTokens));
    // False when only delimiters remain, which ends the search without an empty token.
    if (iStart + nIncluding < nLength) {
      const int nFrom = iStart + nIncluding;
      const int nUntil = static_cast<int>(std::wcscspn(pszPlace + nIncluding, pszTokens));
      iStart = nFrom + nUntil + 1;
      return Mid(nFrom, nUntil);
    }
  }
  iStart = -1;
  return CString();
}

int CString::Find(wchar_t ch, int nStart) const {
  if (nStart < 0 || nStart >= GetLength()) return -1;
  size_t nAt = m_str.find(ch, nStart);
  return nAt == std::wstring::npos ? -1 : static_cast<int>(nAt);
}

int CString::Find(LPCWSTR pszSub, int nStart) const {
  // A start equal to the length is allowed here, unlike for a single character, because an empty
  // pszSub is found even at the end.
  if (pszSub == nullptr || nStart < 0 || nStart > GetLength()) return -1;
  size_t nAt = m_str.find(pszSub, nStart);
  return nAt == std::wstring::npos ? -1 : static_cast<int>(nAt);
}

int CString::ReverseFind(wchar_t ch) const {
  size_t nAt = m_str.rfind(ch);
  return nAt == std::wstring::npos ? -1 : static_cast<int>(nAt);
}

int CString::FindOneOf(LPCWSTR pszCharSet) const {
  if (pszCharSet == nullptr) return -1;
  size_t nAt = m_str.find_first_of(pszCharSet);
  return nAt == std::wstring::npos ? -1 : static_cast<int>(nAt);
}

CString& CString::MakeUpper() {
  // Takes a length rather than a terminator, so characters after an embedded null are converted
  // too.
  if (!m_str.empty()) ::CharUpperBuffW(m_str.data(), static_cast<DWORD>(m_str.size()));
  return *this;
}

CString& CString::MakeLower() {
  if (!m_str.empty()) ::CharLowerBuffW(m_str.data(), static_cast<DWORD>(m_str.size()));
  return *this;
}

CString& CString::MakeReverse() {
  m_str.assign(m_str.rbegin(), m_str.rend());
  return *this;
}

int CString::Replace(wchar_t chOld, wchar_t chNew) {
  if (chOld == chNew) return 0;
  int nCount = 0;
  for (wchar_t& ch : m_str) {
    if (ch == chOld) {
      ch = chNew;
      ++nCount;
    }
  }
  return nCount;
}

// Goes from left to right and does not search the inserted text again. Replacing "aa" by "b" in
// "aaa" finds one match at 0, continues at 2 and gives "ba" with a count of 1. An empty pszOld is
// refused because it would match everywhere without moving on.
int CString::Replace(LPCWSTR pszOld, LPCWSTR pszNew) {
  if (pszOld == nullptr || *pszOld == 0) return 0;
  const std::wstring strOld(pszOld);
  const std::wstring strNew(pszNew ? pszNew : L"");
  std::wstring result;
  int nCount = 0;
  size_t nFrom = 0;
  for (size_t nAt; (nAt = m_str.find(strOld, nFrom)) != std::wstring::npos; nFrom = nAt + strOld.size()) {
    result.append(m_str, nFrom, nAt - nFrom);
    result += strNew;
    ++nCount;
  }
  // Without a match m_str stays untouched; otherwise the rest after the last match is still to be
  // copied.
  if (nCount > 0) {
    result.append(m_str, nFrom, std::wstring::npos);
    m_str.swap(result);
  }
  return nCount;
}

int CString::Remove(wchar_t ch) {
  const size_t nBefore = m_str.size();
  std::erase(m_str, ch);
  return static_cast<int>(nBefore - m_str.size());
}

// The temporary lives until the call returns. A null character inserts nothing, as the other
// overload reads up to the terminator.
int CString::Insert(int nIndex, wchar_t ch) { return Insert(nIndex, CString(ch)); }

// A position outside the string means its nearer end. The new length is returned, even when psz is
// null.
int CString::Insert(int nIndex, LPCWSTR psz) {
  if (nIndex < 0) nIndex = 0;
  if (nIndex > GetLength()) nIndex = GetLength();
  if (psz != nullptr) m_str.insert(nIndex, psz);
  return GetLength();
}

// A position past the end deletes nothing, and a count that is too large stops at the end.
int CString::Delete(int nIndex, int nCount) {
  if (nIndex < 0) nIndex = 0;
  if (nCount < 0) nCount = 0;
  const int nLength = GetLength();
  if (nIndex < nLength) {
    if (nCount > nLength - nIndex) nCount = nLength - nIndex;
    m_str.erase(nIndex, nCount);
  }
  return GetLength();
}

namespace {
// The classification the Trim functions use without arguments.
bool IsSpace(wchar_t ch) { return std::iswspace(ch) != 0; }

template <typename Pred>
void TrimLeftIf(std::wstring& s, Pred pred) {
  // Counting first means that the remaining characters are moved only once.
  size_t n = 0;
  while (n < s.size() && pred(s[n])) ++n;
  s.erase(0, n);
}

template <typename Pred>
void TrimRightIf(std::wstring& s, Pred pred) {
  size_t n = s.size();
  while (n > 0 && pred(s[n - 1])) --n;
  s.erase(n);
}

auto InSet(LPCWSTR pszTargets) {
  // wcschr also finds the terminator, so without the test for 0 a null character would count as a
  // member of every set. The lambda keeps only the pointer, so the set must outlive it. A null set
  // trims nothing.
  return [pszTargets](wchar_t ch) { return pszTargets != nullptr && ch != 0 && std::wcschr(pszTargets, ch) != nullptr; };
}
auto IsChar(wchar_t chTarget) {
  return [chTarget](wchar_t ch) { return ch == chTarget; };
}
}  // namespace

// With the right end gone first, fewer characters have to move when the left end is erased.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(wchar_t chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }
CString& CString::Trim(LPCWSTR pszTargets) { return TrimRight(pszTargets).TrimLeft(pszTargets); }

CString& CString::TrimLeft() {
  TrimLeftIf(m_str, IsSpace);
  return *this;
}

CString& CString::TrimLeft(wchar_t chTarget) {
  TrimLeftIf(m_str, IsChar(chTarget));
  return *this;
}

CString& CString::TrimLeft(LPCWSTR pszTargets) {
  TrimLeftIf(m_str, InSet(pszTargets));
  return *this;
}

CString& CString::TrimRight() {
  TrimRightIf(m_str, IsSpace);
  return *this;
}

CString& CString::TrimRight(wchar_t chTarget) {
  TrimRightIf(m_str, IsChar(chTarget));
  return *this;
}

CString& CString::TrimRight(LPCWSTR pszTargets) {
  TrimRightIf(m_str, InSet(pszTargets));
  return *this;
}

// Gives room for GetLength() characters; the pointer holds only until the string is next resized.
LPWSTR CString::GetBuffer() { return m_str.data(); }

// The string really grows, padded with nulls, and GetLength counts them until ReleaseBuffer. After
// GetBuffer(260) and a write of "hello" with its terminator, ReleaseBuffer(-1) cuts the length
// from 260 to 5.
LPWSTR CString::GetBuffer(int nMinBufferLength) {
  if (nMinBufferLength > GetLength()) m_str.resize(nMinBufferLength);
  return m_str.data();
}

LPWSTR CString::GetBufferSetLength(int nLength) {
  m_str.resize(nLength > 0 ? nLength : 0);
  return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength) {
  // The search is bounded by the size, for a buffer filled without a terminator.
  if (nNewLength < 0) nNewLength = static_cast<int>(::wcsnlen(m_str.c_str(), m_str.size()));
  ReleaseBufferSetLength(nNewLength);
}

void CString::ReleaseBufferSetLength(int nNewLength) {
  if (nNewLength < 0) nNewLength = 0;
  // Only shortens; a length beyond the buffer is ignored.
  if (static_cast<size_t>(nNewLength) < m_str.size()) m_str.resize(nNewLength);
}

BOOL CString::LoadString(UINT nID) { return LoadString(AfxGetResourceHandle(), nID); }

// ID 100 lies in block (100 >> 4) + 1 = 7 at place 100 & 15 = 4, so four strings are skipped to
// reach it. An empty entry counts as missing, since the table stores unused IDs that way. On
// failure m_str keeps its text.
BOOL CString::LoadString(HINSTANCE hInstance, UINT nID) {
  // A string table block holds 16 strings, each a 16-bit length and that many characters.
  HRSRC hResource = ::FindResourceW(hInstance, MAKEINTRESOURCEW((nID >> 4) + 1), MAKEINTRESOURCEW(6));
  if (hResource == nullptr) return FALSE;
  HGLOBAL hGlobal = ::LoadResource(hInstance, hResource);
  const WORD* p = hGlobal ? static_cast<const WORD*>(::LockResource(hGlobal)) : nullptr;
  if (p == nullptr) return FALSE;
  const WORD* pEnd = p + ::SizeofResource(hInstance, hResource) / sizeof(WORD);
  for (UINT i = 0; i < (nID & 15); ++i) {
    if (p >= pEnd) return FALSE;
    // One word for the length, then the characters themselves.
    p += 1 + *p;
  }
  // The whole string must lie within the resource before it is copied. It has no terminator there,
  // so the length word decides.
  if (p >= pEnd || *p == 0 || p + 1 + *p > pEnd) return FALSE;
  m_str.assign(reinterpret_cast<const wchar_t*>(p + 1), *p);
  return TRUE;
}

namespace {
// The constructor and += overloads of CString do the conversions, so one body serves all the
// operators below. A null pointer on either side counts as empty text.
template <class A, class B>
CString Concatenate(const A& a, const B& b) {
  CString s(a);
  s += b;
  return s;
}
}  // namespace

CString operator+(const CString& s1, const CString& s2) { return Concatenate(s1, s2); }
CString operator+(const CString& s1, LPCWSTR psz2) { return Concatenate(s1, psz2); }
CString operator+(LPCWSTR psz1, const CString& s2) { return Concatenate(psz1, s2); }
CString operator+(const CString& s1, wchar_t ch2) { return Concatenate(s1, ch2); }
CString operator+(wchar_t ch1, const CString& s2) { return Concatenate(ch1, s2); }
CString operator+(const CString& s1, LPCSTR psz2) { return Concatenate(s1, psz2); }
CString operator+(LPCSTR psz1, const CString& s2) { return Concatenate(psz1, s2); }
