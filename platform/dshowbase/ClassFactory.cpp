/*
 * Creates a server's COM objects from its class table and writes or removes the matching registry
 * keys. CreateInstance calls the entry's creation function and queries the new object for the
 * wanted interface. RegisterTemplates walks the table, with ServerModule giving the DLL's path and
 * RegisterClass writing each entry. A factory keeps a reference to its table entry, so the table
 * must outlive it.
 */
#include "platform/dshowbase/ClassFactory.h"

#include <memory>
#include <string>

namespace dshowbase {

HRESULT CClassFactory::NonDelegatingQueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IClassFactory)) return GetInterface(static_cast<IClassFactory*>(this), out);
  return CUnknown::NonDelegatingQueryInterface(riid, out);
}

STDMETHODIMP CClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // The base classes' objects are never aggregated.
  if (outer) return CLASS_E_NOAGGREGATION;
  HRESULT hr = S_OK;
  CUnknown* object = entry_.m_lpfnNew(&hr);
  if (!object) return FAILED(hr) ? hr : E_OUTOFMEMORY;
  if (FAILED(hr)) {
    // No reference has been taken yet, so the object is deleted directly rather than released.
    delete object;
    return hr;
  }
  // Holding a reference across the query keeps a failed query from leaking the object.
  object->ObjectAddRef();
  hr = object->ObjectQueryInterface(riid, out);
  object->ObjectRelease();
  return hr;
}

STDMETHODIMP CClassFactory::LockServer(BOOL lock) {
  CUnknown::LockServer(lock != FALSE);
  return S_OK;
}

HMODULE ServerModule() {
  HMODULE module = nullptr;
  // The address of a function in this module finds the DLL itself, where a null name would give
  // the process's executable. The reference count is left alone, so callers must not free the
  // handle.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ServerModule), &module);
  return module;
}

namespace {

std::wstring ClassKeyName(const CLSID& clsid) {
  // A GUID in braces takes 38 characters plus the terminator, 39 in all, so it fits.
  wchar_t text[40] = {};
  StringFromGUID2(clsid, text, 40);
  return std::wstring(L"CLSID\\") + text;
}

LSTATUS SetText(HKEY key, const wchar_t* name, const std::wstring& value) {
  // The size is in bytes and includes the terminator: "Both" is stored as 10 bytes.
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

HRESULT RegisterClass(const CFactoryTemplate& entry, const std::wstring& serverPath) {
  HKEY classKey = nullptr;
  LSTATUS status = RegCreateKeyExW(HKEY_CLASSES_ROOT, ClassKeyName(*entry.m_ClsID).c_str(), 0, nullptr, 0,
                                   KEY_WRITE, nullptr, &classKey, nullptr);
  if (status != ERROR_SUCCESS) return HRESULT_FROM_WIN32(status);
  status = SetText(classKey, nullptr, entry.m_Name);
  HKEY serverKey = nullptr;
  if (status == ERROR_SUCCESS)
    status = RegCreateKeyExW(classKey, L"InprocServer32", 0, nullptr, 0, KEY_WRITE, nullptr, &serverKey, nullptr);
  if (status == ERROR_SUCCESS) {
    status = SetText(serverKey, nullptr, serverPath);
    if (status == ERROR_SUCCESS) status = SetText(serverKey, L"ThreadingModel", L"Both");
    RegCloseKey(serverKey);
  }
  RegCloseKey(classKey);
  return HRESULT_FROM_WIN32(status);
}

}  // namespace

HRESULT RegisterTemplates(const CFactoryTemplate* templates, int count, bool registering) {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(ServerModule(), path, MAX_PATH);
  // A path that is cut short returns MAX_PATH, so a full buffer is refused rather than registered.
  if (length == 0 || length >= MAX_PATH) return E_FAIL;
  HRESULT result = S_OK;
  for (int i = 0; i < count; ++i) {
    if (registering) {
      const HRESULT hr = RegisterClass(templates[i], path);
      // Registering stops at the first failure and leaves earlier classes registered;
      // unregistering goes on through the table and reports the last failure.
      if (FAILED(hr)) return hr;
    } else {
      const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, ClassKeyName(*templates[i].m_ClsID).c_str());
      // A class that was never registered is already as unregistering leaves it.
      if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) result = HRESULT_FROM_WIN32(status);
    }
  }
  return result;
}

}  // namespace dshowbase
