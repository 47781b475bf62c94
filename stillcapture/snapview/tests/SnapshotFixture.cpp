/*
 * Builds snapshot contents in memory and changes registry text for a test's lifetime.
 * SnapshotBytes takes its pixels from PatternColour unless it is given one colour. RegistryText
 * uses KeyExists and ReadRegistryValue to record what was there before it writes, and its
 * destructor puts that back. Objects on the same key must go in reverse order of creation, since
 * each restores what it found and the one that made the key removes it.
 */
#include "SnapshotFixture.h"

namespace snapwick_test {

// Each channel is cut to a byte: at (16, 0) red is 112, green 40 and blue 37, giving 0x702825.
DWORD PatternColour(int x, int y) {
  const DWORD r = (x * 7 + y) & 0xFF;
  const DWORD g = (y * 5 + 40) & 0xFF;
  const DWORD b = ((x / 16) * 37 + (y / 16) * 91) & 0xFF;
  return (r << 16) | (g << 8) | b;
}

std::string SnapshotBytes(int nWidth, int nHeight, DWORD crColour) {
  std::string bytes;
  // Low byte first: a width of 320 (0x140) is stored as 40 01.
  bytes += static_cast<char>(nWidth & 0xFF);
  bytes += static_cast<char>(nWidth >> 8);
  bytes += static_cast<char>(nHeight & 0xFF);
  bytes += static_cast<char>(nHeight >> 8);
  bytes.reserve(bytes.size() + static_cast<size_t>(nWidth) * nHeight * 3 + 2);
  for (int nRow = 0; nRow < nHeight; ++nRow) {
    const int y = nHeight - 1 - nRow;  // bottom row first
    for (int x = 0; x < nWidth; ++x) {
      // 0xFFFFFFFF lies outside 0x00RRGGBB, so white (0x00FFFFFF) can still be asked for as a
      // plain colour.
      const DWORD cr = crColour != 0xFFFFFFFF ? crColour : PatternColour(x, y);
      bytes += static_cast<char>(cr & 0xFF);
      bytes += static_cast<char>((cr >> 8) & 0xFF);
      bytes += static_cast<char>((cr >> 16) & 0xFF);
    }
  }
  bytes += "\xFF\xD9";
  return bytes;
}

CString ReadRegistryValue(HKEY hRoot, const CString& strKey, LPCWSTR lpszValue) {
  HKEY hKey = nullptr;
  if (::RegOpenKeyExW(hRoot, strKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return L"<missing>";
  wchar_t buffer[512] = {};
  // One character is held back so that the zeroed buffer still ends the text when the stored value
  // has no terminator.
  DWORD nBytes = sizeof(buffer) - sizeof(wchar_t);
  const LONG nResult = ::RegQueryValueExW(hKey, lpszValue, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &nBytes);
  ::RegCloseKey(hKey);
  return nResult == ERROR_SUCCESS ? CString(buffer) : CString(L"<missing>");
}

BOOL KeyExists(HKEY hRoot, const CString& strKey) {
  HKEY hKey = nullptr;
  if (::RegOpenKeyExW(hRoot, strKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return FALSE;
  ::RegCloseKey(hKey);
  return TRUE;
}

void RemoveKey(HKEY hRoot, const CString& strKey) { ::RegDeleteKeyW(hRoot, strKey); }

RegistryText::RegistryText(HKEY hRoot, const CString& strKey, LPCWSTR lpszValue, LPCWSTR lpszText)
    : m_hRoot(hRoot), m_strKey(strKey), m_strValue(lpszValue) {
  // Must come before RegCreateKeyExW below, after which the key would exist in either case.
  m_bMadeKey = !KeyExists(hRoot, strKey);
  const CString strOld = ReadRegistryValue(hRoot, strKey, lpszValue);
  m_bHadValue = strOld != L"<missing>";
  m_strOldText = strOld;
  HKEY hKey = nullptr;
  if (::RegCreateKeyExW(hRoot, strKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &hKey, nullptr) != ERROR_SUCCESS) {
    ADD_FAILURE() << "cannot make the key";
    return;
  }
  if (lpszText == nullptr) {
    ::RegDeleteValueW(hKey, lpszValue);
  } else {
    ::RegSetValueExW(hKey, lpszValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszText),
                     static_cast<DWORD>((::wcslen(lpszText) + 1) * sizeof(wchar_t)));
  }
  ::RegCloseKey(hKey);
}

RegistryText::~RegistryText() {
  HKEY hKey = nullptr;
  if (::RegOpenKeyExW(m_hRoot, m_strKey, 0, KEY_SET_VALUE, &hKey) == ERROR_SUCCESS) {
    if (m_bHadValue) {
      ::RegSetValueExW(hKey, m_strValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(m_strOldText.GetString()),
                       static_cast<DWORD>((m_strOldText.GetLength() + 1) * sizeof(wchar_t)));
    } else {
      ::RegDeleteValueW(hKey, m_strValue);
    }
    ::RegCloseKey(hKey);
  }
  // Comes after the value is restored, as the key has to be there to be opened.
  if (m_bMadeKey) RemoveKey(m_hRoot, m_strKey);
}

}  // namespace snapwick_test
