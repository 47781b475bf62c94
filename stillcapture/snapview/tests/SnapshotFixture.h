#pragma once
// What the snapshot viewer's tests share: snapshot files made from the driver's layout (u16
// width, u16 height, B G R pixels bottom row first, FF D9) over a known pattern, a working
// folder of the test's own, and the family's registry values set for a test and put back after it.

#include <gtest/gtest.h>
#include <windows.h>

#include <framework/framework.h>

#include "testsupport/TestFiles.h"

#include <string>
#include <vector>

namespace snapwick_test {

// The pattern's colour (0x00RRGGBB) at (x, y), y counted from the top.
DWORD PatternColour(int x, int y);
// An Image.DAT of nWidth x nHeight over the pattern (or one colour when crColour is given,
// 0x00RRGGBB), with the end marker.
std::string SnapshotBytes(int nWidth, int nHeight, DWORD crColour = 0xFFFFFFFF);

using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

// A folder of the test's own with a Resource folder in it, as a working folder has.
class SnapshotFolder {
public:
  explicit SnapshotFolder(LPCWSTR lpszTag) : m_folder(lpszTag) {
    ::CreateDirectoryW(m_folder / L"Resource", nullptr);
  }
  const CString& Path() const { return m_folder.Path(); }
  CString operator/(LPCWSTR lpszName) const { return m_folder / lpszName; }
  CString SnapshotPath() const { return m_folder / L"Resource\\Image.DAT"; }
  BOOL WriteSnapshot(const std::string& strBytes) const { return WriteWholeFile(SnapshotPath(), strBytes); }

private:
  testsupport::TemporaryFolder m_folder;
};

// A REG_SZ value under a key of the family set for the test's lifetime; the value (and keys the
// object made) go back to what they were when it ends. A NULL text deletes the value.
class RegistryText {
public:
  RegistryText(HKEY hRoot, const CString& strKey, LPCWSTR lpszValue, LPCWSTR lpszText);
  ~RegistryText();
  RegistryText(const RegistryText&) = delete;
  RegistryText& operator=(const RegistryText&) = delete;

private:
  HKEY m_hRoot;
  CString m_strKey;
  CString m_strValue;
  BOOL m_bHadValue = FALSE;
  CString m_strOldText;
  BOOL m_bMadeKey = FALSE;
};

// The text of a REG_SZ value, "<missing>" when the key or value is missing.
CString ReadRegistryValue(HKEY hRoot, const CString& strKey, LPCWSTR lpszValue);
BOOL KeyExists(HKEY hRoot, const CString& strKey);
// Removes the key and its values (not its subkeys).
void RemoveKey(HKEY hRoot, const CString& strKey);

inline CString CaptureKey(LPCWSTR lpszFamily) { return CString(L"SYSTEM\\Corvane\\") + lpszFamily + L"\\Capture"; }
inline CString UserKey(LPCWSTR lpszFamily) { return CString(L"SOFTWARE\\Corvane\\") + lpszFamily; }

}  // namespace snapwick_test
