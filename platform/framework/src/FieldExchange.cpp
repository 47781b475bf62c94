// Record field exchange: the RFX_ functions note each member for the recordset.
#include "framework/FieldExchange.h"

#include "framework/DBException.h"

// Sorts the members a recordset names into two lists, m_columns and m_params; no data moves here.
// SetFieldType has to select outputColumn or param before the RFX_ calls, because Exchange files
// each entry by that mode. An entry keeps the member's address, so the member must outlive it.
void CFieldExchange::SetFieldType(UINT nFieldType) { m_nFieldType = nFieldType; }

void CFieldExchange::Exchange(LPCWSTR lpszName, FieldKind nKind, void* pValue, int nMaxLength) {
  // Only text needs a length: the 0 from RFX_Long passes, while RFX_Text with 0 throws before
  // anything is listed.
  if (lpszName == nullptr || pValue == nullptr || (nKind == textField && nMaxLength <= 0)) {
    AfxThrowDBException(AFX_SQL_ERROR_FIELD_SCHEMA_MISMATCH, nullptr, SQL_NULL_HSTMT);
  }
  const Field field{CString(lpszName), nKind, pValue, nMaxLength};
  if (m_nFieldType == outputColumn) {
    m_columns.push_back(field);
  } else if (m_nFieldType == param) {
    m_params.push_back(field);
  } else {
    AfxThrowDBException(AFX_SQL_ERROR_FIELD_SCHEMA_MISMATCH, nullptr, SQL_NULL_HSTMT);
  }
}

void RFX_Long(CFieldExchange* pFX, LPCWSTR lpszName, long& value) {
  pFX->Exchange(lpszName, CFieldExchange::longField, &value, 0);
}

void RFX_Int(CFieldExchange* pFX, LPCWSTR lpszName, int& value) {
  pFX->Exchange(lpszName, CFieldExchange::intField, &value, 0);
}

void RFX_Double(CFieldExchange* pFX, LPCWSTR lpszName, double& value) {
  pFX->Exchange(lpszName, CFieldExchange::doubleField, &value, 0);
}

void RFX_Text(CFieldExchange* pFX, LPCWSTR lpszName, CString& value, int nMaxLength) {
  pFX->Exchange(lpszName, CFieldExchange::textField, &value, nMaxLength);
}
