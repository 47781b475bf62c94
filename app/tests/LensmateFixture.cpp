/*
 * Gives each test a freshly created SQLite settings file and rewrites the suite's odbc.ini so that
 * both data sources point into the same folder. SetUp reads the environment, converts paths,
 * writes the ini, and then opens its connection and creates the tables; the path helpers it relies
 * on report failure as an empty string. TearDown undoes only the database file, so the ini and the
 * copied video settings stay for the next test to overwrite. The pipe helpers at the end stand
 * apart from the database.
 */
#include "LensmateFixture.h"

#include <stdio.h>

#include "FileInformation.h"
#include "testsupport/PlainSql.h"


namespace larkspire_test {

std::string UnixPathOf(const CString& strWindowsPath) {
  using UnixName = char*(__cdecl*)(LPCWSTR);
  // Looked up at run time because this export exists only in Wine's kernel32; elsewhere the lookup
  // gives null and the result is an empty path.
  auto toUnix = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (toUnix == nullptr) return std::string();
  char* unix = toUnix(strWindowsPath);
  if (unix == nullptr) return std::string();
  // Copied before the free: Wine allocates the name on the process heap and leaves its release to
  // the caller.
  std::string path(unix);
  ::HeapFree(::GetProcessHeap(), 0, unix);
  return path;
}

CString WindowsPathOf(const std::string& strUnixPath) {
  using DosName = WCHAR*(__cdecl*)(LPCSTR);
  auto toDos = reinterpret_cast<DosName>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
  if (toDos == nullptr) return CString();
  WCHAR* dos = toDos(strUnixPath.c_str());
  if (dos == nullptr) return CString();
  CString path(dos);
  ::HeapFree(::GetProcessHeap(), 0, dos);
  return path;
}

namespace {

std::string EnvironmentValue(const char* pszName) {
  char value[2048] = {};
  const DWORD nLength = ::GetEnvironmentVariableA(pszName, value, sizeof(value));
  // On success the length excludes the terminator, but for a short buffer it is the size needed:
  // 2047 characters are accepted, while 2048 report 2049 and give an empty string, just like an
  // unset variable.
  return nLength > 0 && nLength < sizeof(value) ? std::string(value, nLength) : std::string();
}

}  // namespace

void LensmateDatabase::SetUp() {
  // Only an odbc.ini of the suite's own may be rewritten: the installation's declares the
  // program's real settings.
  m_strIni = EnvironmentValue("ODBCINI");
  // Checked before the comparison, since two unset variables would compare equal.
  ASSERT_FALSE(m_strIni.empty());
  ASSERT_EQ(m_strIni, EnvironmentValue("LARKSPIRE_SUITE_ODBCINI"))
      << "run the suite through ctest, which gives it an odbc.ini of its own";
  // The test's own file, beside the suite's declaration; the installation's tables and rows.
  const CString strIniFolder = WindowsPathOf(m_strIni.substr(0, m_strIni.rfind('/')));
  ASSERT_FALSE(strIniFolder.IsEmpty());
  CFileInformation::CreateDirectories(strIniFolder);
  m_strDatabase = strIniFolder + L"\\Lensmate.db";
  ::DeleteFileW(m_strDatabase);
  const std::string strUnixDatabase = UnixPathOf(m_strDatabase);
  // The video settings stay the installation's, copied for the test (the program's libraries
  // read them as it starts).
  const CString strInstalledVideo = WindowsPathOf(EnvironmentValue("ODBCSYSINI") + "/VideoConfig.db");
  const CString strVideo = strIniFolder + L"\\VideoConfig.db";
  ::CopyFileW(strInstalledVideo, strVideo, FALSE);
  const std::string strIni = "[Lensmate]\nDriver=SQLite3\nDatabase=" + strUnixDatabase +
                             "\nTimeout=5000\n\n[VideoConfig]\nDriver=SQLite3\nDatabase=" + UnixPathOf(strVideo) +
                             "\nTimeout=5000\n";
  ASSERT_TRUE(WriteWholeFile(WindowsPathOf(m_strIni), strIni)) << "cannot write " << m_strIni;
  // Names the driver and file directly, so the test's own connection does not depend on the ini
  // entry just written.
  m_db.OpenEx(CString(L"ODBC;DRIVER={SQLite3};Database=") + CString(strUnixDatabase.c_str()) + L";");
  // CalibConfig alone starts without a row; the other four tables get one each, with nID 1.
  for (LPCWSTR lpszStatement : {
           L"CREATE TABLE CalibConfig (nID INTEGER PRIMARY KEY AUTOINCREMENT, strScaleName VARCHAR(255), dPerPixX "
           L"DOUBLE, dPerPixY DOUBLE)",
           L"CREATE TABLE ImageDocConfig (nID INTEGER PRIMARY KEY AUTOINCREMENT, nUnit INTEGER)",
           L"CREATE TABLE SavedConfig (nID INTEGER PRIMARY KEY AUTOINCREMENT, nSaveType INTEGER, strSaveDirectory "
           L"VARCHAR(255), bFirstSetting INTEGER)",
           L"CREATE TABLE ToolsConfig (nID INTEGER PRIMARY KEY AUTOINCREMENT, cPrimary INTEGER, cExtend INTEGER)",
           L"CREATE TABLE VideoDocConfig (nID INTEGER PRIMARY KEY AUTOINCREMENT, nUnit INTEGER, strScaleName "
           L"VARCHAR(255))",
           L"INSERT INTO ImageDocConfig (nUnit) VALUES (0)",
           L"INSERT INTO SavedConfig (nSaveType, strSaveDirectory, bFirstSetting) VALUES (0, '', 1)",
           L"INSERT INTO ToolsConfig (cPrimary, cExtend) VALUES (255, 65280)",
           L"INSERT INTO VideoDocConfig (nUnit, strScaleName) VALUES (0, '')",
       }) {
    Execute(lpszStatement);
  }
}

void LensmateDatabase::TearDown() {
  // GoogleTest calls TearDown even after a failed assertion in SetUp, so the connection may never
  // have been opened here.
  m_db.Close();
  ::DeleteFileW(m_strDatabase);
}

// A failed ASSERT returns from this function only: the failure is recorded, but the caller carries
// on with its next statement.
void LensmateDatabase::Execute(const CString& strSQL) { ASSERT_TRUE(testsupport::ExecuteSql(m_db, strSQL)); }

std::vector<std::vector<CString>> LensmateDatabase::Query(const CString& strSQL) {
  return testsupport::QuerySqlRows(m_db, strSQL);
}

bool ConnectOnce(DWORD nWaitMilliseconds) {
  // Returns at once when no instance of the pipe exists; the timeout covers only instances that
  // are all busy.
  if (!::WaitNamedPipeW(kCapturePipeName, nWaitMilliseconds)) return false;
  HANDLE hPipe = ::CreateFileW(kCapturePipeName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // Another client can take the instance between the wait and the open.
  if (hPipe == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(hPipe);
  return true;
}

bool WaitUntilServing(const CCapturePipe& pipe) {
  for (int i = 0; i < 500 && !pipe.IsServing(); ++i) ::Sleep(10);
  // Asked once more after the 500 sleeps of 10 ms, so a pipe that starts during the last one still
  // counts.
  return pipe.IsServing();
}

}  // namespace larkspire_test
