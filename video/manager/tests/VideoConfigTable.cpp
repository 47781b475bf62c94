// Table VideoManager through a connection of its own, with plain SQL: the test's oracle.
#include "video/manager/tests/VideoConfigTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

CString Quoted(const CString& text) {
  CString quoted(text);
  quoted.Replace(L"'", L"''");
  return L"'" + quoted + L"'";
}

}  // namespace

VideoConfigTable::VideoConfigTable() {
  m_db.OpenEx(DataSourceConnect(L"VideoConfig"));
  m_saved = Rows();
}

VideoConfigTable::~VideoConfigTable() {
  if (m_bTrigger) Execute(L"DROP TRIGGER IF EXISTS feedwright_test_refusal");
  if (m_bHidden) Execute(L"ALTER TABLE VideoManagerAside RENAME TO VideoManager");
  SetRows(m_saved);
}

bool VideoConfigTable::Execute(const CString& sql) {
  HSTMT hstmt = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(::SQLAllocHandle(SQL_HANDLE_STMT, m_db.m_hdbc, &hstmt))) return false;
  std::wstring text(sql.GetString());
  const SQLRETURN rc = ::SQLExecDirectW(hstmt, text.data(), SQL_NTS);
  ::SQLFreeHandle(SQL_HANDLE_STMT, hstmt);
  // A DELETE of no rows answers SQL_NO_DATA.
  const bool ok = SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
  EXPECT_TRUE(ok) << "statement failed";
  return ok;
}

void VideoConfigTable::SetRows(const std::vector<CString>& names) {
  Execute(L"DELETE FROM VideoManager");
  for (const CString& name : names) Execute(L"INSERT INTO VideoManager (strVideoName) VALUES (" + Quoted(name) + L")");
}

std::vector<CString> VideoConfigTable::Rows() {
  std::vector<CString> rows;
  HSTMT hstmt = SQL_NULL_HSTMT;
  ::SQLAllocHandle(SQL_HANDLE_STMT, m_db.m_hdbc, &hstmt);
  std::wstring sql(L"SELECT strVideoName FROM VideoManager ORDER BY nID");
  if (SQL_SUCCEEDED(::SQLExecDirectW(hstmt, sql.data(), SQL_NTS))) {
    while (SQL_SUCCEEDED(::SQLFetch(hstmt))) {
      SQLWCHAR text[300] = {};
      SQLLEN nLength = 0;
      ::SQLGetData(hstmt, 1, SQL_C_WCHAR, text, sizeof(text), &nLength);
      rows.emplace_back(nLength == SQL_NULL_DATA ? L"<null>" : reinterpret_cast<LPCWSTR>(text));
    }
  } else {
    ADD_FAILURE() << "table VideoManager cannot be read";
  }
  ::SQLFreeHandle(SQL_HANDLE_STMT, hstmt);
  return rows;
}

void VideoConfigTable::Hide() {
  m_bHidden = Execute(L"ALTER TABLE VideoManager RENAME TO VideoManagerAside");
}

void VideoConfigTable::RefuseInsertOf(const CString& name) {
  m_bTrigger = Execute(L"CREATE TRIGGER feedwright_test_refusal BEFORE INSERT ON VideoManager WHEN NEW.strVideoName = " +
                       Quoted(name) + L" BEGIN SELECT RAISE(ABORT, 'disc full'); END");
}
