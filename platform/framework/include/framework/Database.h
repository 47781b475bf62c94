#pragma once
// CDatabase: one ODBC connection (through the wide-character SQL...W calls), its transactions,
// and DataSourceConnect, the connect string of an installed data source with its password.

#include "framework/Api.h"

#include <sqlext.h>

#include "framework/DBException.h"
#include "framework/Object.h"
#include "framework/String.h"

class FRAMEWORK_API CDatabase : public CObject {
  DECLARE_DYNAMIC(CDatabase)
public:
  enum DbOpenOptions : DWORD {
    openExclusive = 0x0001,  // accepted; ODBC has no exclusive connection
    openReadOnly = 0x0002,
    useCursorLib = 0x0004,   // accepted; rows are read whole at open anyway
    noOdbcDialog = 0x0008,   // always so: nobody is asked for a missing attribute
    forceOdbcDialog = 0x0010,
  };

  CDatabase();
  ~CDatabase() override;
  CDatabase(const CDatabase&) = delete;
  CDatabase& operator=(const CDatabase&) = delete;

  // Connects with an ODBC connect string (a leading "ODBC;" is dropped). No dialog is ever
  // shown: a missing or wrong attribute fails. TRUE, or raises CDBException with the driver's
  // message. The string (which carries the password) is not kept.
  virtual BOOL OpenEx(LPCWSTR lpszConnectString, DWORD dwOptions = 0);
  // The same, with the data source given apart: lpszConnect names it itself ("DSN=" in it)
  // or lpszDSN is added as its DSN.
  virtual BOOL Open(LPCWSTR lpszDSN, BOOL bExclusive = FALSE, BOOL bReadOnly = FALSE,
                    LPCWSTR lpszConnect = L"ODBC;", BOOL bUseCursorLib = TRUE);
  // Disconnects; an unfinished transaction is rolled back.
  virtual void Close();

  BOOL IsOpen() const { return m_hdbc != SQL_NULL_HDBC; }
  // FALSE when opened read-only or the data source says it is read-only.
  BOOL CanUpdate() const;
  BOOL CanTransact() const;

  // Changes after BeginTrans are kept by CommitTrans or undone by Rollback. Recordsets opened
  // on this database take part. FALSE when not open, not transactional, or (Begin) already in
  // a transaction, (Commit, Rollback) not in one.
  BOOL BeginTrans();
  BOOL CommitTrans();
  BOOL Rollback();
  BOOL IsInTransaction() const { return m_bInTransaction; }

  HDBC m_hdbc;

private:
  BOOL EndTransaction(SQLSMALLINT nCompletion);

  BOOL m_bReadOnly;
  BOOL m_bUpdatable;
  BOOL m_bTransactions;
  BOOL m_bInTransaction;
};

// The connect string of installed data source lpszDataSource: "ODBC;DSN=<name>;PWD={<password>}",
// the password read from the data source's declaration (where the installation keeps it) and
// brace-quoted, so that no character of it can add or change an attribute. Raises
// CDBException(AFX_SQL_ERROR_DATA_SOURCE_NAME) for a name a connect string cannot carry.
FRAMEWORK_API CString DataSourceConnect(LPCWSTR lpszDataSource);
// value as one brace-quoted attribute value of a connect string ("}" doubled).
FRAMEWORK_API CString AfxQuoteConnectValue(LPCWSTR lpszValue);
