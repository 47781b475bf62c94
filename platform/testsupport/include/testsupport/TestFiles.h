#pragma once
// Files and folders of a test: whole files read and written, and a folder of the test's own
// that goes with everything in it.

#include <framework/framework.h>

#include <string>

namespace testsupport {

// A file's whole contents (read with every sharing allowed); "<missing>" when it cannot be read.
std::string ReadWholeFile(const CString& strPath);
// Creates or truncates the file and writes the bytes; FALSE unless every byte was written.
BOOL WriteWholeFile(const CString& strPath, const std::string& strBytes);

// A folder of its own under the temporary folder, removed with everything in it.
class TemporaryFolder {
public:
  explicit TemporaryFolder(LPCWSTR lpszTag);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  // The folder, without a trailing backslash.
  const CString& Path() const { return m_strPath; }
  CString operator/(LPCWSTR lpszName) const { return m_strPath + L"\\" + lpszName; }

private:
  CString m_strPath;
};

}  // namespace testsupport
