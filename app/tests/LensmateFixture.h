#pragma once
// Each test's own settings database behind the data source "Lensmate": a fresh SQLite file
// with the installation's tables, declared in the odbc.ini that this test suite runs with
// (ODBCINI, one per suite), and a connection of the test's own to read and change it with
// plain SQL. Nobody sits at the screen: a question the test does not expect fails it at once.

#include <gtest/gtest.h>
#include <windows.h>

#include <framework/framework.h>

#include "capture/CapturePipe.h"
#include "testsupport/AbsentPerson.h"
#include "testsupport/TestFiles.h"

#include <string>
#include <vector>

namespace larkspire_test {

// A path of this process (a Windows path) as the Unix side names it, and back.
std::string UnixPathOf(const CString& strWindowsPath);
CString WindowsPathOf(const std::string& strUnixPath);

using testsupport::ReadWholeFile;
using testsupport::TemporaryFolder;
using testsupport::WriteWholeFile;

// What the capture relay does: wait briefly for the pipe, connect, close at once.
bool ConnectOnce(DWORD nWaitMilliseconds = 2000);
// Waits at most five seconds for the pipe's thread to serve.
bool WaitUntilServing(const CCapturePipe& pipe);

class LensmateDatabase : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Runs a statement on the test's own connection.
  void Execute(const CString& strSQL);
  // Every row of a query, each column as text ("<null>" for NULL).
  std::vector<std::vector<CString>> Query(const CString& strSQL);
  // The database as created by the installation, without any row.
  void EmptyTable(LPCWSTR lpszTable) { Execute(CString(L"DELETE FROM ") + lpszTable); }
  // The suite's odbc.ini (a Windows path), where the test declares its data sources.
  CString IniPath() const { return WindowsPathOf(m_strIni); }

private:
  // A settings failure is a box of the database's: unless the test expects it (a recorder of
  // its own, or a dialog driver), it fails the test at once instead of waiting for a person.
  testsupport::AbsentPerson m_absentPerson;
  CString m_strDatabase;  // Windows path of the test's file
  std::string m_strIni;   // Unix path of the suite's odbc.ini
  CDatabase m_db;
};

}  // namespace larkspire_test
