#pragma once
// COleVariant: a VARIANT that owns what it holds (strings and interfaces are copied in and
// freed with it), for the arguments and results of automation calls.

#include "framework/Api.h"

#include <oleauto.h>

#include "framework/String.h"

class FRAMEWORK_API COleVariant : public tagVARIANT {
public:
  COleVariant();
  COleVariant(const VARIANT& varSrc);
  COleVariant(const COleVariant& varSrc);
  // A string (VT_BSTR holding a copy).
  COleVariant(LPCWSTR lpszSrc);
  COleVariant(const CString& strSrc);
  // A 4-byte number: VT_I4, VT_BOOL (any non-zero value is VARIANT_TRUE) or VT_ERROR (an
  // SCODE; DISP_E_PARAMNOTFOUND is an optional argument left out).
  COleVariant(long lSrc, VARTYPE vtSrc = VT_I4);
  COleVariant(short nSrc, VARTYPE vtSrc = VT_I2);
  ~COleVariant();

  COleVariant& operator=(const VARIANT& varSrc);
  COleVariant& operator=(const COleVariant& varSrc);

  // Frees what is held and leaves VT_EMPTY.
  void Clear();
  // Converts in place; a value that cannot be converted raises COleException.
  void ChangeType(VARTYPE vartype, LPVARIANT pSrc = nullptr);

  operator LPVARIANT() { return this; }
  operator const VARIANT*() const { return this; }
};
