#pragma once
// Automation clients: COleDispatchDriver calls an object's IDispatch by dispatch id, with the
// arguments described by a VTS_ string; failures come as COleException (the call failed) or
// COleDispatchException (the object raised an error with its own description).

#include "framework/Api.h"

#include <oleauto.h>

#include "framework/Exception.h"
#include "framework/String.h"

// The argument kinds of an InvokeHelper call, concatenated into one string
// (static const BYTE parms[] = VTS_I4 VTS_BSTR;). Each takes one variadic argument:
// VTS_I2 short, VTS_I4 long, VTS_R8 double, VTS_BOOL BOOL, VTS_BSTR a wide string (LPCWSTR),
// VTS_DISPATCH LPDISPATCH, VTS_VARIANT const VARIANT* (its value is passed), VTS_PVARIANT
// VARIANT* (passed by reference).
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R8 "\x05"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_PVARIANT "\x4C"
#define VTS_NONE ""

// A failed OLE call: the HRESULT it gave.
class FRAMEWORK_API COleException : public CException {
  DECLARE_DYNAMIC(COleException)
public:
  explicit COleException(SCODE sc = S_OK) : m_sc(sc) {}
  // The system's text for the code, else "OLE error 0x........".
  BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
  SCODE m_sc;
};

// An error the automation object raised (DISP_E_EXCEPTION), with what its EXCEPINFO told.
class FRAMEWORK_API COleDispatchException : public CException {
  DECLARE_DYNAMIC(COleDispatchException)
public:
  COleDispatchException(LPCWSTR lpszDescription, UINT nHelpID, WORD wCode);
  // The object's description; without one, the source and the error code.
  BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

  WORD m_wCode;
  SCODE m_scError;
  CString m_strSource;
  CString m_strDescription;
  CString m_strHelpFile;
  DWORD m_dwHelpContext;
};

[[noreturn]] FRAMEWORK_API void AfxThrowOleException(SCODE sc);
[[noreturn]] FRAMEWORK_API void AfxThrowOleDispatchException(WORD wCode, LPCWSTR lpszDescription, UINT nHelpID = 0);

class FRAMEWORK_API COleDispatchDriver {
public:
  COleDispatchDriver();
  // Takes lpDispatch; bAutoRelease: release it when the driver lets it go.
  explicit COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
  // Shares the other driver's object (one more reference).
  COleDispatchDriver(const COleDispatchDriver& dispatchSrc);
  ~COleDispatchDriver();
  const COleDispatchDriver& operator=(const COleDispatchDriver& dispatchSrc);

  // Creates the object registered under lpszProgID (any server kind) and takes its IDispatch.
  // FALSE, with the reason in *pError when given, when the name is not registered or the
  // object cannot be made.
  BOOL CreateDispatch(LPCWSTR lpszProgID, COleException* pError = nullptr);
  BOOL CreateDispatch(REFCLSID clsid, COleException* pError = nullptr);
  void AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
  LPDISPATCH DetachDispatch();
  // Lets the object go (released when the driver owns it).
  void ReleaseDispatch();

  // Calls dwDispID with wFlags (DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT;
  // a put passes its last argument as the property's value). The result is converted to
  // vtRet and written to pvRet: VT_EMPTY none, VT_DISPATCH LPDISPATCH* (the caller's
  // reference, null when nothing came back), VT_BSTR CString*, VT_I4 long*, VT_BOOL BOOL*,
  // VT_VARIANT VARIANT*. Raises COleDispatchException or COleException on failure.
  void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);
  void InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, va_list argList);

  LPDISPATCH m_lpDispatch;
  BOOL m_bAutoRelease;
};
