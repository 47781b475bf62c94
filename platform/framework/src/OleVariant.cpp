// COleVariant: a VARIANT that frees what it holds.
#include "framework/OleVariant.h"

#include "framework/Exception.h"
#include "framework/OleDispatchDriver.h"

namespace {

// Gives a VARIANT value semantics: constructors and assignment make copies of their own, and the
// destructor clears them. The two helpers here treat their target as raw memory and initialise it
// without freeing anything, so they suit new variants only. Failed copies and conversions are
// thrown as exceptions.
void CopyInto(VARIANT* pDest, const VARIANT& src) {
  ::VariantInit(pDest);
  const HRESULT hr = ::VariantCopy(pDest, const_cast<VARIANT*>(&src));
  if (FAILED(hr)) AfxThrowOleException(hr);
}

// A null string is stored as an empty one. If memory runs out, the variant is set back to empty
// before the throw.
void SetString(VARIANT* pDest, LPCWSTR lpszSrc) {
  ::VariantInit(pDest);
  pDest->vt = VT_BSTR;
  pDest->bstrVal = ::SysAllocString(lpszSrc != nullptr ? lpszSrc : L"");
  if (pDest->bstrVal == nullptr) {
    pDest->vt = VT_EMPTY;
    AfxThrowMemoryException();
  }
}

}  // namespace

COleVariant::COleVariant() { ::VariantInit(this); }
COleVariant::COleVariant(const VARIANT& varSrc) { CopyInto(this, varSrc); }
COleVariant::COleVariant(const COleVariant& varSrc) : tagVARIANT() { CopyInto(this, varSrc); }
COleVariant::COleVariant(LPCWSTR lpszSrc) { SetString(this, lpszSrc); }
COleVariant::COleVariant(const CString& strSrc) { SetString(this, strSrc.GetString()); }

COleVariant::COleVariant(long lSrc, VARTYPE vtSrc) {
  ::VariantInit(this);
  switch (vtSrc) {
    case VT_BOOL:
      vt = VT_BOOL;
      // Any nonzero number becomes VARIANT_TRUE, which is -1, so 5 is stored as -1.
      boolVal = lSrc != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case VT_ERROR:
      vt = VT_ERROR;
      scode = lSrc;
      break;
    case VT_I4:
      vt = VT_I4;
      lVal = lSrc;
      break;
    default:
      AfxThrowInvalidArgException();
  }
}

COleVariant::COleVariant(short nSrc, VARTYPE vtSrc) {
  ::VariantInit(this);
  switch (vtSrc) {
    case VT_BOOL:
      vt = VT_BOOL;
      boolVal = nSrc != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case VT_I2:
      vt = VT_I2;
      iVal = nSrc;
      break;
    default:
      AfxThrowInvalidArgException();
  }
}

COleVariant::~COleVariant() { ::VariantClear(this); }

COleVariant& COleVariant::operator=(const VARIANT& varSrc) {
  if (&varSrc != this) {
    VARIANT copy;
    // Copying comes first, so a failure leaves the old value in place, and a source that lives
    // inside that value is read before it is freed.
    CopyInto(&copy, varSrc);
    ::VariantClear(this);
    *static_cast<VARIANT*>(this) = copy;
  }
  return *this;
}

// The cast selects the VARIANT overload; without it this operator would call itself forever.
COleVariant& COleVariant::operator=(const COleVariant& varSrc) { return *this = static_cast<const VARIANT&>(varSrc); }

void COleVariant::Clear() { ::VariantClear(this); }

void COleVariant::ChangeType(VARTYPE vartype, LPVARIANT pSrc) {
  if (pSrc == nullptr) pSrc = this;
  // Only a conversion in place can be skipped. With another source the value still has to be
  // brought over, even if the types agree.
  if (pSrc == this && vt == vartype) return;
  const HRESULT hr = ::VariantChangeType(this, pSrc, 0, vartype);
  if (FAILED(hr)) AfxThrowOleException(hr);
}
