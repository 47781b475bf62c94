#pragma once
// CManagerConfig: the recordset of table VideoManager of the data source "VideoConfig", the
// full module names of the enabled back ends; and the one read and the one write of the table.

#include <framework/framework.h>

class CManagerConfig : public CRecordset {
  DECLARE_DYNAMIC(CManagerConfig)
public:
  explicit CManagerConfig(CDatabase* pDatabase = nullptr);

  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  long m_nID;
  CString m_strVideoName;
};

// The strVideoName of every row, in the recordset's order. Raises CDBException when the data
// source or its table cannot be read.
void ReadEnabledNames(CStringArray& names);

// Replaces every row by one row per name, in one transaction: on any failure the table keeps
// the rows it had, and the CDBException is raised.
void WriteEnabledNames(const CStringArray& names);
