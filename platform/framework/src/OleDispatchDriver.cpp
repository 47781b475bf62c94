// COleDispatchDriver and the exceptions of automation calls.
#include "framework/OleDispatchDriver.h"

#include "framework/OleVariant.h"

#include <cstdarg>
#include <vector>

// Calls methods and properties of automation objects through IDispatch and turns failures into
// exceptions. A driver holds one interface pointer, with m_bAutoRelease telling whether it
// releases it. InvokeHelper gathers its variable arguments for InvokeHelperV, which builds
// VARIANTs from them, makes the call and converts the result to the type the caller named. Failed
// calls surface as COleDispatchException when the object described the error itself, and as
// COleException otherwise.
IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

BOOL COleException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  wchar_t* pszSystem = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function stores a new buffer's address in pszSystem,
  // which explains the cast and the LocalFree below.
  const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, static_cast<DWORD>(m_sc), 0, reinterpret_cast<LPWSTR>(&pszSystem), 0, nullptr);
  CString text;
  if (n > 0 && pszSystem != nullptr) {
    text = pszSystem;
    // System messages end with a line break, which would show up in a message box.
    text.TrimRight();
  } else {
    text.Format(L"OLE error 0x%08lX", static_cast<unsigned long>(m_sc));
  }
  if (pszSystem != nullptr) ::LocalFree(pszSystem);
  return AfxCopyErrorMessage(text, lpszError, nMaxError);
}

COleDispatchException::COleDispatchException(LPCWSTR lpszDescription, UINT nHelpID, WORD wCode)
    : m_wCode(wCode), m_scError(0), m_strDescription(lpszDescription != nullptr ? lpszDescription : L""), m_dwHelpContext(nHelpID) {}

BOOL COleDispatchException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext != nullptr) *pnHelpContext = m_dwHelpContext;
  // The object's own description wins. Only without one is a text put together from source, error
  // and code.
  if (!m_strDescription.IsEmpty()) return AfxCopyErrorMessage(m_strDescription, lpszError, nMaxError);
  CString text;
  text.Format(L"%s: automation error 0x%08lX (code %u).", m_strSource.IsEmpty() ? L"An automation object" : m_strSource.GetString(),
              static_cast<unsigned long>(m_scError), static_cast<unsigned>(m_wCode));
  return AfxCopyErrorMessage(text, lpszError, nMaxError);
}

void AfxThrowOleException(SCODE sc) { throw COleException(sc); }

void AfxThrowOleDispatchException(WORD wCode, LPCWSTR lpszDescription, UINT nHelpID) {
  throw COleDispatchException(lpszDescription, nHelpID, wCode);
}

namespace {

// The dispatch exception for what the object put into its EXCEPINFO (whose strings it frees).
COleDispatchException TakeExcepInfo(EXCEPINFO& info) {
  // An object may delay filling in the details, so this has to run before any field is read.
  if (info.pfnDeferredFillIn != nullptr) info.pfnDeferredFillIn(&info);
  COleDispatchException e(info.bstrDescription, info.dwHelpContext, info.wCode);
  // An object may report only wCode and leave scode at zero; the general exception code then takes
  // its place, so m_scError still shows a failure.
  e.m_scError = info.scode != 0 ? info.scode : DISP_E_EXCEPTION;
  if (info.bstrSource != nullptr) e.m_strSource = info.bstrSource;
  if (info.bstrHelpFile != nullptr) e.m_strHelpFile = info.bstrHelpFile;
  ::SysFreeString(info.bstrSource);
  ::SysFreeString(info.bstrDescription);
  ::SysFreeString(info.bstrHelpFile);
  return e;
}

// The arguments of one call, freed whatever happens.
struct SArguments {
  std::vector<VARIANT> values;
  // Also runs when reading stops half way. Entries not yet read are empty variants, which
  // VariantClear accepts.
  ~SArguments() {
    for (VARIANT& v : values) ::VariantClear(&v);
  }
};

// The argument kinds' code for a variant passed by reference (VT_VARIANT with the by-reference bit
// of the one-byte codes).
constexpr BYTE kByRefVariant = 0x4C;

// Reads one argument of kind vt from the list into v.
void ReadArgument(BYTE vt, va_list& argList, VARIANT& v) {
  // The list comes in by reference so that each read moves it on for the next call.
  switch (vt) {
    case VT_I2:
      v.vt = VT_I2;
      // A short is widened to int when passed through an ellipsis, so it must be read as int and
      // narrowed again.
      v.iVal = static_cast<short>(va_arg(argList, int));
      break;
    case VT_I4:
      v.vt = VT_I4;
      v.lVal = va_arg(argList, long);
      break;
    case VT_R8:
      v.vt = VT_R8;
      v.dblVal = va_arg(argList, double);
      break;
    case VT_BOOL:
      v.vt = VT_BOOL;
      // Automation's true is -1, so any nonzero BOOL is mapped instead of being copied.
      v.boolVal = va_arg(argList, BOOL) ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case VT_BSTR: {
      LPCWSTR lpsz = va_arg(argList, LPCWSTR);
      v.bstrVal = ::SysAllocString(lpsz != nullptr ? lpsz : L"");
      if (v.bstrVal == nullptr) AfxThrowMemoryException();
      // The type is set only after the allocation succeeded, so a failure leaves the variant empty
      // for the cleanup.
      v.vt = VT_BSTR;
      break;
    }
    case VT_DISPATCH:
      v.pdispVal = va_arg(argList, LPDISPATCH);
      v.vt = VT_DISPATCH;
      // Clearing the arguments releases this pointer, so the extra reference keeps the caller's
      // own one intact.
      if (v.pdispVal != nullptr) v.pdispVal->AddRef();
      break;
    case VT_VARIANT: {
      const VARIANT* pSrc = va_arg(argList, const VARIANT*);
      if (pSrc == nullptr) AfxThrowInvalidArgException();
      const HRESULT hr = ::VariantCopy(&v, const_cast<VARIANT*>(pSrc));
      if (FAILED(hr)) AfxThrowOleException(hr);
      break;
    }
    case kByRefVariant:
      v.pvarVal = va_arg(argList, VARIANT*);
      if (v.pvarVal == nullptr) AfxThrowInvalidArgException();
      // The object writes straight into the caller's variant. Clearing a by-reference variant
      // frees nothing, so the contents stay with the caller.
      v.vt = VT_VARIANT | VT_BYREF;
      break;
    default:
      AfxThrowInvalidArgException();
  }
}

}  // namespace

