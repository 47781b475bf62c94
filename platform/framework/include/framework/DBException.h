#pragma once
// CDBException: a failure of the database classes, keeping the driver's message and state so
// that the standard error box (ReportError, through the person seam) shows what went wrong.

#include "framework/Api.h"

#include <sqlext.h>

#include "framework/Exception.h"
#include "framework/String.h"

class CDatabase;

// Causes the database classes find themselves (m_nRetCode); a failure the driver reported
// keeps the ODBC return code of the call instead (SQL_ERROR, SQL_INVALID_HANDLE, ...).
enum : RETCODE {
  AFX_SQL_ERROR = 1000,
  AFX_SQL_ERROR_NO_CURRENT_RECORD,        // Edit or Delete with no row under the cursor
  AFX_SQL_ERROR_NO_DATA_FOUND,            // MoveNext past the end
  AFX_SQL_ERROR_RECORDSET_READONLY,       // a change on a recordset that cannot be updated
  AFX_SQL_ERROR_ILLEGAL_MODE,             // Update without Edit/AddNew, Delete while editing
  AFX_SQL_ERROR_FIELD_SCHEMA_MISMATCH,    // the exchange does not match m_nFields/m_nParams
  AFX_SQL_ERROR_DATA_TRUNCATED,           // a text longer than its exchange allows
  AFX_SQL_ERROR_NO_ROWS_AFFECTED,         // the row was changed or deleted meanwhile
  AFX_SQL_ERROR_RECORDSET_NOT_OPEN,       // an operation on a closed recordset or database
  AFX_SQL_ERROR_SQL_NOT_A_TABLE,          // the recordset's SQL does not name one table
  AFX_SQL_ERROR_DATA_SOURCE_NAME,         // a data source name the connect string cannot carry
};

class FRAMEWORK_API CDBException : public CException {
  DECLARE_DYNAMIC(CDBException)
public:
  explicit CDBException(RETCODE nRetCode = SQL_ERROR);

  // The message for the error box: the driver's messages (origins stripped) or the text of
  // the framework's own cause.
  BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

  RETCODE m_nRetCode;
  // One line per diagnostic record of the driver, without the bracketed origins.
  CString m_strError;
  // One line per record: "State:42S02,Native:1,Origin:[unixODBC][SQLite]".
  CString m_strStateNativeOrigin;
};

// Raises a CDBException for nRetCode. For a driver failure the diagnostic records are read
// from hstmt when given, else from the connection of pdb; for the framework's own causes
// (AFX_SQL_ERROR_...) the message is the framework's text.
[[noreturn]] FRAMEWORK_API void AfxThrowDBException(RETCODE nRetCode, CDatabase* pdb, HSTMT hstmt);
