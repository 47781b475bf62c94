// Searches of the system's device categories through the system device enumerator.
#include "video/dshow/DeviceSearch.h"

#include <uuids.h>

#include <functional>

using Microsoft::WRL::ComPtr;

namespace {

// Walks one device category of the system and hands each moniker, with its friendly and display
// names, to a callback; the listing and the searches by name or path are all callbacks of this one
// walk. A callback returns true to go on and false to stop, so a search binds only the device it
// matched, while the listing binds each one to learn its type. When the enumerator cannot be
// reached, the result is the same as for an empty category. COM must already be initialized on the
// calling thread.
const wchar_t kSoftwareDevicePrefix[] = L"@device:sw:";

CString ReadFriendlyName(IMoniker* pMoniker) {
  CString strName;
  ComPtr<IPropertyBag> bag;
  if (FAILED(pMoniker->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(&bag)))) return strName;
  VARIANT var;
  ::VariantInit(&var);
  // bstrVal has meaning only when the type is VT_BSTR, so the type is tested first. A device
  // without a readable name yields an empty string and still takes part in the walk.
  if (SUCCEEDED(bag->Read(L"FriendlyName", &var, nullptr)) && var.vt == VT_BSTR && var.bstrVal != nullptr) {
    strName = var.bstrVal;
  }
  ::VariantClear(&var);
  return strName;
}

CString ReadDisplayName(IMoniker* pMoniker) {
  CString strName;
  LPOLESTR pszName = nullptr;
  if (SUCCEEDED(pMoniker->GetDisplayName(nullptr, nullptr, &pszName)) && pszName != nullptr) {
    // The text is copied here because the moniker's string is freed just below; that call also
    // accepts the null of a failed read.
    strName = pszName;
  }
  ::CoTaskMemFree(pszName);
  return strName;
}

// Calls visit for each device of the category in enumeration order until it returns false.
void ForEachDevice(REFCLSID category,
                   const std::function<bool(IMoniker*, const CString& strFriendly, const CString& strDisplay)>& visit) {
  ComPtr<ICreateDevEnum> devEnum;
  if (FAILED(::CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&devEnum)))) {
    return;
  }
  ComPtr<IEnumMoniker> monikers;
  // S_FALSE and no enumerator: the category is empty.
  if (devEnum->CreateClassEnumerator(category, &monikers, 0) != S_OK || !monikers) return;
  ComPtr<IMoniker> moniker;
  // Each turn releases the previous moniker before Next stores the new one, so a visitor that
  // wants to keep a moniker must add its own reference.
  while (monikers->Next(1, moniker.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
    if (!visit(moniker.Get(), ReadFriendlyName(moniker.Get()), ReadDisplayName(moniker.Get()))) return;
  }
}

ComPtr<IBaseFilter> Bind(IMoniker* pMoniker) {
  ComPtr<IBaseFilter> filter;
  if (FAILED(pMoniker->BindToObject(nullptr, nullptr, IID_PPV_ARGS(&filter)))) filter.Reset();
  return filter;
}

bool HasInterface(IBaseFilter* pFilter, REFIID iid) {
  ComPtr<IUnknown> unknown;
  // The ComPtr takes over the reference that a successful QueryInterface adds and drops it on
  // return.
  return SUCCEEDED(pFilter->QueryInterface(iid, reinterpret_cast<void**>(unknown.GetAddressOf()))) && unknown;
}

bool IsSoftwareDeviceName(LPCWSTR pszName) {
  const int nPrefix = static_cast<int>(wcslen(kSoftwareDevicePrefix));
  // The length test must come first, because the comparison is told to read nPrefix characters:
  // the prefix has 11, so "@device" with 7 is refused before anything past its end is read.
  return static_cast<int>(wcslen(pszName)) >= nPrefix &&
         ::CompareStringOrdinal(pszName, nPrefix, kSoftwareDevicePrefix, nPrefix, TRUE) == CSTR_EQUAL;
}

}  // namespace