COleDispatchDriver::COleDispatchDriver() : m_lpDispatch(nullptr), m_bAutoRelease(TRUE) {}

// Adds no reference: with bAutoRelease set, the driver takes over the one the caller holds.
COleDispatchDriver::COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease)
    : m_lpDispatch(lpDispatch), m_bAutoRelease(bAutoRelease) {}

// The copy adds a reference of its own and therefore always releases it, even if the source does
// not release its pointer.
COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& dispatchSrc)
    : m_lpDispatch(dispatchSrc.m_lpDispatch), m_bAutoRelease(TRUE) {
  if (m_lpDispatch != nullptr) m_lpDispatch->AddRef();
}

COleDispatchDriver::~COleDispatchDriver() { ReleaseDispatch(); }

const COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& dispatchSrc) {
  if (dispatchSrc.m_lpDispatch != m_lpDispatch) {
    LPDISPATCH lpNew = dispatchSrc.m_lpDispatch;
    // The new reference is taken before the old pointer is released, in case the old object was
    // all that kept the new one alive.
    if (lpNew != nullptr) lpNew->AddRef();
    ReleaseDispatch();
    m_lpDispatch = lpNew;
    m_bAutoRelease = TRUE;
  }
  return *this;
}

BOOL COleDispatchDriver::CreateDispatch(LPCWSTR lpszProgID, COleException* pError) {
  CLSID clsid;
  const HRESULT hr = ::CLSIDFromProgID(lpszProgID, &clsid);
  if (FAILED(hr)) {
    if (pError != nullptr) pError->m_sc = hr;
    return FALSE;
  }
  return CreateDispatch(clsid, pError);
}

BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid, COleException* pError) {
  IUnknown* pUnknown = nullptr;
  HRESULT hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                  reinterpret_cast<void**>(&pUnknown));
  LPDISPATCH lpDispatch = nullptr;
  if (SUCCEEDED(hr)) {
    hr = pUnknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&lpDispatch));
    // This reference is dropped whether or not the query worked; on success lpDispatch carries its
    // own.
    pUnknown->Release();
  }
  if (FAILED(hr)) {
    if (pError != nullptr) pError->m_sc = hr;
    return FALSE;
  }
  // Reached only on success, so after a failed creation the driver still holds its earlier object.
  AttachDispatch(lpDispatch, TRUE);
  return TRUE;
}

void COleDispatchDriver::AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease) {
  ReleaseDispatch();
  m_lpDispatch = lpDispatch;
  m_bAutoRelease = bAutoRelease;
}

// The reference goes to the caller without a Release, and the driver is left empty.
LPDISPATCH COleDispatchDriver::DetachDispatch() {
  LPDISPATCH lpDispatch = m_lpDispatch;
  m_lpDispatch = nullptr;
  return lpDispatch;
}

