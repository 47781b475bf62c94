// The four exports of an in-process server built on the base classes, answered from the
// server's g_Templates table. Each server lists them in its .def file.
#include <windows.h>

#include <new>

#include "platform/dshowbase/ClassFactory.h"

using dshowbase::CClassFactory;
using dshowbase::CUnknown;

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory)) return E_NOINTERFACE;
  for (int i = 0; i < g_cTemplates; ++i) {
    if (!IsEqualCLSID(rclsid, *g_Templates[i].m_ClsID)) continue;
    auto* factory = new (std::nothrow) CClassFactory(g_Templates[i]);
    if (!factory) return E_OUTOFMEMORY;
    factory->ObjectAddRef();
    const HRESULT hr = factory->ObjectQueryInterface(riid, out);
    factory->ObjectRelease();
    return hr;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  return CUnknown::ObjectCount() == 0 && CUnknown::ServerLocks() == 0 ? S_OK : S_FALSE;
}

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
  return dshowbase::RegisterTemplates(g_Templates, g_cTemplates, true);
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
  return dshowbase::RegisterTemplates(g_Templates, g_cTemplates, false);
}
