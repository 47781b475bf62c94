#include "startup/SaveSettings.h"

#include "FileInformation.h"
#include "startup/AppDirectory.h"

// Made before the application object (which reads them at start and writes them at exit) and
// freed after it.
__attribute__((init_priority(1000))) CString g_strSaveDirectory;
int g_nSaveType = 0;  // constant-initialised, before any constructor runs

CString WithTrailingBackslash(const CString& strFolder) {
  if (strFolder.IsEmpty() || strFolder[strFolder.GetLength() - 1] == L'\\') return strFolder;
  return strFolder + L"\\";
}

int ValidSaveType(long nSaveType) { return nSaveType == 0 || nSaveType == 1 ? static_cast<int>(nSaveType) : 0; }

namespace {

BOOL IsExistingFolder(const CString& strPath) {
  const DWORD nAttributes = ::GetFileAttributesW(strPath);
  return nAttributes != INVALID_FILE_ATTRIBUTES && (nAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

CString ChooseSaveDirectory(const S_SavedSettings& stored, const CString& strAppDirectory) {
  if (!stored.strSaveDirectory.IsEmpty() && stored.bFirstSetting == 0 && IsExistingFolder(stored.strSaveDirectory)) {
    // Capture names are appended to the folder: without its backslash every still would
    // land beside the folder under one name.
    return WithTrailingBackslash(stored.strSaveDirectory);
  }
  return strAppDirectory + L"Image\\";
}

void LoadSaveSettings() {
  const S_SavedSettings stored = ReadSavedSettings();
  g_nSaveType = ValidSaveType(stored.nSaveType);
  g_strSaveDirectory = ChooseSaveDirectory(stored, GetAppDirectory());
  CFileInformation::CreateDirectories(g_strSaveDirectory);
}

void StoreSaveSettings() { WriteSavedSettings(WithTrailingBackslash(g_strSaveDirectory), ValidSaveType(g_nSaveType)); }
