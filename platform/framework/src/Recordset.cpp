// CRecordset: rows read whole at open, changes written by rowid with bound parameters.
#include "framework/Recordset.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>

#include "OdbcHandles.h"

// Reads the rows of one table into memory and lets a derived class see them one at a time through
// its own member variables. DoFieldExchange lists those members with their column names; Open
// reads the rows, and ShowCurrentRow copies the row at the cursor into the members. AddNew or Edit
// takes a snapshot of the members, and Update compares them with it and writes just the columns
// that differ. Changes and deletions find their row by the rowid read with it. NULL numbers travel
// through the members as reserved pseudo-null values, which turn back into NULL when bound as
// parameters.
IMPLEMENT_DYNAMIC(CRecordset, CObject)

namespace {
// The table a recordset's SQL names: "[Table]" as it stands, or a plain name put in brackets.
// Anything else (a statement, two tables) is refused, since the rows are written back by
// table and rowid.
CString TableOf(LPCWSTR lpszSQL) {
  CString strSQL(lpszSQL != nullptr ? lpszSQL : L"");
  strSQL.Trim();
  const int n = strSQL.GetLength();
  // The first ']' must also be the last character: "[Orders]" passes, while "[A],[B]" fails here
  // and then fails the plain-name test at its '['.
  if (n >= 3 && strSQL[0] == L'[' && strSQL[n - 1] == L']' && strSQL.Find(L']') == n - 1) return strSQL;
  bool bPlain = n > 0;
  for (int i = 0; i < n && bPlain; ++i) {
    const wchar_t ch = strSQL[i];
    bPlain = (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z') || (ch >= L'0' && ch <= L'9') || ch == L'_';
  }
  if (!bPlain) AfxThrowDBException(AFX_SQL_ERROR_SQL_NOT_A_TABLE, nullptr, SQL_NULL_HSTMT);
  return L"[" + strSQL + L"]";
}

// The pseudo-null depends on the field kind, so the same number can be NULL in one kind and plain
// data in the other.
bool IsNumberNull(CFieldExchange::FieldKind nKind, long long nValue) {
  return (nKind == CFieldExchange::longField && nValue == AFX_RFX_LONG_PSEUDO_NULL) ||
         (nKind == CFieldExchange::intField && nValue == AFX_RFX_INT_PSEUDO_NULL);
}

// Binds statement parameters in order, keeping their buffers alive until it goes.
class ParamBinder {
public:
  // The statement is held by reference and must outlive the binder.
  explicit ParamBinder(const CStatementHandle& statement) : m_statement(statement) {}

  void BindNumber(CFieldExchange::FieldKind nKind, long long nValue) {
    SQLINTEGER& value = m_integers.emplace_back(static_cast<SQLINTEGER>(nValue));
    // For a fixed-size type the length entry matters only as the NULL mark, so 0 serves for any
    // real value.
    SQLLEN& length = m_lengths.emplace_back(IsNumberNull(nKind, nValue) ? SQL_NULL_DATA : 0);
    Bind(SQL_C_SLONG, SQL_INTEGER, 0, &value, 0, &length);
  }
  void BindDouble(double dValue) {
    double& value = m_doubles.emplace_back(dValue);
    // Compared by bytes, so only the exact bit pattern of the pseudo-null becomes NULL.
    SQLLEN& length = m_lengths.emplace_back(
        std::memcmp(&dValue, &AFX_RFX_DOUBLE_PSEUDO_NULL, sizeof(double)) == 0 ? SQL_NULL_DATA : 0);
    Bind(SQL_C_DOUBLE, SQL_DOUBLE, 0, &value, 0, &length);
  }
  void BindText(const CString& strValue) {
    std::vector<SQLWCHAR>& text = m_texts.emplace_back(strValue.GetString(), strValue.GetString() + strValue.GetLength() + 1);
    const SQLLEN nBytes = static_cast<SQLLEN>(strValue.GetLength()) * static_cast<SQLLEN>(sizeof(SQLWCHAR));
    SQLLEN& length = m_lengths.emplace_back(nBytes);
    // For "abc" the column size is 3, the length 6 bytes and the buffer 8 with its terminator.
    // Empty text passes 1, since drivers may refuse a column size of 0; its length of 0 still
    // makes it an empty string, not NULL.
    Bind(SQL_C_WCHAR, SQL_WVARCHAR, strValue.IsEmpty() ? 1 : strValue.GetLength(), text.data(), nBytes + 2, &length);
  }
  void BindRowId(long long nRowId) {
    SQLBIGINT& value = m_bigints.emplace_back(nRowId);
    SQLLEN& length = m_lengths.emplace_back(0);
    Bind(SQL_C_SBIGINT, SQL_BIGINT, 0, &value, 0, &length);
  }

private:
  void Bind(SQLSMALLINT nCType, SQLSMALLINT nSqlType, SQLULEN nColumnSize, SQLPOINTER pValue, SQLLEN nBufferLength,
            SQLLEN* pLength) {
    // The driver keeps the addresses and reads the values only at execution, so the binder has to
    // live until the statement has run. ODBC counts parameters from 1, hence the increment before
    // use.
    m_statement.Check(::SQLBindParameter(m_statement.Get(), ++m_nParam, SQL_PARAM_INPUT, nCType, nSqlType, nColumnSize, 0,
                                         pValue, nBufferLength, pLength));
  }

  const CStatementHandle& m_statement;
  SQLUSMALLINT m_nParam = 0;
  // Deques, because adding at the end leaves earlier elements where they are. A vector could move
  // them and leave the driver with dead addresses.
  std::deque<SQLINTEGER> m_integers;
  std::deque<SQLBIGINT> m_bigints;
  std::deque<double> m_doubles;
  std::deque<std::vector<SQLWCHAR>> m_texts;
  std::deque<SQLLEN> m_lengths;
};
}  // namespace

// A derived class has to set m_nFields and m_nParams before Open, to the very numbers of columns
// and parameters its DoFieldExchange lists.
CRecordset::CRecordset(CDatabase* pDatabase)
    : m_pDatabase(pDatabase),
      m_nFields(0),
      m_nParams(0),
      m_nDefaultType(snapshot),
      m_nCurrent(0),
      m_nEditMode(noMode),
      m_bOpen(FALSE),
      m_bReadOnly(FALSE),
      m_bOwnDatabase(FALSE) {}

// Runs after the derived class's members are gone, so Close must not write through the column
// pointers.
CRecordset::~CRecordset() { Close(); }

CString CRecordset::GetDefaultConnect() { return L"ODBC;"; }

CString CRecordset::GetDefaultSQL() { return CString(); }

void CRecordset::DoFieldExchange(CFieldExchange*) {}

BOOL CRecordset::Open(UINT nOpenType, LPCWSTR lpszSQL, DWORD dwOptions) {
  Close();
  (void)nOpenType;  // every type reads the rows at open; see the header

  CFieldExchange fx;
  DoFieldExchange(&fx);
  // Catches a derived class whose counts and field list have drifted apart, before any database
  // work is done.
  if (fx.GetColumns().size() != m_nFields || fx.GetParams().size() != m_nParams) {
    AfxThrowDBException(AFX_SQL_ERROR_FIELD_SCHEMA_MISMATCH, nullptr, SQL_NULL_HSTMT);
  }
  // Worked out before a database is created, so a refused name leaves nothing to undo.
  const CString strTable = TableOf(lpszSQL != nullptr ? CString(lpszSQL) : GetDefaultSQL());

  if (m_pDatabase == nullptr) {
    m_pDatabase = new CDatabase;
    m_bOwnDatabase = TRUE;
  }
  try {
    // A database handed in by the caller is opened here too if it is closed, but only one created
    // above is ever deleted.
    if (!m_pDatabase->IsOpen()) m_pDatabase->OpenEx(GetDefaultConnect(), CDatabase::noOdbcDialog);
    m_columns = fx.GetColumns();
    m_params = fx.GetParams();
    m_strTable = strTable;
    m_bReadOnly = (dwOptions & readOnly) != 0;
    ReadRows();
  } catch (...) {
    // m_bOpen is still FALSE here. The lists are emptied and an owned database is dropped, so that
    // a later Open starts afresh, and the caller gets the original exception.
    m_columns.clear();
    m_params.clear();
    m_rows.clear();
    if (m_bOwnDatabase) {
      delete m_pDatabase;
      m_pDatabase = nullptr;
      m_bOwnDatabase = FALSE;
    }
    throw;
  }
  // With no rows the cursor at 0 already counts as the end, and ShowCurrentRow sets the members to
  // null.
  m_nCurrent = 0;
  m_nEditMode = noMode;
  m_bOpen = TRUE;
  ShowCurrentRow();
  return TRUE;
}

// Can be called at any time, also twice. The bound members keep their last values; only the
// recordset's own state is dropped.
void CRecordset::Close() {
  m_bOpen = FALSE;
  m_nEditMode = noMode;
  m_rows.clear();
  m_atEdit.clear();
  m_columns.clear();
  m_params.clear();
  m_nCurrent = 0;
  if (m_bOwnDatabase) {
    delete m_pDatabase;
    m_pDatabase = nullptr;
    m_bOwnDatabase = FALSE;
  }
}

void CRecordset::ReadRows() {
  // The rowid is result column 1, so the bound columns start at 2.
  CString strSQL = L"SELECT rowid";
  for (const CFieldExchange::Field& column : m_columns) strSQL += L", " + column.strName;
  strSQL += L" FROM " + m_strTable;
  if (!m_strFilter.IsEmpty()) strSQL += L" WHERE (" + m_strFilter + L")";
  if (!m_strSort.IsEmpty()) strSQL += L" ORDER BY " + m_strSort;

  CStatementHandle statement(m_pDatabase);
  ParamBinder binder(statement);
  // Parameters fill the '?' marks in the order in which DoFieldExchange listed them.
  for (const CFieldExchange::Field& param : m_params) {
    switch (param.nKind) {
      case CFieldExchange::longField: binder.BindNumber(param.nKind, *static_cast<long*>(param.pValue)); break;
      case CFieldExchange::intField: binder.BindNumber(param.nKind, *static_cast<int*>(param.pValue)); break;
      case CFieldExchange::doubleField: binder.BindDouble(*static_cast<double*>(param.pValue)); break;
      case CFieldExchange::textField: binder.BindText(*static_cast<CString*>(param.pValue)); break;
    }
  }
  // A writable copy, because SQLExecDirectW takes a pointer to non-const text.
  std::vector<SQLWCHAR> sql(strSQL.GetString(), strSQL.GetString() + strSQL.GetLength() + 1);
  statement.Check(::SQLExecDirectW(statement.Get(), sql.data(), SQL_NTS));

  m_rows.clear();
  for (;;) {
    SQLRETURN rc = ::SQLFetch(statement.Get());
    if (rc == SQL_NO_DATA) break;
    statement.Check(rc);
    Row row;
    SQLBIGINT nRowId = 0;
    SQLLEN nLength = 0;
    statement.Check(::SQLGetData(statement.Get(), 1, SQL_C_SBIGINT, &nRowId, 0, &nLength));
    row.nRowId = nRowId;
    SQLUSMALLINT nColumn = 1;
    for (const CFieldExchange::Field& column : m_columns) {
      // Columns are fetched in rising order, which many drivers require of SQLGetData.
      ++nColumn;
      Value value;
      switch (column.nKind) {
        case CFieldExchange::longField:
        case CFieldExchange::intField: {
          SQLINTEGER n = 0;
          statement.Check(::SQLGetData(statement.Get(), nColumn, SQL_C_SLONG, &n, 0, &nLength));
          value.bNull = nLength == SQL_NULL_DATA;
          // The pseudo-null is stored in the value itself, since ShowCurrentRow copies the value
          // and does not look at bNull.
          value.nValue = value.bNull ? (column.nKind == CFieldExchange::longField ? AFX_RFX_LONG_PSEUDO_NULL
                                                                                  : AFX_RFX_INT_PSEUDO_NULL)
                                     : n;
          break;
        }
        case CFieldExchange::doubleField: {
          double d = 0.0;
          statement.Check(::SQLGetData(statement.Get(), nColumn, SQL_C_DOUBLE, &d, 0, &nLength));
          value.bNull = nLength == SQL_NULL_DATA;
          value.dValue = value.bNull ? AFX_RFX_DOUBLE_PSEUDO_NULL : d;
          break;
        }
        case CFieldExchange::textField: {
          // At most nMaxLength characters are kept, whatever the table holds.
          std::vector<SQLWCHAR> text(static_cast<size_t>(column.nMaxLength) + 1, 0);
          rc = ::SQLGetData(statement.Get(), nColumn, SQL_C_WCHAR, text.data(),
                            static_cast<SQLLEN>(text.size() * sizeof(SQLWCHAR)), &nLength);
          statement.Check(rc);
          // A NULL text leaves strValue empty, so in the member it looks the same as an empty
          // string.
          value.bNull = nLength == SQL_NULL_DATA;
          if (!value.bNull) {
            size_t nChars = 0;
            while (nChars < static_cast<size_t>(column.nMaxLength) && text[nChars] != 0) ++nChars;
            // nLength is in bytes and tells the full length, even if the text was cut. With
            // nMaxLength 3 and "abcde" it is 10, or 5 characters, and the smaller count of 3 wins.
            // It is negative when the driver cannot tell the length; then the scan for the
            // terminator decides alone.
            if (nLength >= 0) nChars = std::min(nChars, static_cast<size_t>(nLength) / sizeof(SQLWCHAR));
            value.strValue = CString(reinterpret_cast<LPCWSTR>(text.data()), static_cast<int>(nChars));
          }
          break;
        }
      }
      row.values.push_back(value);
    }
    m_rows.push_back(std::move(row));
  }
}

void CRecordset::ShowCurrentRow() {
  // Past the end or on a deleted row there is nothing to show, and stale values must not stay in
  // the members.
  if (m_nCurrent >= m_rows.size() || m_rows[m_nCurrent].bDeleted) {
    SetMembersNull();
    return;
  }
  const Row& row = m_rows[m_nCurrent];
  for (size_t i = 0; i < m_columns.size(); ++i) {
    const CFieldExchange::Field& column = m_columns[i];
    const Value& value = row.values[i];
    switch (column.nKind) {
      case CFieldExchange::longField: *static_cast<long*>(column.pValue) = static_cast<long>(value.nValue); break;
      case CFieldExchange::intField: *static_cast<int*>(column.pValue) = static_cast<int>(value.nValue); break;
      case CFieldExchange::doubleField: *static_cast<double*>(column.pValue) = value.dValue; break;
      case CFieldExchange::textField: *static_cast<CString*>(column.pValue) = value.strValue; break;
    }
  }
}

void CRecordset::SetMembersNull() {
  for (const CFieldExchange::Field& column : m_columns) {
    switch (column.nKind) {
      case CFieldExchange::longField: *static_cast<long*>(column.pValue) = AFX_RFX_LONG_PSEUDO_NULL; break;
      case CFieldExchange::intField: *static_cast<int*>(column.pValue) = AFX_RFX_INT_PSEUDO_NULL; break;
      case CFieldExchange::doubleField: *static_cast<double*>(column.pValue) = AFX_RFX_DOUBLE_PSEUDO_NULL; break;
      case CFieldExchange::textField: static_cast<CString*>(column.pValue)->Empty(); break;
    }
  }
}

// bNull stays false even for a pseudo-null: comparing and binding go by the value alone.
std::vector<CRecordset::Value> CRecordset::TakeMembers() const {
  std::vector<Value> values;
  for (const CFieldExchange::Field& column : m_columns) {
    Value value;
    switch (column.nKind) {
      case CFieldExchange::longField: value.nValue = *static_cast<long*>(column.pValue); break;
      case CFieldExchange::intField: value.nValue = *static_cast<int*>(column.pValue); break;
      case CFieldExchange::doubleField: value.dValue = *static_cast<double*>(column.pValue); break;
      case CFieldExchange::textField: value.strValue = *static_cast<CString*>(column.pValue); break;
    }
    value.bNull = false;
    values.push_back(value);
  }
  return values;
}

BOOL CRecordset::IsEOF() const { return !m_bOpen || m_nCurrent >= m_rows.size(); }

// Deleted rows stay in m_rows, so this does not become TRUE when the last remaining row is
// deleted.
BOOL CRecordset::IsBOF() const { return !m_bOpen || m_rows.empty(); }

BOOL CRecordset::IsDeleted() const { return m_bOpen && m_nCurrent < m_rows.size() && m_rows[m_nCurrent].bDeleted; }

void CRecordset::ThrowIfClosed() const {
  if (!m_bOpen) AfxThrowDBException(AFX_SQL_ERROR_RECORDSET_NOT_OPEN, nullptr, SQL_NULL_HSTMT);
}

void CRecordset::ThrowIfReadOnly() const {
  // Checked first, so that a closed recordset is reported as closed; CanUpdate is false in that
  // case as well.
  ThrowIfClosed();
  if (!CanUpdate()) AfxThrowDBException(AFX_SQL_ERROR_RECORDSET_READONLY, nullptr, SQL_NULL_HSTMT);
}

void CRecordset::MoveNext() {
  ThrowIfClosed();
  if (IsEOF()) AfxThrowDBException(AFX_SQL_ERROR_NO_DATA_FOUND, nullptr, SQL_NULL_HSTMT);
  // Moving on drops a pending AddNew or Edit without writing it.
  m_nEditMode = noMode;
  // Rows deleted through this recordset are holes that the cursor passes over.
  do {
    // With rows 1 and 2 deleted, a move from row 0 lands on row 3, or at the end if there are only
    // three rows.
    ++m_nCurrent;
  } while (m_nCurrent < m_rows.size() && m_rows[m_nCurrent].bDeleted);
  ShowCurrentRow();
}

void CRecordset::AddNew() {
  ThrowIfReadOnly();
  if (m_nEditMode != noMode) AfxThrowDBException(AFX_SQL_ERROR_ILLEGAL_MODE, nullptr, SQL_NULL_HSTMT);
  SetMembersNull();
  // The snapshot is all nulls, so Update inserts just the columns set afterwards and leaves the
  // rest to the table's defaults. The cursor does not move.
  m_atEdit = TakeMembers();
  m_nEditMode = addnew;
}

void CRecordset::Edit() {
  ThrowIfReadOnly();
  if (m_nEditMode != noMode) AfxThrowDBException(AFX_SQL_ERROR_ILLEGAL_MODE, nullptr, SQL_NULL_HSTMT);
  if (IsEOF() || IsDeleted()) AfxThrowDBException(AFX_SQL_ERROR_NO_CURRENT_RECORD, nullptr, SQL_NULL_HSTMT);
  // The snapshot is of the members, not of the stored row: a value altered before Edit counts as
  // the old one and is not written.
  m_atEdit = TakeMembers();
  m_nEditMode = edit;
}

void CRecordset::CancelUpdate() {
  if (!m_bOpen || m_nEditMode == noMode) return;
  m_nEditMode = noMode;
  // Brings back the stored values; after an AddNew, those of the row that was current before it.
  ShowCurrentRow();
}

void CRecordset::Delete() {
  ThrowIfReadOnly();
  if (m_nEditMode != noMode) AfxThrowDBException(AFX_SQL_ERROR_ILLEGAL_MODE, nullptr, SQL_NULL_HSTMT);
  if (IsEOF() || IsDeleted()) AfxThrowDBException(AFX_SQL_ERROR_NO_CURRENT_RECORD, nullptr, SQL_NULL_HSTMT);
  Row& row = m_rows[m_nCurrent];
  ExecuteWrite(L"DELETE FROM " + m_strTable + L" WHERE rowid = ?", {}, {}, &row.nRowId, true);
  // Marked only after the database has deleted the row, since ExecuteWrite throws otherwise. The
  // row keeps its place, so other indexes stay valid and the cursor rests on it until MoveNext.
  row.bDeleted = true;
  SetMembersNull();
}

BOOL CRecordset::Update() {
  ThrowIfClosed();
  // Needs no read-only check: only AddNew and Edit set a mode, and both have made it.
  if (m_nEditMode == noMode) AfxThrowDBException(AFX_SQL_ERROR_ILLEGAL_MODE, nullptr, SQL_NULL_HSTMT);
  const std::vector<Value> members = TakeMembers();
  std::vector<const CFieldExchange::Field*> changed;
  std::vector<Value> values;
  for (size_t i = 0; i < m_columns.size(); ++i) {
    const CFieldExchange::Field& column = m_columns[i];
    const Value& now = members[i];
    const Value& before = m_atEdit[i];
    bool bSame = false;
    switch (column.nKind) {
      case CFieldExchange::longField:
      case CFieldExchange::intField: bSame = now.nValue == before.nValue; break;
      // Bytes are compared, so a change from 0.0 to -0.0 is written, and a NaN left alone counts
      // as unchanged.
      case CFieldExchange::doubleField: bSame = std::memcmp(&now.dValue, &before.dValue, sizeof(double)) == 0; break;
      case CFieldExchange::textField: bSame = now.strValue == before.strValue; break;
    }
    // This also protects text cut to nMaxLength on reading: unless the member is changed, the
    // longer value in the table is not overwritten.
    if (bSame) continue;
    if (column.nKind == CFieldExchange::textField && now.strValue.GetLength() > column.nMaxLength) {
      // Thrown before any SQL runs and with the edit mode kept, so the caller can shorten the text
      // and call Update again, or cancel.
      AfxThrowDBException(AFX_SQL_ERROR_DATA_TRUNCATED, nullptr, SQL_NULL_HSTMT);
    }
    changed.push_back(&column);
    values.push_back(now);
  }

  if (!changed.empty()) {
    if (m_nEditMode == edit) {
      CString strSQL = L"UPDATE " + m_strTable + L" SET ";
      for (size_t i = 0; i < changed.size(); ++i) strSQL += (i ? L", " : L"") + changed[i]->strName + L" = ?";
      // The rowid mark comes last, which is where ExecuteWrite binds it.
      strSQL += L" WHERE rowid = ?";
      Row& row = m_rows[m_nCurrent];
      ExecuteWrite(strSQL, changed, values, &row.nRowId, true);
      // The copy in memory follows only after a successful write, so a failed one leaves the old
      // values for CancelUpdate to show.
      row.values = members;
    } else {
      CString strSQL = L"INSERT INTO " + m_strTable + L" (";
      CString strMarks;
      for (size_t i = 0; i < changed.size(); ++i) {
        strSQL += (i ? L", " : L"") + changed[i]->strName;
        strMarks += i ? L", ?" : L"?";
      }
      strSQL += L") VALUES (" + strMarks + L")";
      // The new row is not added to m_rows; it appears only after the next Open.
      ExecuteWrite(strSQL, changed, values, nullptr, false);
    }
  }
  const bool bAdded = m_nEditMode == addnew;
  m_nEditMode = noMode;
  // After an AddNew the row that was current before it is shown again.
  if (bAdded) ShowCurrentRow();
  // FALSE means that no value differed and no statement was sent, so an AddNew with no member set
  // inserts nothing.
  return changed.empty() ? FALSE : TRUE;
}

// The fields and values run in parallel and must follow the order of the '?' marks. bNeedRow
// demands that exactly one row was hit.
void CRecordset::ExecuteWrite(const CString& strSQL, const std::vector<const CFieldExchange::Field*>& fields,
                              const std::vector<Value>& values, const long long* pRowId, bool bNeedRow) {
  CStatementHandle statement(m_pDatabase);
  ParamBinder binder(statement);
  for (size_t i = 0; i < fields.size(); ++i) {
    switch (fields[i]->nKind) {
      case CFieldExchange::longField:
      case CFieldExchange::intField: binder.BindNumber(fields[i]->nKind, values[i].nValue); break;
      case CFieldExchange::doubleField: binder.BindDouble(values[i].dValue); break;
      case CFieldExchange::textField: binder.BindText(values[i].strValue); break;
    }
  }
  if (pRowId != nullptr) binder.BindRowId(*pRowId);
  std::vector<SQLWCHAR> sql(strSQL.GetString(), strSQL.GetString() + strSQL.GetLength() + 1);
  const SQLRETURN rc = ::SQLExecDirectW(statement.Get(), sql.data(), SQL_NTS);
  // A searched change that meets no row answers SQL_NO_DATA.
  if (rc == SQL_NO_DATA && bNeedRow) AfxThrowDBException(AFX_SQL_ERROR_NO_ROWS_AFFECTED, nullptr, SQL_NULL_HSTMT);
  statement.Check(rc);
  if (bNeedRow) {
    SQLLEN nRows = 0;
    statement.Check(::SQLRowCount(statement.Get(), &nRows));
    // Zero rows means that the row has gone from the table since it was read.
    if (nRows != 1) AfxThrowDBException(AFX_SQL_ERROR_NO_ROWS_AFFECTED, nullptr, SQL_NULL_HSTMT);
  }
}

BOOL CRecordset::CanUpdate() const {
  // The answer also depends on the database, so a recordset opened without readOnly can still
  // refuse changes.
  return m_bOpen && !m_bReadOnly && m_pDatabase != nullptr && m_pDatabase->CanUpdate();
}

BOOL CRecordset::CanTransact() const { return m_pDatabase != nullptr && m_pDatabase->CanTransact(); }
