#pragma once
// Record field exchange: a recordset's DoFieldExchange lists its columns and filter parameters
// once (SetFieldType, then one RFX_ call per member), and the recordset reads rows into those
// members and writes them back from them.

#include <cfloat>
#include <climits>
#include <vector>

#include "framework/String.h"

// The values a member holds while its column is null (an empty recordset, a NULL column, a
// member not set after AddNew); text members are then empty.
constexpr long AFX_RFX_LONG_PSEUDO_NULL = LONG_MIN;
constexpr int AFX_RFX_INT_PSEUDO_NULL = INT_MIN;
constexpr double AFX_RFX_DOUBLE_PSEUDO_NULL = -DBL_MAX;

class FRAMEWORK_API CFieldExchange {
public:
  enum FieldType : UINT { noFieldType = static_cast<UINT>(-1), outputColumn = 0, param = 1 };
  enum FieldKind { longField, intField, doubleField, textField };

  struct Field {
    CString strName;  // as written in the SQL, e.g. "[nID]"
    FieldKind nKind;
    void* pValue;     // long*, int*, double* or CString*
    int nMaxLength;   // text only: most characters
  };

  CFieldExchange() = default;

  // The kind of the members that follow: result columns or filter parameters (in the order
  // of the filter's "?").
  void SetFieldType(UINT nFieldType);
  // Notes one member; the RFX_ functions call it. Raises CDBException
  // (AFX_SQL_ERROR_FIELD_SCHEMA_MISMATCH) before any SetFieldType.
  void Exchange(LPCWSTR lpszName, FieldKind nKind, void* pValue, int nMaxLength);

  const std::vector<Field>& GetColumns() const { return m_columns; }
  const std::vector<Field>& GetParams() const { return m_params; }

private:
  UINT m_nFieldType = noFieldType;
  std::vector<Field> m_columns;
  std::vector<Field> m_params;
};

// A 32-bit integer column.
FRAMEWORK_API void RFX_Long(CFieldExchange* pFX, LPCWSTR lpszName, long& value);
FRAMEWORK_API void RFX_Int(CFieldExchange* pFX, LPCWSTR lpszName, int& value);
// A 64-bit floating-point column.
FRAMEWORK_API void RFX_Double(CFieldExchange* pFX, LPCWSTR lpszName, double& value);
// A text column of at most nMaxLength characters: longer stored text reads cut to that
// length; a longer member is refused on writing (AFX_SQL_ERROR_DATA_TRUNCATED).
FRAMEWORK_API void RFX_Text(CFieldExchange* pFX, LPCWSTR lpszName, CString& value, int nMaxLength = 255);
