// CDatabase over the ODBC wide-character calls, and the connect strings of installed data sources.
#include "framework/Database.h"

#include <odbcinst.h>

#include <mutex>
#include <vector>

#include "OdbcHandles.h"

// Opens and closes ODBC connections, runs transactions on them and builds connect strings from
// stored passwords. One environment handle, made on first use, serves the whole process; CDatabase
// holds a connection under it and CStatementHandle a statement under that connection, so the
// database must be open first. Open assembles a connect string and hands it to OpenEx, which
// connects and then asks the driver what it can do. CanUpdate, CanTransact and BeginTrans answer
// from the flags stored there.
IMPLEMENT_DYNAMIC(CDatabase, CObject)

namespace {
// Overwrites a text that held a password before its memory goes back to the heap.
void WipeString(CString& s) {
  // SecureZeroMemory is used because a compiler may drop a plain memset on memory that is not read
  // again.
  if (!s.IsEmpty()) ::SecureZeroMemory(s.GetBuffer(), static_cast<SIZE_T>(s.GetLength()) * sizeof(wchar_t));
  s.ReleaseBuffer(0);
}

// Only the connect string is raised to upper case, so lpszName must be given in upper case.
BOOL HasAttribute(const CString& strConnect, LPCWSTR lpszName) {
  CString upper(strConnect);
  upper.MakeUpper();
  return upper.Find(lpszName) >= 0;
}
}  // namespace

// The attempt is made once per process. If it fails, henv stays null and each later OpenEx throws,
// because call_once counts the early return as done.
SQLHENV FrameworkOdbcEnvironment() {
  static SQLHENV henv = SQL_NULL_HENV;
  static std::once_flag once;
  std::call_once(once, [] {
    SQLHENV h = SQL_NULL_HENV;
    if (!OdbcSucceeded(::SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h))) return;
    ::SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    henv = h;
  });
  return henv;
}

CStatementHandle::CStatementHandle(CDatabase* pDatabase) : m_pDatabase(pDatabase) {
  if (pDatabase == nullptr || !pDatabase->IsOpen()) AfxThrowDBException(AFX_SQL_ERROR_RECORDSET_NOT_OPEN, nullptr, SQL_NULL_HSTMT);
  const SQLRETURN rc = ::SQLAllocHandle(SQL_HANDLE_STMT, pDatabase->m_hdbc, &m_hstmt);
  if (!OdbcSucceeded(rc)) {
    m_hstmt = SQL_NULL_HSTMT;
    AfxThrowDBException(rc, pDatabase, SQL_NULL_HSTMT);
  }
}

// Must run before the database closes, since SQLDisconnect frees the statements of its connection
// itself.
CStatementHandle::~CStatementHandle() {
  if (m_hstmt != SQL_NULL_HSTMT) ::SQLFreeHandle(SQL_HANDLE_STMT, m_hstmt);
}

void CStatementHandle::Check(SQLRETURN rc) const {
  if (!OdbcSucceeded(rc)) AfxThrowDBException(rc, m_pDatabase, m_hstmt);
}

CDatabase::CDatabase()
    : m_hdbc(SQL_NULL_HDBC), m_bReadOnly(FALSE), m_bUpdatable(FALSE), m_bTransactions(FALSE), m_bInTransaction(FALSE) {}

CDatabase::~CDatabase() { Close(); }

