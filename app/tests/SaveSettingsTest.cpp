// The start's save settings from the stored row, and the exit's write back.
#include <gtest/gtest.h>

#include "FileInformation.h"
#include "LensmateFixture.h"
#include "startup/AppDirectory.h"
#include "startup/SaveSettings.h"

namespace {

using larkspire_test::LensmateDatabase;
using larkspire_test::TemporaryFolder;
using Rows = std::vector<std::vector<CString>>;

TEST(AppDirectory, IsTheProgramFolderWithATrailingBackslash) {
  wchar_t module[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, module, MAX_PATH);
  const CString strModule(module);
  const CString strDirectory = GetAppDirectory();
  ASSERT_FALSE(strDirectory.IsEmpty());
  EXPECT_EQ(strDirectory[strDirectory.GetLength() - 1], L'\\');
  // Joining the folder and the module's file name must give the module path again, so the folder
  // is exactly that path up to and including its last backslash.
  EXPECT_EQ(strDirectory + CFileInformation::GetNameFromPath(strModule), strModule);
}

class SaveSettings : public LensmateDatabase {
protected:
  void SetUp() override {
    LensmateDatabase::SetUp();
    m_strDefault = GetAppDirectory() + L"Image\\";
    // Noted before a test can create the folder, so that TearDown removes it only where the test
    // run made it.
    m_bDefaultExisted = ::GetFileAttributesW(m_strDefault) != INVALID_FILE_ATTRIBUTES;
  }
  void TearDown() override {
    // RemoveDirectoryW deletes only an empty directory, so a folder that holds files stays.
    if (!m_bDefaultExisted) ::RemoveDirectoryW(m_strDefault);
    // The folder and type are globals that outlive the fixture; without this reset the next test
    // would start with this one's values.
    g_strSaveDirectory.Empty();
    g_nSaveType = 0;
    LensmateDatabase::TearDown();
  }
  CString m_strDefault;
  BOOL m_bDefaultExisted = FALSE;
};

// Each stored row, the folder and type the start uses, and what the exit writes back.
TEST_F(SaveSettings, StoredRowsGiveTheFolderAndTypeUsedAndWrittenBack) {
  TemporaryFolder existing(L"saved");
  const CString strExisting = existing.Path() + L"\\";
  // Nothing creates this subfolder, so the row names a path that does not exist and the default
  // folder is expected in its place.
  const CString strGone = existing.Path() + L"\\gone\\";
  struct Case {
    const char* pszName;
    bool bRow;
    LPCWSTR lpszType;
    CString strStored;
    LPCWSTR lpszFirstSetting;
    CString strUsed;  // empty: the default folder
    int nTypeUsed;
  };
  // For example, "type 7 is BMP" stores 7 with an existing folder: the start keeps that folder but
  // uses type 0, and the exit writes 0 over the 7. "first setting" stores the same folder with
  // flag 1: the folder is passed over for the default, while type 1 still counts.
  const Case cases[] = {
      {"stored folder used", true, L"1", strExisting, L"0", strExisting, 1},
      {"no trailing backslash", true, L"0", existing.Path(), L"0", strExisting, 0},
      {"first setting", true, L"1", strExisting, L"1", CString(), 1},
      {"empty text", true, L"0", CString(), L"0", CString(), 0},
      {"folder gone", true, L"0", strGone, L"0", CString(), 0},
      {"type 7 is BMP", true, L"7", strExisting, L"0", strExisting, 0},
      {"null type", true, L"NULL", strExisting, L"0", strExisting, 0},
      {"no row", false, L"", CString(), L"", CString(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    EmptyTable(L"SavedConfig");
    if (c.bRow) {
      CString strInsert;
      // The type goes in without quotes, so the text NULL becomes an SQL null; the folder is
      // quoted as a string.
      strInsert.Format(L"INSERT INTO SavedConfig (nSaveType, strSaveDirectory, bFirstSetting) VALUES (%s, '%s', %s)",
                       c.lpszType, c.strStored, c.lpszFirstSetting);
      Execute(strInsert);
    }
    ::RemoveDirectoryW(m_strDefault);

    LoadSaveSettings();
    const CString strUsed = c.strUsed.IsEmpty() ? m_strDefault : c.strUsed;
    EXPECT_EQ(g_strSaveDirectory, strUsed);
    EXPECT_EQ(g_nSaveType, c.nTypeUsed);
    EXPECT_NE(::GetFileAttributesW(strUsed), INVALID_FILE_ATTRIBUTES) << "the folder is created";

    // Without its row the table gets one, so that the folder is there at the next start.
    StoreSaveSettings();
    CString strType;
    strType.Format(L"%d", c.nTypeUsed);
    // Comparing the whole result also proves that there is exactly one row, and that the flag is 0
    // even where it was stored as 1.
    EXPECT_EQ(Query(L"SELECT nSaveType, strSaveDirectory, bFirstSetting FROM SavedConfig"),
              (Rows{{strType, strUsed, L"0"}}));
  }
}

// The folder chosen in a run outlives the exit although the installation left no row.
TEST_F(SaveSettings, AFolderChosenWithoutAStoredRowIsTheNextStartsFolder) {
  TemporaryFolder chosen(L"chosen");
  EmptyTable(L"SavedConfig");
  LoadSaveSettings();
  EXPECT_EQ(g_strSaveDirectory, m_strDefault);
  g_strSaveDirectory = chosen.Path() + L"\\";
  g_nSaveType = 1;
  StoreSaveSettings();
  // Both globals are cleared so that the second load can get the folder and type only from the
  // table.
  g_strSaveDirectory.Empty();
  g_nSaveType = 0;
  LoadSaveSettings();
  EXPECT_EQ(g_strSaveDirectory, chosen.Path() + L"\\");
  EXPECT_EQ(g_nSaveType, 1);
}

TEST_F(SaveSettings, AFolderSetWithoutItsBackslashIsWrittenWithIt) {
  TemporaryFolder folder(L"typed");
  g_strSaveDirectory = folder.Path();
  g_nSaveType = 1;
  StoreSaveSettings();
  EXPECT_EQ(Query(L"SELECT nSaveType, strSaveDirectory, bFirstSetting FROM SavedConfig"),
            (Rows{{L"1", folder.Path() + L"\\", L"0"}}));
}

TEST(SaveFolderText, TrailingBackslashAppendedOnlyWhereMissing) {
  struct Case {
    LPCWSTR lpszIn;
    LPCWSTR lpszOut;
  };
  // Empty text stays empty, since a lone backslash would name the root of the current drive.
  for (const Case& c : {Case{L"", L""}, Case{L"C:\\", L"C:\\"}, Case{L"C:\\a", L"C:\\a\\"},
                        Case{L"C:\\a\\", L"C:\\a\\"}, Case{L"\\\\server\\share", L"\\\\server\\share\\"}}) {
    EXPECT_EQ(WithTrailingBackslash(c.lpszIn), CString(c.lpszOut));
  }
}

}  // namespace
