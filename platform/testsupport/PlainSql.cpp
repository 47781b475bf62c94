// Statements and queries through ODBC directly, without the framework's recordsets.
#include "testsupport/PlainSql.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

namespace {

// A statement handle freed on every way out.
class Statement {
public:
  // A failed allocation leaves the null handle, which Run reports as SQL_ERROR, so callers need
  // one check for both failures.
  explicit Statement(CDatabase& db) {
    if (!SQL_SUCCEEDED(::SQLAllocHandle(SQL_HANDLE_STMT, db.m_hdbc, &m_hstmt))) m_hstmt = SQL_NULL_HSTMT;
  }
  ~Statement() {
    if (m_hstmt != SQL_NULL_HSTMT) ::SQLFreeHandle(SQL_HANDLE_STMT, m_hstmt);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  HSTMT Handle() const { return m_hstmt; }
  SQLRETURN Run(const CString& strSQL) {
    if (m_hstmt == SQL_NULL_HSTMT) return SQL_ERROR;
    // SQLExecDirectW takes a non-const pointer, so it gets a copy of the text.
    std::wstring sql(strSQL.GetString());
    return ::SQLExecDirectW(m_hstmt, sql.data(), SQL_NTS);
  }

private:
  HSTMT m_hstmt = SQL_NULL_HSTMT;
};

std::string Narrow(const CString& str) { return AfxWideToNarrow(str, str.GetLength()); }

// One column of the current row, read in pieces until the driver has given all of it.
CString ColumnText(HSTMT hstmt, SQLUSMALLINT nColumn) {
  CString text;
  for (;;) {
    // A piece holds 255 characters and a terminator: a value of 600 characters arrives as 255, 255
    // and 90, the last with SQL_SUCCESS.
    SQLWCHAR piece[256] = {};
    SQLLEN nLength = 0;
    const SQLRETURN rc = ::SQLGetData(hstmt, nColumn, SQL_C_WCHAR, piece, sizeof(piece), &nLength);
    if (rc == SQL_NO_DATA) break;
    if (!SQL_SUCCEEDED(rc)) {
      // The failure is recorded without ending the test, and the text gathered so far is returned.
      ADD_FAILURE() << "column " << nColumn << " cannot be read";
      break;
    }
    // The marker tells a null from an empty text.
    if (nLength == SQL_NULL_DATA) return CString(L"<null>");
    text += reinterpret_cast<LPCWSTR>(piece);
    if (rc == SQL_SUCCESS) break;  // SQL_SUCCESS_WITH_INFO: more of it follows
  }
  return text;
}

}  // namespace

bool ExecuteSql(CDatabase& db, const CString& strSQL) {
  Statement statement(db);
  const SQLRETURN rc = statement.Run(strSQL);
  // SQL_NO_DATA is what an update or delete that touched no rows returns, so it counts as done.
  const bool bDone = SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
  EXPECT_TRUE(bDone) << "statement failed: " << Narrow(strSQL);
  return bDone;
}

std::vector<std::vector<CString>> QuerySqlRows(CDatabase& db, const CString& strSQL) {
  std::vector<std::vector<CString>> rows;
  Statement statement(db);
  // An empty result alone does not tell a failed query from one without rows; the recorded test
  // failure does.
  if (!SQL_SUCCEEDED(statement.Run(strSQL))) {
    ADD_FAILURE() << "query failed: " << Narrow(strSQL);
    return rows;
  }
  SQLSMALLINT nColumns = 0;
  ::SQLNumResultCols(statement.Handle(), &nColumns);
  while (SQL_SUCCEEDED(::SQLFetch(statement.Handle()))) {
    std::vector<CString> row;
    // ODBC numbers result columns from 1, and reading them in rising order suits drivers that
    // allow SQLGetData in no other.
    for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(nColumns); ++c) row.push_back(ColumnText(statement.Handle(), c));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace testsupport
