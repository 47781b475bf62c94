/*
 * Makes the filter a test runs on: COM creates it, and a property bag hands it the device path
 * through IPersistPropertyBag. Separately, a working folder is created and named in the registry,
 * and raw pixel files are put in its Resource folder. PhotoFrameFolder has to run before
 * WritePhotoFrame, because writing a file does not create its folder.
 */
#include "proppages/tests/HostCamera.h"

#include <filesystem>
#include <fstream>

#include "platform/devicehost/client/CameraFamilies.h"
#include "proppages/tests/PageTestSupport.h"
#include "testsupport/ProgramFolder.h"

namespace tunepane_test {

namespace {

// A property bag that holds only the device path, as a device moniker's would for the filter.
class DevicePathBag : public IPropertyBag {
 public:
  explicit DevicePathBag(std::wstring path) : path_(std::move(path)) {}
  virtual ~DevicePathBag() = default;
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IPropertyBag)) return E_NOINTERFACE;
    *out = static_cast<IPropertyBag*>(this);
    return S_OK;
  }
  // The bag lives on CameraFilter's stack, so the counts are constants and nothing is deleted; it
  // is valid only until CameraFilter returns.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
    if (!name || !value || lstrcmpiW(name, L"DevicePath") != 0) return E_INVALIDARG;
    V_VT(value) = VT_BSTR;
    // The string is a fresh BSTR that the reader has to free, normally with VariantClear.
    V_BSTR(value) = SysAllocString(path_.c_str());
    return S_OK;
  }
  STDMETHODIMP Write(LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }

 private:
  std::wstring path_;
};

}  // namespace

IBaseFilter* CameraFilter(const std::wstring& devicePath) {
  IBaseFilter* filter = nullptr;
  if (FAILED(CoCreateInstance(devicehost::FamilyInfo(devicehost::CameraFamily::Zentra3).filterClsid, nullptr,
                              CLSCTX_INPROC_SERVER, IID_IBaseFilter, reinterpret_cast<void**>(&filter))))
    return nullptr;
  IPersistPropertyBag* persist = nullptr;
  DevicePathBag bag(devicePath);
  // Load runs only if the interface was obtained; otherwise `persist` stays null, which the check
  // before its Release allows for.
  const bool loaded = SUCCEEDED(filter->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&persist))) &&
                      SUCCEEDED(persist->Load(&bag, nullptr));
  if (persist) persist->Release();
  if (!loaded) {
    filter->Release();
    return nullptr;
  }
  return filter;
}

std::wstring PhotoFrameFolder(const wchar_t* name) {
  const std::wstring folder = testsupport::BesideThisProgram(name);
  // The parent comes before its subfolder. Results are ignored, so folders left by an earlier run
  // are simply used again.
  CreateDirectoryW(folder.c_str(), nullptr);
  CreateDirectoryW((folder + L"\\Resource").c_str(), nullptr);
  HKEY capture = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kCaptureKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &capture, nullptr) !=
      ERROR_SUCCESS)
    return {};
  // The size is in bytes and includes the terminator: a 10-character path is stored as 22 bytes.
  const LONG written = RegSetValueExW(capture, L"WorkingFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                                      static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(capture);
  return written == ERROR_SUCCESS ? folder : std::wstring();
}

void WritePhotoFrame(const std::wstring& folder, int number, const std::vector<BYTE>& pixels) {
  const std::wstring file = folder + L"\\Resource\\frame" + std::to_wstring(number) + L".DAT";
  // Binary mode keeps a pixel byte of 10 from being expanded to 13, 10; the temporary stream
  // closes the file at the end of the statement.
  std::ofstream(std::filesystem::path(file), std::ios::binary)
      .write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
}

}  // namespace tunepane_test
