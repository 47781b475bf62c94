/*
 * Lets wide text pointers be stored without an explicit CString: each pointer overload builds a
 * temporary CString and passes it to the CArray method of the same name.
 */
#pragma once
// CStringArray: an array of CString with the operations of CArray.

#include "framework/Array.h"
#include "framework/String.h"

class FRAMEWORK_API CStringArray : public CArray<CString, const CString&> {
  DECLARE_DYNAMIC(CStringArray)
public:
  // Declaring a name here hides all CArray overloads of it, so the CString form is repeated beside
  // the pointer form. A NULL pointer is stored as an empty string.
  INT_PTR Add(LPCWSTR newElement) { return CArray::Add(CString(newElement)); }
  INT_PTR Add(const CString& newElement) { return CArray::Add(newElement); }
  void SetAt(INT_PTR nIndex, LPCWSTR newElement) { CArray::SetAt(nIndex, CString(newElement)); }
  void SetAt(INT_PTR nIndex, const CString& newElement) { CArray::SetAt(nIndex, newElement); }
  void SetAtGrow(INT_PTR nIndex, LPCWSTR newElement) { CArray::SetAtGrow(nIndex, CString(newElement)); }
  void SetAtGrow(INT_PTR nIndex, const CString& newElement) { CArray::SetAtGrow(nIndex, newElement); }
  void InsertAt(INT_PTR nIndex, LPCWSTR newElement, INT_PTR nCount = 1) {
    CArray::InsertAt(nIndex, CString(newElement), nCount);
  }
  void InsertAt(INT_PTR nIndex, const CString& newElement, INT_PTR nCount = 1) {
    CArray::InsertAt(nIndex, newElement, nCount);
  }
  // Repeated for the same hiding reason.
  void InsertAt(INT_PTR nStartIndex, const CStringArray* pNewArray) { CArray::InsertAt(nStartIndex, pNewArray); }
};
