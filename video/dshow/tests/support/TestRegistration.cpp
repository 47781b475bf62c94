// Class objects and device category entries of the test filters.
#include "video/dshow/tests/support/TestRegistration.h"

#include <uuids.h>

namespace testfilters {

TestClassFactory::TestClassFactory(std::function<TestFilter*()> make) : make_(std::move(make)) {}

// Drops the creation reference kept for Last(). A filter still held elsewhere lives on.
TestClassFactory::~TestClassFactory() {
  if (last_ != nullptr) last_->Release();
}

HRESULT TestClassFactory::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IClassFactory) {
    AddRef();
    *ppv = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG TestClassFactory::AddRef() { return ++references_; }

ULONG TestClassFactory::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

// A new filter starts with one reference, and QueryInterface adds the caller's. On success the
// first stays with last_, so Last() remains usable after the client lets go; on failure it is
// released and nothing is counted or kept. Pointers from Last() are held only until the next
// successful creation.
HRESULT TestClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  TestFilter* filter = make_ ? make_() : nullptr;
  if (filter == nullptr) return E_FAIL;
  const HRESULT hr = filter->QueryInterface(riid, ppv);
  if (SUCCEEDED(hr)) {
    ++created_;
    if (last_ != nullptr) last_->Release();
    last_ = filter;  // keeps the creation reference
  } else {
    filter->Release();
  }
  return hr;
}

ClassOverride::ClassOverride(const CLSID& clsid, std::function<TestFilter*()> make)
    : factory_(new TestClassFactory(std::move(make))) {
  // COM takes its own reference on the factory, separate from the one factory_ holds. A cookie of
  // 0 marks a failed registration, which Registered() reports and the destructor skips.
  if (FAILED(::CoRegisterClassObject(clsid, factory_, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_))) {
    cookie_ = 0;
  }
}

// Revoking first stops new requests from reaching the factory before this object's reference goes.
ClassOverride::~ClassOverride() {
  if (cookie_ != 0) ::CoRevokeClassObject(cookie_);
  factory_->Release();
}

// classObject_ is the first member, so the class is registered before the category entry names it.
// On destruction the entry is removed in the destructor body, before classObject_ is revoked.
DeviceRegistration::DeviceRegistration(const CLSID& category, const CLSID& clsid, const std::wstring& friendlyName,
                                       const std::wstring& instance, std::function<TestFilter*()> make)
    : classObject_(clsid, std::move(make)),
      category_(category),
      clsid_(clsid),
      friendlyName_(friendlyName),
      instance_(instance) {
  IFilterMapper2* mapper = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                reinterpret_cast<void**>(&mapper)))) {
    // registered_ stays false, so the destructor will not try to remove an entry that was never
    // made.
    return;
  }
  REGFILTER2 filter = {};
  filter.dwVersion = 1;
  // This merit keeps the filter mapper from picking the test device when a graph is built
  // automatically; it is reached only through its category or its CLSID.
  filter.dwMerit = MERIT_DO_NOT_USE;
  filter.cPins = 0;
  filter.rgPins = nullptr;
  registered_ = SUCCEEDED(mapper->RegisterFilter(clsid, friendlyName.c_str(), nullptr, &category, instance.c_str(),
                                                 &filter));
  mapper->Release();
}

DeviceRegistration::~DeviceRegistration() {
  if (registered_) Unregister(category_, clsid_, instance_);
}

// Static, so it can run before any registration object exists. The result is ignored, which makes
// a missing entry harmless.
void DeviceRegistration::Unregister(const CLSID& category, const CLSID& clsid, const std::wstring& instance) {
  IFilterMapper2* mapper = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                reinterpret_cast<void**>(&mapper)))) {
    return;
  }
  mapper->UnregisterFilter(&category, instance.c_str(), clsid);
  mapper->Release();
}

// Finds the device by the CLSID in its property bag, not by friendly name, and returns the first
// match. The string is empty when nothing matches or a call fails.
std::wstring DeviceRegistration::DisplayName() const {
  std::wstring found;
  ICreateDevEnum* devEnum = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                reinterpret_cast<void**>(&devEnum)))) {
    return found;
  }
  IEnumMoniker* monikers = nullptr;
  // An empty category gives S_FALSE and a null enumerator, so a SUCCEEDED test would not be
  // enough.
  if (devEnum->CreateClassEnumerator(category_, &monikers, 0) == S_OK && monikers != nullptr) {
    IMoniker* moniker = nullptr;
    while (found.empty() && monikers->Next(1, &moniker, nullptr) == S_OK) {
      IPropertyBag* bag = nullptr;
      if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag)))) {
        VARIANT var;
        ::VariantInit(&var);
        var.vt = VT_BSTR;
        if (SUCCEEDED(bag->Read(L"CLSID", &var, nullptr)) && var.vt == VT_BSTR) {
          CLSID clsid;
          if (SUCCEEDED(::CLSIDFromString(var.bstrVal, &clsid)) && clsid == clsid_) {
            LPOLESTR name = nullptr;
            // name stays null if the call fails, and CoTaskMemFree accepts null.
            if (SUCCEEDED(moniker->GetDisplayName(nullptr, nullptr, &name))) found = name;
            ::CoTaskMemFree(name);
          }
        }
        ::VariantClear(&var);
        bag->Release();
      }
      moniker->Release();
    }
    monikers->Release();
  }
  devEnum->Release();
  return found;
}

}  // namespace testfilters
