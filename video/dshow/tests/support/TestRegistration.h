#pragma once
// Puts test filters where the system looks for filters: a class object registered for the
// process (which takes precedence over the system's own class of that id), and for devices an
// entry in a device category through the filter mapper, under a friendly name.

#include <windows.h>
#include <dshow.h>

#include <functional>
#include <string>

#include "video/dshow/tests/support/TestFilter.h"

namespace testfilters {

// Makes a filter for each creation request and keeps the last one made for the test to look at.
class TestClassFactory final : public IClassFactory {
 public:
  // make: a new filter with one reference (nullptr makes creation fail with E_FAIL).
  explicit TestClassFactory(std::function<TestFilter*()> make);

  TestFilter* Last() const { return last_; }
  int Created() const { return created_; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  ~TestClassFactory();
  std::atomic<ULONG> references_{1};
  std::function<TestFilter*()> make_;
  TestFilter* last_ = nullptr;  // held
  int created_ = 0;
};

// A class object registered for the life of the object.
class ClassOverride {
 public:
  ClassOverride(const CLSID& clsid, std::function<TestFilter*()> make);
  ~ClassOverride();
  ClassOverride(const ClassOverride&) = delete;
  ClassOverride& operator=(const ClassOverride&) = delete;

  bool Registered() const { return cookie_ != 0; }
  TestFilter* Last() const { return factory_->Last(); }
  int Created() const { return factory_->Created(); }

 private:
  TestClassFactory* factory_;
  DWORD cookie_ = 0;
};

// A device of a category for the life of the object: its class object and the category entry.
class DeviceRegistration {
 public:
  DeviceRegistration(const CLSID& category, const CLSID& clsid, const std::wstring& friendlyName,
                     const std::wstring& instance, std::function<TestFilter*()> make);
  ~DeviceRegistration();
  DeviceRegistration(const DeviceRegistration&) = delete;
  DeviceRegistration& operator=(const DeviceRegistration&) = delete;

  bool Registered() const { return registered_ && classObject_.Registered(); }
  TestFilter* Last() const { return classObject_.Last(); }
  // The moniker display name the system gives the device.
  std::wstring DisplayName() const;
  const std::wstring& FriendlyName() const { return friendlyName_; }

  // Removes a category entry that an earlier run may have left.
  static void Unregister(const CLSID& category, const CLSID& clsid, const std::wstring& instance);

 private:
  ClassOverride classObject_;
  CLSID category_;
  CLSID clsid_;
  std::wstring friendlyName_;
  std::wstring instance_;
  bool registered_ = false;
};

}  // namespace testfilters
