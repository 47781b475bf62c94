#pragma once
// CRecordset: the rows of one table over a CDatabase, exchanged with the members a derived
// class lists in DoFieldExchange. The rows (with each row's SQLite rowid) are read whole at
// Open, so the statement is finished before any change; Edit/Update and Delete go to the row
// by its rowid, AddNew/Update inserts only the columns that were set (the table gives the
// others, its key among them). The filter takes its values as bound parameters ("?").
//
// A derived class: sets m_nFields, m_nParams and m_nDefaultType in its constructor, returns
// its connect string (usually DataSourceConnect) and its table ("[Table]") from
// GetDefaultConnect and GetDefaultSQL, and lists its members in DoFieldExchange.

#include <vector>

#include "framework/Database.h"
#include "framework/FieldExchange.h"

constexpr UINT AFX_DB_USE_DEFAULT_TYPE = 0xFFFFFFFF;

class FRAMEWORK_API CRecordset : public CObject {
  DECLARE_DYNAMIC(CRecordset)
public:
  // All types read the rows at open and can be updated alike.
  enum OpenType : UINT { dynaset = 0, snapshot = 1, forwardOnly = 2, dynamic = 3 };
  enum OpenOptions : DWORD { none = 0x0, readOnly = 0x0004, appendOnly = 0x0008 };
  enum EditMode { noMode, edit, addnew };

  // pDatabase: an open database to work on (its transaction included), or NULL for a
  // connection of the recordset's own (GetDefaultConnect) that lives until Close.
  explicit CRecordset(CDatabase* pDatabase = nullptr);
  ~CRecordset() override;
  CRecordset(const CRecordset&) = delete;
  CRecordset& operator=(const CRecordset&) = delete;

  // Reads the rows of the table (lpszSQL, else GetDefaultSQL) that pass m_strFilter, ordered
  // by m_strSort, and stands on the first. TRUE, or raises CDBException.
  virtual BOOL Open(UINT nOpenType = AFX_DB_USE_DEFAULT_TYPE, LPCWSTR lpszSQL = nullptr, DWORD dwOptions = none);
  virtual void Close();
  BOOL IsOpen() const { return m_bOpen; }

  // Past the last row (always so for an empty recordset).
  BOOL IsEOF() const;
  // Before the first row (an empty recordset is both).
  BOOL IsBOF() const;
  // The current row was deleted through this recordset.
  BOOL IsDeleted() const;
  // To the next row (a pending Edit or AddNew is dropped); raises CDBException
  // (AFX_SQL_ERROR_NO_DATA_FOUND) when already past the end.
  void MoveNext();

  // A new row: every member becomes null; Update inserts the members set since.
  virtual void AddNew();
  // Changes to the current row: Update writes the members changed since.
  virtual void Edit();
  // Deletes the current row at once; MoveNext goes on to the next.
  virtual void Delete();
  // Writes the pending AddNew or Edit. FALSE when no member was changed (nothing written);
  // raises CDBException when the write fails or no AddNew/Edit is pending.
  virtual BOOL Update();
  // Drops a pending AddNew or Edit; the members show the current row again.
  void CancelUpdate();

  BOOL CanUpdate() const;
  BOOL CanAppend() const { return CanUpdate(); }
  BOOL CanTransact() const;

  virtual CString GetDefaultConnect();
  virtual CString GetDefaultSQL();
  virtual void DoFieldExchange(CFieldExchange* pFX);

  CDatabase* m_pDatabase;
  CString m_strFilter;  // a WHERE condition; values as "?" with param members
  CString m_strSort;    // an ORDER BY list
  UINT m_nFields;
  UINT m_nParams;
  UINT m_nDefaultType;

private:
  // A column's value as read or as it stood at Edit/AddNew.
  struct Value {
    bool bNull = true;
    long long nValue = 0;
    double dValue = 0.0;
    CString strValue;
  };
  struct Row {
    long long nRowId;
    std::vector<Value> values;
    bool bDeleted = false;
  };

  void ThrowIfClosed() const;
  void ThrowIfReadOnly() const;
  void ReadRows();
  void ShowCurrentRow();
  void SetMembersNull();
  std::vector<Value> TakeMembers() const;
  void ExecuteWrite(const CString& strSQL, const std::vector<const CFieldExchange::Field*>& fields,
                    const std::vector<Value>& values, const long long* pRowId, bool bNeedRow);

  std::vector<CFieldExchange::Field> m_columns;
  std::vector<CFieldExchange::Field> m_params;
  std::vector<Row> m_rows;
  size_t m_nCurrent;
  std::vector<Value> m_atEdit;  // the members when Edit or AddNew began
  EditMode m_nEditMode;
  CString m_strTable;
  BOOL m_bOpen;
  BOOL m_bReadOnly;
  BOOL m_bOwnDatabase;
};
