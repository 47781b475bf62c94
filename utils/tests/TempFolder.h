#pragma once

#include <windows.h>

#include <string>

// A fresh folder under the temporary folder, removed with everything in it at the end.
// Links inside it are removed, never entered.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::wstring& Path() const { return m_path; }
  std::wstring operator/(const std::wstring& name) const { return m_path + L"\\" + name; }

 private:
  std::wstring m_path;
};

void WriteFileBytes(const std::wstring& path, const void* data, size_t size,
                    DWORD attributes = FILE_ATTRIBUTE_NORMAL);
std::string ReadFileBytes(const std::wstring& path);  // empty when it cannot be read
bool PathExists(const std::wstring& path);

// Makes a symbolic link to a folder. Wine's CreateSymbolicLinkW does nothing, so there the
// link is made by the host's ln on the Unix side of the drive. False when neither works.
bool MakeFolderLink(const std::wstring& link, const std::wstring& target);