void EnumerateCategory(REFCLSID category, CList<CDSDevice>& devices) {
  ForEachDevice(category, [&](IMoniker* pMoniker, const CString& strFriendly, const CString& strDisplay) {
    CDSDevice device;
    // A device that cannot be bound gives a null filter, which counts as DEVICE_TYPE_OTHER, so it
    // is listed all the same.
    device.m_nType = GetDeviceType(Bind(pMoniker).Get());
    device.m_strFriendlyName = strFriendly;
    device.m_strDisplayName = strDisplay;
    devices.AddTail(device);
    return true;
  });
}

int GetDeviceType(IBaseFilter* pFilter) {
  if (pFilter == nullptr) return DEVICE_TYPE_OTHER;
  if (HasInterface(pFilter, IID_IAMExtTransport)) return DEVICE_TYPE_DV;
  if (HasInterface(pFilter, IID_IAMAnalogVideoDecoder)) return DEVICE_TYPE_ANALOG;
  if (HasInterface(pFilter, IID_IAMVfwCaptureDialogs)) return DEVICE_TYPE_VFW;
  if (HasInterface(pFilter, IID_IAMAudioInputMixer)) return DEVICE_TYPE_AUDIO_MIXER;
  return DEVICE_TYPE_OTHER;
}

ComPtr<IBaseFilter> FindFilterByName(LPCWSTR pszName, REFCLSID category) {
  ComPtr<IBaseFilter> filter;
  if (pszName == nullptr || *pszName == L'\0') return filter;
  ForEachDevice(category, [&](IMoniker* pMoniker, const CString& strFriendly, const CString&) {
    if (strFriendly != pszName) return true;
    // The walk ends at the first equal name even if binding fails; a second device of the same
    // name is not tried, and the result is then null.
    filter = Bind(pMoniker);
    return false;
  });
  return filter;
}

ComPtr<IBaseFilter> FindFilterByDisplayName(LPCWSTR pszDisplayName, REFCLSID category) {
  ComPtr<IBaseFilter> filter;
  if (pszDisplayName == nullptr || *pszDisplayName == L'\0') return filter;
  ForEachDevice(category, [&](IMoniker* pMoniker, const CString&, const CString& strDisplay) {
    if (strDisplay != pszDisplayName) return true;
    filter = Bind(pMoniker);
    return false;
  });
  return filter;
}

ComPtr<IBaseFilter> FindCompressor(LPCWSTR pszName) {
  return FindFilterByName(pszName, CLSID_VideoCompressorCategory);
}

BOOL FindDeviceByPath(LPCWSTR pszPath, REFCLSID category, CDSDevice& device) {
  BOOL bFound = FALSE;
  if (pszPath == nullptr || *pszPath == L'\0') return FALSE;
  ForEachDevice(category, [&](IMoniker* pMoniker, const CString& strFriendly, const CString& strDisplay) {
    // The caller's record is written only after a match, so it keeps its old contents when FALSE
    // is returned.
    if (!SamePath(strDisplay, pszPath)) return true;
    device.m_nType = GetDeviceType(Bind(pMoniker).Get());
    device.m_strFriendlyName = strFriendly;
    device.m_strDisplayName = strDisplay;
    bFound = TRUE;
    return false;
  });
  return bFound;
}

BOOL SamePath(LPCWSTR pszPath1, LPCWSTR pszPath2) {
  if (pszPath1 == nullptr || pszPath2 == nullptr) return FALSE;
  if (!IsSoftwareDeviceName(pszPath1) && !IsSoftwareDeviceName(pszPath2)) {
    LPCWSTR pszPair1 = wcsstr(pszPath1, L"\\\\");
    LPCWSTR pszPair2 = wcsstr(pszPath2, L"\\\\");
    if (pszPair1 != nullptr && pszPair2 != nullptr) {
      pszPath1 = pszPair1;
      pszPath2 = pszPair2;
    }
  }
  return ::CompareStringOrdinal(pszPath1, -1, pszPath2, -1, TRUE) == CSTR_EQUAL;
}