BOOL CDatabase::Open(LPCWSTR lpszDSN, BOOL bExclusive, BOOL bReadOnly, LPCWSTR lpszConnect, BOOL bUseCursorLib) {
  CString strConnect(lpszConnect != nullptr ? lpszConnect : L"ODBC;");
  // A DSN already in the connect string wins over lpszDSN. With "Sales" and no connect string the
  // result is "ODBC;DSN=Sales"; with "ODBC;UID=me" it is "ODBC;UID=me;DSN=Sales", the missing
  // semicolon being added first.
  if (lpszDSN != nullptr && *lpszDSN != 0 && !HasAttribute(strConnect, L"DSN=")) {
    if (!strConnect.IsEmpty() && strConnect[strConnect.GetLength() - 1] != L';') strConnect += L";";
    strConnect += L"DSN=";
    strConnect += lpszDSN;
  }
  DWORD dwOptions = noOdbcDialog;
  if (bExclusive) dwOptions |= openExclusive;
  if (bReadOnly) dwOptions |= openReadOnly;
  if (bUseCursorLib) dwOptions |= useCursorLib;
  try {
    const BOOL bOpened = OpenEx(strConnect, dwOptions);
    WipeString(strConnect);
    return bOpened;
  } catch (CDBException&) {
    WipeString(strConnect);
    throw;
  }
}

