// The capture filter as DirectShow hosts see it without a camera: its registration, the
// interfaces of the filter and its pin, the pin category, what it answers before it is bound
// to a camera, and the paths it refuses to bind to.
#include <windows.h>
#include <dshow.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/capturefilter/FilterClasses.h"
#include "platform/devicehost/client/CameraFamilies.h"
#include "platform/devicehost/client/DeviceClient.h"

namespace {

using devicehost::CameraFamily;

// A property bag with one DevicePath, as the device enumerator's moniker hands it over.
class PathBag final : public IPropertyBag {
 public:
  // Lives on the test's stack, so the reference counts are constants and Release deletes nothing.
  // Whoever receives the bag must be done with it before it goes out of scope.
  explicit PathBag(std::wstring path) : path_(std::move(path)) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IPropertyBag)) {
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  // Hands out a fresh BSTR that the reader owns and frees. Names other than the exact DevicePath
  // are refused.
  STDMETHODIMP Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
    if (std::wstring(name) != L"DevicePath") return E_INVALIDARG;
    value->vt = VT_BSTR;
    value->bstrVal = SysAllocString(path_.c_str());
    return S_OK;
  }
  STDMETHODIMP Write(LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }

 private:
  std::wstring path_;
};

// Runs each test once per camera family. The filter is created through COM by the family's class
// id, so the class must be registered on the machine before these tests can pass.
class CaptureFilterClass : public ::testing::TestWithParam<CameraFamily> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    ASSERT_EQ(CoCreateInstance(devicehost::FamilyInfo(GetParam()).filterClsid, nullptr, CLSCTX_INPROC_SERVER,
                               IID_IBaseFilter, reinterpret_cast<void**>(&filter)),
              S_OK);
    IEnumPins* pins = nullptr;
    ASSERT_EQ(filter->EnumPins(&pins), S_OK);
    ASSERT_EQ(pins->Next(1, &pin, nullptr), S_OK);
    IPin* second = nullptr;
    EXPECT_EQ(pins->Next(1, &second, nullptr), S_FALSE);  // one pin: no preview pin
    pins->Release();
  }
  void TearDown() override {
    // SetUp may stop at a failed assertion, leaving either pointer null. Both references go before
    // CoUninitialize, which may unload the filter's code.
    if (pin) pin->Release();
    if (filter) filter->Release();
    CoUninitialize();
  }
  template <class T>
  T* Query(IUnknown* object, REFIID riid) {
    // The caller owns the returned reference. A failed query is recorded but does not end the
    // test, so a caller that must not go on asserts on the pointer itself.
    T* result = nullptr;
    EXPECT_EQ(object->QueryInterface(riid, reinterpret_cast<void**>(&result)), S_OK);
    return result;
  }

  IBaseFilter* filter = nullptr;
  IPin* pin = nullptr;
};

TEST_P(CaptureFilterClass, IsRegisteredAsAnInProcessServerOfBothThreadingModels) {
  // A GUID in braces takes 38 characters and a terminator, so 40 is enough.
  wchar_t clsid[40] = {};
  StringFromGUID2(devicehost::FamilyInfo(GetParam()).filterClsid, clsid, 40);
  const std::wstring key = std::wstring(L"CLSID\\") + clsid + L"\\InprocServer32";
  wchar_t model[16] = {};
  // The registry call counts bytes, not characters: 16 wide characters are 32 bytes.
  DWORD size = sizeof(model);
  ASSERT_EQ(RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), L"ThreadingModel", RRF_RT_REG_SZ, nullptr, model, &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(model, L"Both");
}

TEST_P(CaptureFilterClass, OffersOneCapturePinWithItsCategory) {
  PIN_DIRECTION direction{};
  EXPECT_EQ(pin->QueryDirection(&direction), S_OK);
  EXPECT_EQ(direction, PINDIR_OUTPUT);
  IKsPropertySet* properties = Query<IKsPropertySet>(pin, IID_IKsPropertySet);
  ASSERT_NE(properties, nullptr);
  GUID category{};
  DWORD returned = 0;
  EXPECT_EQ(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category, sizeof(category), &returned),
            S_OK);
  EXPECT_TRUE(IsEqualGUID(category, PIN_CATEGORY_CAPTURE));
  EXPECT_EQ(returned, sizeof(GUID));
  // A 4-byte buffer cannot hold the 16-byte GUID and must be refused rather than filled in part.
  EXPECT_EQ(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category, 4, &returned),
            E_UNEXPECTED);
  EXPECT_EQ(properties->Set(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category, sizeof(category)),
            E_NOTIMPL);
  properties->Release();
}