void COleDispatchDriver::ReleaseDispatch() {
  if (m_lpDispatch != nullptr) {
    if (m_bAutoRelease) m_lpDispatch->Release();
    m_lpDispatch = nullptr;
  }
}

// The catch block exists only so that va_end is reached when the call throws, since each va_start
// needs its match.
void COleDispatchDriver::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...) {
  va_list argList;
  va_start(argList, pbParamInfo);
  try {
    InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, argList);
  } catch (...) {
    va_end(argList);
    throw;
  }
  va_end(argList);
}

void COleDispatchDriver::InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                                       va_list argList) {
  if (m_lpDispatch == nullptr) AfxThrowOleException(E_POINTER);
  SArguments args;
  // The argument kinds form a zero-terminated string with one byte per argument, so its length is
  // the argument count. A null pointer means no arguments.
  const UINT nArgs = pbParamInfo != nullptr ? static_cast<UINT>(lstrlenA(reinterpret_cast<LPCSTR>(pbParamInfo))) : 0;
  args.values.resize(nArgs);
  // Every entry has to be a valid empty variant before reading starts, because VariantCopy clears
  // its target and the destructor clears them all.
  for (VARIANT& v : args.values) ::VariantInit(&v);
  va_list list;
  // Reading works on a copy, filled from the back: of three arguments, the first goes to values[2]
  // and the third to values[0].
  va_copy(list, argList);
  try {
    // DISPPARAMS holds the arguments last first.
    for (UINT i = 0; i < nArgs; ++i) ReadArgument(pbParamInfo[i], list, args.values[nArgs - 1 - i]);
  } catch (...) {
    va_end(list);
    throw;
  }
  va_end(list);

  DISPPARAMS params = {};
  params.cArgs = nArgs;
  params.rgvarg = nArgs > 0 ? args.values.data() : nullptr;
  // A property put must pass the new value as a named argument with this id. Names match the front
  // of the array, and there the reversal has placed the last argument, the value.
  DISPID dispidNamed = DISPID_PROPERTYPUT;
  if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    params.cNamedArgs = 1;
    params.rgdispidNamedArgs = &dispidNamed;
  }

  // The result is always received, also when the caller wants none, and let go with `result`:
  // a marshalling proxy handed no result variant keeps whatever object the call returned.
  COleVariant result;
  EXCEPINFO info = {};
  UINT nArgErr = 0;
  const HRESULT hr = m_lpDispatch->Invoke(dwDispID, IID_NULL, LOCALE_USER_DEFAULT, wFlags, &params, &result, &info, &nArgErr);
  // Only this code says that info was filled in; other failures carry just the HRESULT.
  if (hr == DISP_E_EXCEPTION) throw TakeExcepInfo(info);
  if (FAILED(hr)) AfxThrowOleException(hr);
  if (vtRet == VT_EMPTY || pvRet == nullptr) return;

  // The type behind pvRet follows from vtRet: a CString for VT_BSTR, a BOOL for VT_BOOL and a
  // VARIANT for VT_VARIANT, for example. Failed conversions throw from ChangeType.
  switch (vtRet) {
    case VT_DISPATCH:
      // No object is a valid answer and becomes a null pointer, without a conversion that could
      // fail.
      if (result.vt == VT_EMPTY || result.vt == VT_NULL) {
        *static_cast<LPDISPATCH*>(pvRet) = nullptr;
      } else {
        result.ChangeType(VT_DISPATCH);
        *static_cast<LPDISPATCH*>(pvRet) = result.pdispVal;
        result.vt = VT_EMPTY;  // the reference is the caller's now
      }
      break;
    case VT_VARIANT: {
      VARIANT* pOut = static_cast<VARIANT*>(pvRet);
      *pOut = result;
      // The bits were copied, so the caller's VARIANT now owns the contents, and marking result
      // empty keeps its destructor from freeing them. The caller's VARIANT was overwritten without
      // being cleared.
      result.vt = VT_EMPTY;
      break;
    }
    case VT_BSTR:
      result.ChangeType(VT_BSTR);
      *static_cast<CString*>(pvRet) = result.bstrVal != nullptr ? result.bstrVal : L"";
      break;
    case VT_I4:
      result.ChangeType(VT_I4);
      *static_cast<long*>(pvRet) = result.lVal;
      break;
    case VT_BOOL:
      result.ChangeType(VT_BOOL);
      *static_cast<BOOL*>(pvRet) = result.boolVal != VARIANT_FALSE;
      break;
    case VT_I2:
      result.ChangeType(VT_I2);
      *static_cast<short*>(pvRet) = result.iVal;
      break;
    case VT_R8:
      result.ChangeType(VT_R8);
      *static_cast<double*>(pvRet) = result.dblVal;
      break;
    default:
      AfxThrowInvalidArgException();
  }
}