// Drops any current connection before trying the new one, so a failed call leaves the object
// closed. Failure is reported by CDBException; the return value is TRUE whenever the call returns.
BOOL CDatabase::OpenEx(LPCWSTR lpszConnectString, DWORD dwOptions) {
  Close();
  CString strConnect(lpszConnectString != nullptr ? lpszConnectString : L"");
  if (strConnect.Left(5).CompareNoCase(L"ODBC;") == 0) strConnect.Delete(0, 5);

  const SQLHENV henv = FrameworkOdbcEnvironment();
  if (henv == SQL_NULL_HENV) AfxThrowDBException(SQL_ERROR, nullptr, SQL_NULL_HSTMT);
  SQLRETURN rc = ::SQLAllocHandle(SQL_HANDLE_DBC, henv, &m_hdbc);
  if (!OdbcSucceeded(rc)) {
    m_hdbc = SQL_NULL_HDBC;
    AfxThrowDBException(rc, nullptr, SQL_NULL_HSTMT);
  }
  if (dwOptions & openReadOnly) {
    ::SQLSetConnectAttrW(m_hdbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
  }
  // The completed connect string is not asked for: it would hold the password once more.
  std::vector<SQLWCHAR> connect(strConnect.GetString(), strConnect.GetString() + strConnect.GetLength() + 1);
  // With SQL_DRIVER_NOPROMPT a connect string that lacks something fails here instead of raising a
  // driver dialog.
  rc = ::SQLDriverConnectW(m_hdbc, nullptr, connect.data(), static_cast<SQLSMALLINT>(strConnect.GetLength()), nullptr, 0,
                           nullptr, SQL_DRIVER_NOPROMPT);
  ::SecureZeroMemory(connect.data(), connect.size() * sizeof(SQLWCHAR));
  WipeString(strConnect);
  if (!OdbcSucceeded(rc)) {
    try {
      // Thrown while the connection handle still exists, because ODBC keeps the error details on
      // it. The handler then frees and clears the handle, so that a later Close does not touch it
      // again.
      AfxThrowDBException(rc, this, SQL_NULL_HSTMT);
    } catch (CDBException&) {
      ::SQLFreeHandle(SQL_HANDLE_DBC, m_hdbc);
      m_hdbc = SQL_NULL_HDBC;
      throw;
    }
  }

  m_bReadOnly = (dwOptions & openReadOnly) != 0;
  SQLWCHAR szReadOnly[8] = {};
  SQLSMALLINT nLength = 0;
  // Updatable unless the driver clearly answers Y; a driver that cannot answer counts as
  // updatable.
  m_bUpdatable = TRUE;
  if (OdbcSucceeded(::SQLGetInfoW(m_hdbc, SQL_DATA_SOURCE_READ_ONLY, szReadOnly, sizeof(szReadOnly), &nLength)) &&
      szReadOnly[0] == L'Y') {
    m_bUpdatable = FALSE;
  }
  SQLUSMALLINT nTxn = SQL_TC_NONE;
  m_bTransactions = OdbcSucceeded(::SQLGetInfoW(m_hdbc, SQL_TXN_CAPABLE, &nTxn, sizeof(nTxn), nullptr)) && nTxn != SQL_TC_NONE;
  m_bInTransaction = FALSE;
  return TRUE;
}

void CDatabase::Close() {
  if (m_hdbc == SQL_NULL_HDBC) return;
  // Has to come before SQLDisconnect, which refuses a connection with a transaction still open.
  if (m_bInTransaction) Rollback();
  ::SQLDisconnect(m_hdbc);
  ::SQLFreeHandle(SQL_HANDLE_DBC, m_hdbc);
  m_hdbc = SQL_NULL_HDBC;
  m_bInTransaction = FALSE;
}

BOOL CDatabase::CanUpdate() const { return IsOpen() && !m_bReadOnly && m_bUpdatable; }

BOOL CDatabase::CanTransact() const { return IsOpen() && m_bTransactions; }

// Transactions do not nest: a second call before CommitTrans or Rollback returns FALSE and changes
// nothing. Switching autocommit off is what starts the transaction.
BOOL CDatabase::BeginTrans() {
  if (!CanTransact() || m_bInTransaction) return FALSE;
  const SQLRETURN rc = ::SQLSetConnectAttrW(m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
  if (!OdbcSucceeded(rc)) return FALSE;
  m_bInTransaction = TRUE;
  return TRUE;
}

BOOL CDatabase::CommitTrans() { return EndTransaction(SQL_COMMIT); }

BOOL CDatabase::Rollback() { return EndTransaction(SQL_ROLLBACK); }

BOOL CDatabase::EndTransaction(SQLSMALLINT nCompletion) {
  if (!IsOpen() || !m_bInTransaction) return FALSE;
  const SQLRETURN rc = ::SQLEndTran(SQL_HANDLE_DBC, m_hdbc, nCompletion);
  // Autocommit comes back either way, so that no later change waits for an end that
  // nobody will ask for; a failed commit has left the changes unapplied.
  ::SQLSetConnectAttrW(m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  m_bInTransaction = FALSE;
  // Reports the commit or rollback itself; the outcome of restoring autocommit is not part of the
  // answer.
  return OdbcSucceeded(rc);
}

// Braces let a value hold semicolons, and a closing brace inside is doubled: a}b becomes {a}}b}. A
// null or empty value gives {}.
CString AfxQuoteConnectValue(LPCWSTR lpszValue) {
  CString quoted(L"{");
  for (LPCWSTR p = lpszValue; p != nullptr && *p != 0; ++p) {
    quoted += *p;
    if (*p == L'}') quoted += L'}';
  }
  quoted += L"}";
  return quoted;
}

CString DataSourceConnect(LPCWSTR lpszDataSource) {
  const CString strName(lpszDataSource != nullptr ? lpszDataSource : L"");
  // A data source name is one registry key and one attribute value: none of the characters
  // that would end or nest them.
  if (strName.IsEmpty() || strName.GetLength() > SQL_MAX_DSN_LENGTH || strName.FindOneOf(L"[]{}(),;?*=!@\\") >= 0) {
    AfxThrowDBException(AFX_SQL_ERROR_DATA_SOURCE_NAME, nullptr, SQL_NULL_HSTMT);
  }
  std::vector<wchar_t> password(1024, 0);
  const int nLength = ::SQLGetPrivateProfileStringW(strName, L"Password", L"", password.data(),
                                                    static_cast<int>(password.size()), L"ODBC.INI");
  CString strPassword(password.data(), nLength > 0 ? nLength : 0);
  ::SecureZeroMemory(password.data(), password.size() * sizeof(wchar_t));
  // For the source "Sales" with the password a;b this is "ODBC;DSN=Sales;PWD={a;b}". Without a
  // stored password the value is {}.
  CString strConnect = L"ODBC;DSN=" + strName + L";PWD=" + AfxQuoteConnectValue(strPassword);
  WipeString(strPassword);
  return strConnect;
}
