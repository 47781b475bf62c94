// CDBException and the reading of a driver's diagnostic records.
#include "framework/DBException.h"

#include "framework/Database.h"

// Builds and throws the exception for a failed database operation. A cause found in the table gets
// a fixed text; for others the driver's diagnostic records are read from the statement, or from
// the connection if no statement is given. GetErrorMessage later hands out the collected text.
IMPLEMENT_DYNAMIC(CDBException, CException)

namespace {
struct CauseText {
  RETCODE nCause;
  const wchar_t* pszText;
};
const CauseText kCauseTexts[] = {
    {AFX_SQL_ERROR_NO_CURRENT_RECORD, L"No current record."},
    {AFX_SQL_ERROR_NO_DATA_FOUND, L"Attempt to move past the end of the recordset."},
    {AFX_SQL_ERROR_RECORDSET_READONLY, L"The recordset is read-only."},
    {AFX_SQL_ERROR_ILLEGAL_MODE, L"The recordset is not in a state that allows this operation."},
    {AFX_SQL_ERROR_FIELD_SCHEMA_MISMATCH, L"The recordset's field exchange does not match its field or parameter count."},
    {AFX_SQL_ERROR_DATA_TRUNCATED, L"A text is longer than its column allows."},
    {AFX_SQL_ERROR_NO_ROWS_AFFECTED, L"The record was not changed: it has been changed or deleted meanwhile."},
    {AFX_SQL_ERROR_RECORDSET_NOT_OPEN, L"The recordset or database is not open."},
    {AFX_SQL_ERROR_SQL_NOT_A_TABLE, L"The recordset's SQL does not name one table."},
    {AFX_SQL_ERROR_DATA_SOURCE_NAME, L"The data source name is not valid."},
};

// "[unixODBC][SQLite]no such table" -> origin "[unixODBC][SQLite]", text "no such table".
void SplitOrigin(const CString& strMessage, CString& strOrigin, CString& strText) {
  int n = 0;
  while (n < strMessage.GetLength() && strMessage[n] == L'[') {
    const int nClose = strMessage.Find(L']', n);
    // A bracket that is never closed belongs to the text: "[A][b" gives origin "[A]" and text
    // "[b".
    if (nClose < 0) break;
    n = nClose + 1;
  }
  strOrigin = strMessage.Left(n);
  strText = strMessage.Mid(n);
}

void ReadDiagnostics(SQLSMALLINT nHandleType, SQLHANDLE hHandle, CDBException& e) {
  // Diagnostic records are numbered from 1; the first call that returns no record ends the loop.
  for (SQLSMALLINT nRecord = 1;; ++nRecord) {
    // Five characters of SQLSTATE and the terminator.
    SQLWCHAR szState[6] = {};
    SQLINTEGER nNative = 0;
    SQLWCHAR szMessage[1024] = {};
    SQLSMALLINT nLength = 0;
    const SQLRETURN rc = ::SQLGetDiagRecW(nHandleType, hHandle, nRecord, szState, &nNative, szMessage,
                                          SQL_MAX_MESSAGE_LENGTH < 1024 ? SQL_MAX_MESSAGE_LENGTH : 1024, &nLength);
    // SQL_SUCCESS_WITH_INFO means the message was cut to fit the buffer; the shortened text is
    // still used.
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) break;
    CString strOrigin, strText;
    SplitOrigin(CString(reinterpret_cast<LPCWSTR>(szMessage)), strOrigin, strText);
    if (!e.m_strError.IsEmpty()) e.m_strError += L"\n";
    e.m_strError += strText;
    CString strLine;
    strLine.Format(L"State:%s,Native:%ld,Origin:%s\n", reinterpret_cast<LPCWSTR>(szState), static_cast<long>(nNative),
                   strOrigin);
    e.m_strStateNativeOrigin += strLine;
  }
}
}  // namespace

CDBException::CDBException(RETCODE nRetCode) : m_nRetCode(nRetCode) {}

BOOL CDBException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  // The help context is already zeroed, so the base class gets a null pointer for it.
  if (m_strError.IsEmpty()) return CException::GetErrorMessage(lpszError, nMaxError, nullptr);
  return AfxCopyErrorMessage(m_strError, lpszError, nMaxError);
}

void AfxThrowDBException(RETCODE nRetCode, CDatabase* pdb, HSTMT hstmt) {
  CDBException e(nRetCode);
  for (const CauseText& cause : kCauseTexts) {
    if (cause.nCause == nRetCode) e.m_strError = cause.pszText;
  }
  // A cause from the table skips the driver's records, so m_strStateNativeOrigin stays empty.
  if (e.m_strError.IsEmpty()) {
    // Records must be read before the throw: another call on the handle discards them, and
    // unwinding may free the statement.
    if (hstmt != SQL_NULL_HSTMT) {
      ReadDiagnostics(SQL_HANDLE_STMT, hstmt, e);
    } else if (pdb != nullptr && pdb->m_hdbc != SQL_NULL_HDBC) {
      ReadDiagnostics(SQL_HANDLE_DBC, pdb->m_hdbc, e);
    }
    // Ensures a message even when the driver has no records or neither handle is given.
    if (e.m_strError.IsEmpty()) e.m_strError.Format(L"The data source reported an error (%d).", static_cast<int>(nRetCode));
  }
  // Thrown by value, so handlers catch it by reference, not by pointer.
  throw e;
}
