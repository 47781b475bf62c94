/*
 * Checks that the Lensmate data source opens through the wide ODBC calls, that its settings row
 * reads back, and that non-ASCII text survives an insert and a select. Handles are made in the
 * order environment, connection, statement and freed in reverse. Each query gets a statement of
 * its own.
 */
#include <windows.h>
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The data-source password is kept with the data source's declaration, not in a program.
std::wstring DataSourcePassword(const wchar_t* dsn) {
  wchar_t buffer[128] = {};
  SQLGetPrivateProfileStringW(dsn, L"Password", L"", buffer, 128, L"ODBC.INI");
  return buffer;
}

TEST(Odbc, LensmateOpensWithWideCallsAndItsSettingsRowsAreRead) {
  std::wstring password = DataSourcePassword(L"Lensmate");
  // Does not end the test, so the connection attempt below still shows what the driver says.
  EXPECT_FALSE(password.empty()) << "the installation declares a password";

  SQLHENV env = SQL_NULL_HENV;
  ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)));
  // The version must be set before a connection can be allocated on the environment.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLHDBC dbc = SQL_NULL_HDBC;
  ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc)));
  std::wstring connect = L"DSN=Lensmate;PWD=" + password + L";";
  SQLWCHAR out[512];
  SQLSMALLINT outLen = 0;
  // No prompting and no parent window: missing details make the call fail instead of opening a
  // dialog that would hang the run.
  SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, reinterpret_cast<SQLWCHAR*>(connect.data()), SQL_NTS,
                                   out, 512, &outLen, SQL_DRIVER_NOPROMPT);
  ASSERT_TRUE(SQL_SUCCEEDED(rc)) << "connect failed";

  SQLHSTMT stmt = SQL_NULL_HSTMT;
  ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)));
  std::wstring query = L"SELECT [cPrimary], [cExtend] FROM [ToolsConfig]";
  ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirectW(stmt, reinterpret_cast<SQLWCHAR*>(query.data()), SQL_NTS)));
  ASSERT_TRUE(SQL_SUCCEEDED(SQLFetch(stmt)));
  // Start values that differ from the expected ones, so a column that was not read fails the
  // checks.
  SQLINTEGER primary = -1, extend = -1;
  SQLLEN ind = 0;
  SQLGetData(stmt, 1, SQL_C_SLONG, &primary, 0, &ind);
  SQLGetData(stmt, 2, SQL_C_SLONG, &extend, 0, &ind);
  EXPECT_EQ(primary, 255);
  EXPECT_EQ(extend, 65280);
  // A second fetch that finds nothing proves that there was just one row.
  EXPECT_EQ(SQLFetch(stmt), SQL_NO_DATA) << "ToolsConfig holds one row";
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);

  // A wide text round trip: a magnification label with non-ASCII text.
  ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)));
  std::wstring insert = L"INSERT INTO [CalibConfig] ([strScaleName], [dPerPixX], [dPerPixY]) VALUES (?, 1.5, 2.5)";
  std::wstring label = L"10\u00d7 \u7269\u955c";
  // ODBC wants this length in bytes: six characters of two bytes each give 12.
  SQLLEN labelLen = static_cast<SQLLEN>(label.size() * sizeof(wchar_t));
  // Binds addresses, not values: `label` and `labelLen` are read at execution and must stay alive
  // and unchanged until then.
  SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 255, 0, label.data(), 0, &labelLen);
  ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirectW(stmt, reinterpret_cast<SQLWCHAR*>(insert.data()), SQL_NTS)));
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)));
  // The row is found by its number, not by the text under test. 1.5 is exact in binary, so
  // comparing for equality works.
  std::wstring select = L"SELECT [strScaleName], [dPerPixY] FROM [CalibConfig] WHERE [dPerPixX] = 1.5";
  ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirectW(stmt, reinterpret_cast<SQLWCHAR*>(select.data()), SQL_NTS)));
  ASSERT_TRUE(SQL_SUCCEEDED(SQLFetch(stmt)));
  SQLWCHAR text[64] = {};
  double y = 0;
  // The buffer size is in bytes too, and leaves room for the terminator that the comparison below
  // relies on.
  SQLGetData(stmt, 1, SQL_C_WCHAR, text, sizeof text, &ind);
  SQLGetData(stmt, 2, SQL_C_DOUBLE, &y, 0, &ind);
  EXPECT_EQ(std::wstring(reinterpret_cast<wchar_t*>(text)), label);
  EXPECT_DOUBLE_EQ(y, 2.5);
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)));
  // Removes the inserted row, so that the next run's select does not meet it.
  std::wstring cleanup = L"DELETE FROM [CalibConfig] WHERE [dPerPixX] = 1.5";
  SQLExecDirectW(stmt, reinterpret_cast<SQLWCHAR*>(cleanup.data()), SQL_NTS);
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);

  // A connection must be closed before its handle can be freed, and the environment goes last.
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
}

}  // namespace