TEST_P(CaptureFilterClass, CameraControlSharesTheFilterIdentity) {
  IAMCameraControl* camera = Query<IAMCameraControl>(filter, IID_IAMCameraControl);
  IAMVideoProcAmp* procAmp = Query<IAMVideoProcAmp>(filter, IID_IAMVideoProcAmp);
  ASSERT_TRUE(camera && procAmp);
  // COM identity: asking any interface of one object for IUnknown yields the same pointer, so
  // equal pointers show that the camera control is part of the filter and not a separate object.
  IUnknown* a = Query<IUnknown>(camera, IID_IUnknown);
  IUnknown* b = Query<IUnknown>(filter, IID_IUnknown);
  EXPECT_EQ(a, b);
  a->Release();
  b->Release();
  // Not bound to a camera yet.
  long value = 0, flags = 0;
  EXPECT_EQ(camera->Get(1297, &value, &flags), E_UNEXPECTED);
  EXPECT_EQ(procAmp->Set(0, 10, 2), E_UNEXPECTED);
  camera->Release();
  procAmp->Release();
}

TEST_P(CaptureFilterClass, RefusesDevicePathsItDoesNotServe) {
  IPersistPropertyBag* persist = Query<IPersistPropertyBag>(filter, IID_IPersistPropertyBag);
  ASSERT_NE(persist, nullptr);
  // Picks the family not under test, so the first case is a well-formed camera path that this
  // filter class still has to refuse.
  const CameraFamily other = GetParam() == CameraFamily::Zentra3 ? CameraFamily::Zentra5 : CameraFamily::Zentra3;
  // The first three paths fail as paths. The last one is valid for the family and gets as far as
  // looking for a host, so its error is the translated device status. It relies on no host running
  // with the highest instance number.
  struct Case {
    const char* what;
    std::wstring path;
    HRESULT expected;
  } cases[] = {
      {"another family's camera", devicehost::DevicePath({other, 0x0301, 1}), HRESULT_FROM_WIN32(ERROR_BAD_PATHNAME)},
      {"no camera path", L"\\\\?\\usb#vid_1234&pid_5678#x#{00000000-0000-0000-0000-000000000000}\\global",
       HRESULT_FROM_WIN32(ERROR_BAD_PATHNAME)},
      {"empty", L"", HRESULT_FROM_WIN32(ERROR_BAD_PATHNAME)},
      {"no host serves it", devicehost::DevicePath({GetParam(), 0x0301, devicehost::kMaxCameraInstance}),
       HRESULT_FROM_WIN32(devicehost::Win32ErrorOfStatus(kernel::STATUS_NO_SUCH_DEVICE))},
  };
  // One filter takes the four loads in turn, so a refused path must not block the next attempt.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PathBag bag(c.path);
    EXPECT_EQ(persist->Load(&bag, nullptr), c.expected);
  }
  IAMStreamConfig* config = Query<IAMStreamConfig>(pin, IID_IAMStreamConfig);
  int count = 0, size = 0;
  // After the refusals the filter still counts as unbound, and its pin has no formats to offer.
  EXPECT_EQ(config->GetNumberOfCapabilities(&count, &size), E_UNEXPECTED);
  config->Release();
  persist->Release();
}

TEST_P(CaptureFilterClass, PagesAreTheProcAmpPageThenTheFamilysRegisteredOnes) {
  ISpecifyPropertyPages* specify = Query<ISpecifyPropertyPages>(filter, IID_ISpecifyPropertyPages);
  CAUUID pages{};
  ASSERT_EQ(specify->GetPages(&pages), S_OK);
  ASSERT_GE(pages.cElems, 1u);
  EXPECT_TRUE(IsEqualGUID(pages.pElems[0], capturefilter::CLSID_CaptureProcAmpPage));
  // Zero family pages also pass, since how many are registered depends on the installation. What
  // is checked is that none is foreign to the family.
  for (ULONG i = 1; i < pages.cElems; ++i) {
    bool family = false;
    for (const CLSID& page : capturefilter::FamilyPages(GetParam())) family |= IsEqualGUID(page, pages.pElems[i]) != 0;
    EXPECT_TRUE(family);
  }
  // GetPages allocates the array and leaves it to the caller to free.
  CoTaskMemFree(pages.pElems);
  specify->Release();
  specify = Query<ISpecifyPropertyPages>(pin, IID_ISpecifyPropertyPages);
  ASSERT_EQ(specify->GetPages(&pages), S_OK);
  ASSERT_EQ(pages.cElems, 1u);
  EXPECT_TRUE(IsEqualGUID(pages.pElems[0], capturefilter::CLSID_CaptureFormatPage));
  CoTaskMemFree(pages.pElems);
  specify->Release();
}

INSTANTIATE_TEST_SUITE_P(Families, CaptureFilterClass,
                         ::testing::Values(CameraFamily::Zentra3, CameraFamily::Zentra5));

}  // namespace
