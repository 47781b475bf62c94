#pragma once
// Factory templates: the table by which an in-process server names its classes (name, class
// id, creation function), the class factory made from one entry, and the server's
// self-registration of every entry (InprocServer32, ThreadingModel "Both").
#include <windows.h>
#include <unknwn.h>

#include "platform/dshowbase/Unknown.h"

namespace dshowbase {

// Makes one object of a class; sets `hr` and answers null when that fails.
using CreateInstanceFunction = CUnknown* (*)(HRESULT* hr);

struct CFactoryTemplate {
  const wchar_t* m_Name;
  const CLSID* m_ClsID;
  CreateInstanceFunction m_lpfnNew;
};

class CClassFactory final : public CUnknown, public IClassFactory {
 public:
  explicit CClassFactory(const CFactoryTemplate& entry) : entry_(entry) {}
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;
  IUnknown* Identity() override { return static_cast<IClassFactory*>(this); }

  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** out) override;
  STDMETHODIMP LockServer(BOOL lock) override;

 private:
  const CFactoryTemplate& entry_;
};

// The module the templates live in (the server DLL that linked the base classes).
HMODULE ServerModule();

// Writes (or removes) HKEY_CLASSES_ROOT\CLSID\{class} with its name, the server's path as
// InprocServer32 and ThreadingModel "Both", for each entry.
HRESULT RegisterTemplates(const CFactoryTemplate* templates, int count, bool registering);

}  // namespace dshowbase

// Defined by each server: its classes, in table order.
extern const dshowbase::CFactoryTemplate g_Templates[];
extern const int g_cTemplates;
