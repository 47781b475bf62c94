#pragma once
// The process's ODBC environment and a statement handle that frees itself; private to the
// database classes.

#include "framework/Database.h"

// The one ODBC 3 environment of the process, made on first use and never freed (drivers may
// still be unloading when the DLL's static destructors run).
SQLHENV FrameworkOdbcEnvironment();

// A statement on a connection, freed with the object. Check raises CDBException with the
// statement's diagnostics when rc is not a success.
class CStatementHandle {
public:
  explicit CStatementHandle(CDatabase* pDatabase);
  ~CStatementHandle();
  CStatementHandle(const CStatementHandle&) = delete;
  CStatementHandle& operator=(const CStatementHandle&) = delete;

  HSTMT Get() const { return m_hstmt; }
  void Check(SQLRETURN rc) const;

private:
  CDatabase* m_pDatabase;
  HSTMT m_hstmt = SQL_NULL_HSTMT;
};

inline bool OdbcSucceeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }
