/*
 * Implements a DirectShow source filter whose work is handed to a device client. Load must succeed
 * first: it opens the camera and caches its property sets, data ranges and media types, and until
 * then the control and property calls return E_UNEXPECTED. The proc amp and camera control
 * interfaces differ only in the property set they name and meet in ControlRange, SetControl and
 * GetControl. IKsPropertySet calls instead build a raw property buffer for the driver. Driver
 * statuses are turned into HRESULTs on the way out.
 */
#include "platform/capturefilter/CaptureFilter.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/capturefilter/FilterClasses.h"
#include "platform/capturefilter/KsMediaTypes.h"

namespace capturefilter {

using dshowbase::CAutoLock;
using dshowbase::GetInterface;

namespace {

// Longest instance data a caller may put after the property header.
constexpr DWORD kLongestInstanceData = 4096;

// Every success status becomes plain S_OK, so a caller cannot tell one success code from another.
HRESULT ResultOf(devicehost::Status status) {
  if (kernel::NT_SUCCESS(status)) return S_OK;
  return HRESULT_FROM_WIN32(devicehost::Win32ErrorOfStatus(status));
}

// The kernel side has its own GUID type. Copying and comparing bytes relies on both types having
// the same size and layout.
kernel::ks::Guid ToKsGuid(const GUID& guid) {
  kernel::ks::Guid result;
  std::memcpy(&result, &guid, sizeof(result));
  return result;
}

bool SameGuid(const kernel::ks::Guid& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

GUID ToGuid(const kernel::ks::Guid& guid) {
  GUID result;
  std::memcpy(&result, &guid, sizeof(result));
  return result;
}

const GUID kVideoProcAmpSet = ToGuid(kernel::ks::PROPSETID_VIDCAP_VIDEOPROCAMP);
const GUID kCameraControlSet = ToGuid(kernel::ks::PROPSETID_VIDCAP_CAMERACONTROL);

// Checks only that the in-process server key exists; the server itself is not loaded. A GUID in
// braces takes 38 characters and a terminator, which fits the 40.
bool ClassRegistered(const CLSID& clsid) {
  wchar_t text[40] = {};
  StringFromGUID2(clsid, text, 40);
  const std::wstring name = std::wstring(L"CLSID\\") + text + L"\\InprocServer32";
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, name.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// The property buffer the driver reads: the header, then the caller's instance data.
std::vector<std::uint8_t> PropertyBuffer(const GUID& set, DWORD id, std::uint32_t flags, const void* instance,
                                         DWORD instanceSize) {
  kernel::ks::KsProperty header{ToKsGuid(set), id, flags};
  std::vector<std::uint8_t> buffer(sizeof(header) + instanceSize);
  std::memcpy(buffer.data(), &header, sizeof(header));
  // Instance data starts right behind the header. The pointer may be null when the size is 0, so
  // the copy is skipped then.
  if (instanceSize != 0) std::memcpy(buffer.data() + sizeof(header), instance, instanceSize);
  return buffer;
}

}  // namespace

// The base receives the address of filterLock_ before that member is constructed, so the base
// constructor may store it but not lock it. The pin is made in the body, when the members it can
// reach through the filter exist.
CCaptureFilter::CCaptureFilter(devicehost::CameraFamily family)
    : CBaseFilter(devicehost::FamilyInfo(family).filterClsid, &filterLock_), family_(family) {
  pin_ = std::make_unique<CCapturePin>(this);
}

// The order matters: streaming ends first, then the pin goes while the client it reads through
// still exists, and the camera is closed last.
CCaptureFilter::~CCaptureFilter() {
  Stop();
  pin_.reset();
  client_.Close();
}

// Each cast picks the base whose method table the caller expects. IAMCameraControl comes from the
// member object, which passes its reference counting back to this filter.
HRESULT CCaptureFilter::NonDelegatingQueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IPersistPropertyBag)) return GetInterface(static_cast<IPersistPropertyBag*>(this), out);
  if (IsEqualIID(riid, IID_IAMVideoProcAmp)) return GetInterface(static_cast<IAMVideoProcAmp*>(this), out);
  if (IsEqualIID(riid, IID_IAMCameraControl)) return GetInterface(&cameraControl_, out);
  if (IsEqualIID(riid, IID_IKsPropertySet)) return GetInterface(static_cast<IKsPropertySet*>(this), out);
  if (IsEqualIID(riid, IID_ISpecifyPropertyPages)) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), out);
  if (IsEqualIID(riid, IID_IAMFilterMiscFlags)) return GetInterface(static_cast<IAMFilterMiscFlags*>(this), out);
  return CBaseFilter::NonDelegatingQueryInterface(riid, out);
}

dshowbase::CBasePin* CCaptureFilter::GetPin(int n) { return n == 0 ? pin_.get() : nullptr; }

STDMETHODIMP CCaptureFilter::GetState(DWORD timeout, FILTER_STATE* state) {
  const HRESULT hr = CBaseFilter::GetState(timeout, state);
  if (FAILED(hr)) return hr;
  // VFW_S_CANT_CUE is a success code; it tells the graph not to wait for a first sample from this
  // filter when pausing.
  return *state == State_Paused ? VFW_S_CANT_CUE : S_OK;
}

void CCaptureFilter::ReportDeviceLost() {
  // The exchange returns the old value, so of several threads that notice the loss only the first
  // sends the event. Nothing sets the flag back.
  if (InterlockedExchange(&lostReported_, 1) != 0) return;
  NotifyEvent(EC_DEVICE_LOST, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)), 0);
}

// ---- IPersistPropertyBag ----

STDMETHODIMP CCaptureFilter::InitNew() { return S_OK; }

// Binds the filter to its camera, once: after a success a second call is refused. A failed load
// leaves loaded_ false, so the controls stay closed.
STDMETHODIMP CCaptureFilter::Load(IPropertyBag* bag, IErrorLog* log) {
  if (!bag) return E_POINTER;
  CAutoLock guard(&filterLock_);
  if (loaded_) return E_UNEXPECTED;
  VARIANT path;
  VariantInit(&path);
  // The type set beforehand asks the bag to deliver the value as a string.
  path.vt = VT_BSTR;
  HRESULT hr = bag->Read(L"DevicePath", &path, log);
  if (FAILED(hr)) return hr;
  // A BSTR may be null, which stands for an empty string, so the pointer is checked as well as the
  // type.
  if (path.vt != VT_BSTR || !path.bstrVal) {
    VariantClear(&path);
    return E_INVALIDARG;
  }
  // The text is copied before VariantClear frees it.
  const std::wstring devicePath(path.bstrVal, SysStringLen(path.bstrVal));
  VariantClear(&path);
  // A camera of another family is not this class's.
  const std::optional<devicehost::CameraAddress> address = devicehost::ParseDevicePath(devicePath);
  if (!address || address->family != family_) return HRESULT_FROM_WIN32(ERROR_BAD_PATHNAME);
  // Each step runs only if the one before succeeded, so status keeps the first failure.
  devicehost::Status status = client_.Open(devicePath);
  if (kernel::NT_SUCCESS(status)) status = client_.PropertySets(sets_);
  if (kernel::NT_SUCCESS(status)) status = client_.OfferedFormats(ranges_);
  if (!kernel::NT_SUCCESS(status)) {
    client_.Close();
    sets_.clear();
    ranges_.clear();
    return ResultOf(status);
  }
  // The pin offers what the driver's intersection makes of each of its ranges.
  types_.clear();
  // Collected in step with types_, so that entry i of both belongs together. If the second of
  // three ranges is dropped, types 0 and 1 come from ranges 0 and 2.
  std::vector<kernel::ks::KsDataRangeVideo> kept;
  for (const kernel::ks::KsDataRangeVideo& range : ranges_) {
    std::uint8_t format[1024];
    std::uint32_t returned = 0;
    const std::span<const std::uint8_t> rangeBytes(reinterpret_cast<const std::uint8_t*>(&range), sizeof(range));
    status = client_.DataIntersection(rangeBytes, format, returned);
    // A range the driver will not intersect is left out, but a lost device ends the whole load,
    // since the remaining ranges would fail too.
    if (!kernel::NT_SUCCESS(status)) {
      if (client_.DeviceLost()) return ResultOf(status);
      continue;
    }
    dshowbase::CMediaType type;
    // The reported size is checked first, because a span longer than the 1024-byte array would
    // reach past its end.
    if (returned > sizeof(format) || !MediaTypeFromDataFormat(std::span(format, returned), range, type)) continue;
    types_.push_back(type);
    kept.push_back(range);
  }
  ranges_ = std::move(kept);
  if (types_.empty()) {
    client_.Close();
    return VFW_E_NO_ACCEPTABLE_TYPES;
  }
  // Set last, when the sets, ranges and types are complete, because the other methods take it as
  // leave to use them.
  loaded_ = true;
  return S_OK;
}

STDMETHODIMP CCaptureFilter::Save(IPropertyBag*, BOOL, BOOL) { return E_NOTIMPL; }

// ---- Controls ----

const devicehost::PropertySetInfo* CCaptureFilter::FindSet(const GUID& set) const {
  // The pointer leads into sets_ and stays good because that vector does not change after a
  // successful Load.
  for (const devicehost::PropertySetInfo& info : sets_)
    if (SameGuid(info.set, set)) return &info;
  return nullptr;
}

// Looks up one control in a fresh copy of the driver's table. The outputs are written only once
// the item is found with a full range, so a failed call leaves them alone.
HRESULT CCaptureFilter::ControlRange(const GUID& set, long property, long* minimum, long* maximum, long* step,
                                     long* defaultValue, long* capsFlags) {
  if (!minimum || !maximum || !step || !defaultValue || !capsFlags) return E_POINTER;
  if (!loaded_) return E_UNEXPECTED;
  if (client_.DeviceLost()) return HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED);
  // The cached set only answers whether the camera has it; the numbers come from the fresh copy.
  const devicehost::PropertySetInfo* info = FindSet(set);
  if (!info) return E_PROP_SET_UNSUPPORTED;
  // The ranges and defaults are the driver's table; the defaults are read afresh, since each
  // device start replaces them.
  std::vector<devicehost::PropertySetInfo> current;
  const devicehost::Status status = client_.PropertySets(current);
  if (!kernel::NT_SUCCESS(status)) return ResultOf(status);
  for (const devicehost::PropertySetInfo& fresh : current) {
    if (!SameGuid(fresh.set, set)) continue;
    for (const devicehost::PropertyItemInfo& item : fresh.items) {
      if (item.id != static_cast<std::uint32_t>(property)) continue;
      // The three bounds are optional, and a control that lacks one of them has no range to
      // report. A missing default is no obstacle and reads as 0.
      if (!item.minimum || !item.maximum || !item.step)
        return ResultOf(kernel::STATUS_NOT_SUPPORTED);
      *minimum = *item.minimum;
      *maximum = *item.maximum;
      *step = *item.step;
      *defaultValue = item.defaultValue.value_or(0);
      // The capabilities are those a get reports; an item that cannot be read is manual.
      std::int32_t value = 0;
      // The flags tell the mode in force and are dropped here; the capabilities tell which modes
      // are possible.
      std::uint32_t flags = 0, capabilities = 0;
      *capsFlags = item.supportsGet && kernel::NT_SUCCESS(client_.GetControl(fresh.set, item.id, value, flags, capabilities))
                       ? static_cast<long>(capabilities)
                       : static_cast<long>(kernel::ks::KSPROPERTY_FLAGS_MANUAL);
      return S_OK;
    }
  }
  return ResultOf(kernel::STATUS_NOT_SUPPORTED);
}

// The value is passed on without a range check here, and an unknown set is not looked up first, so
// such refusals come back as the client's status.
HRESULT CCaptureFilter::SetControl(const GUID& set, long property, long value, long flags) {
  if (!loaded_) return E_UNEXPECTED;
  return ResultOf(client_.SetControl(ToKsGuid(set), static_cast<std::uint32_t>(property), value,
                                     static_cast<std::uint32_t>(flags)));
}

// Value and flags are written only on success. The capabilities, which ControlRange reports, are
// dropped.
HRESULT CCaptureFilter::GetControl(const GUID& set, long property, long* value, long* flags) {
  if (!value || !flags) return E_POINTER;
  if (!loaded_) return E_UNEXPECTED;
  std::int32_t got = 0;
  std::uint32_t gotFlags = 0, capabilities = 0;
  const devicehost::Status status =
      client_.GetControl(ToKsGuid(set), static_cast<std::uint32_t>(property), got, gotFlags, capabilities);
  if (!kernel::NT_SUCCESS(status)) return ResultOf(status);
  *value = got;
  *flags = static_cast<long>(gotFlags);
  return S_OK;
}

STDMETHODIMP CCaptureFilter::GetRange(long property, long* minimum, long* maximum, long* step, long* defaultValue,
                                      long* capsFlags) {
  return ControlRange(kVideoProcAmpSet, property, minimum, maximum, step, defaultValue, capsFlags);
}

STDMETHODIMP CCaptureFilter::Set(long property, long value, long flags) {
  return SetControl(kVideoProcAmpSet, property, value, flags);
}

STDMETHODIMP CCaptureFilter::Get(long property, long* value, long* flags) {
  return GetControl(kVideoProcAmpSet, property, value, flags);
}

// Forwards to the owning filter with the camera control set, so both control interfaces share the
// same checks and the same device client.
STDMETHODIMP CCaptureFilter::CameraControl::GetRange(long property, long* minimum, long* maximum, long* step,
                                                     long* defaultValue, long* capsFlags) {
  return filter_->ControlRange(kCameraControlSet, property, minimum, maximum, step, defaultValue,
                               capsFlags);
}

STDMETHODIMP CCaptureFilter::CameraControl::Set(long property, long value, long flags) {
  return filter_->SetControl(kCameraControlSet, property, value, flags);
}

STDMETHODIMP CCaptureFilter::CameraControl::Get(long property, long* value, long* flags) {
  return filter_->GetControl(kCameraControlSet, property, value, flags);
}

// ---- IKsPropertySet: the driver's device property sets ----

STDMETHODIMP CCaptureFilter::Set(REFGUID set, DWORD id, LPVOID instance, DWORD instanceSize, LPVOID data,
                                 DWORD dataSize) {
  // A null pointer is accepted only with a size of 0.
  if ((instanceSize != 0 && !instance) || (dataSize != 0 && !data)) return E_POINTER;
  // Bounds the size before the buffer is allocated: 4096 bytes pass, 4097 do not.
  if (instanceSize > kLongestInstanceData) return E_INVALIDARG;
  if (!loaded_) return E_UNEXPECTED;
  if (!FindSet(set)) return E_PROP_SET_UNSUPPORTED;
  const std::vector<std::uint8_t> property =
      PropertyBuffer(set, id, kernel::ks::KSPROPERTY_TYPE_SET, instance, instanceSize);
  // IKsPropertySet::Set has no output for a byte count, so the client's count ends here.
  std::uint32_t returned = 0;
  return ResultOf(client_.SetProperty(property, std::span(static_cast<const std::uint8_t*>(data), dataSize), returned));
}

STDMETHODIMP CCaptureFilter::Get(REFGUID set, DWORD id, LPVOID instance, DWORD instanceSize, LPVOID data,
                                 DWORD dataSize, DWORD* returned) {
  if ((instanceSize != 0 && !instance) || (dataSize != 0 && !data) || !returned) return E_POINTER;
  if (instanceSize > kLongestInstanceData) return E_INVALIDARG;
  *returned = 0;
  // The count is already 0 at this point, so a caller refused from here on does not read a stale
  // size.
  if (!loaded_) return E_UNEXPECTED;
  if (!FindSet(set)) return E_PROP_SET_UNSUPPORTED;
  const std::vector<std::uint8_t> property =
      PropertyBuffer(set, id, kernel::ks::KSPROPERTY_TYPE_GET, instance, instanceSize);
  std::uint32_t count = 0;
  const devicehost::Status status =
      client_.GetProperty(property, std::span(static_cast<std::uint8_t*>(data), dataSize), count);
  // A size query (STATUS_BUFFER_OVERFLOW) also reports the size it needs.
  *returned = count;
  // STATUS_BUFFER_OVERFLOW is no success status, so a size query returns a failure code although
  // the count is filled in.
  return ResultOf(status);
}

// Answers from the sets cached at Load without asking the driver. The output may be null when the
// caller only wants to know whether the property exists; one that can be read and written gives
// both bits.
STDMETHODIMP CCaptureFilter::QuerySupported(REFGUID set, DWORD id, DWORD* support) {
  if (!loaded_) return E_UNEXPECTED;
  const devicehost::PropertySetInfo* info = FindSet(set);
  if (!info) return E_PROP_SET_UNSUPPORTED;
  for (const devicehost::PropertyItemInfo& item : info->items) {
    if (item.id != id) continue;
    if (support)
      *support = (item.supportsGet ? KSPROPERTY_SUPPORT_GET : 0) | (item.supportsSet ? KSPROPERTY_SUPPORT_SET : 0);
    return S_OK;
  }
  return E_PROP_ID_UNSUPPORTED;
}

// ---- ISpecifyPropertyPages ----

STDMETHODIMP CCaptureFilter::GetPages(CAUUID* pages) {
  if (!pages) return E_POINTER;
  // The proc amp page is listed unconditionally, a family page only if its class is registered, so
  // that the caller is not offered one COM cannot find. No loaded camera is needed.
  std::vector<CLSID> list{CLSID_CaptureProcAmpPage};
  for (const CLSID& page : FamilyPages(family_))
    if (ClassRegistered(page)) list.push_back(page);
  // The array comes from the COM task allocator because the caller frees it with CoTaskMemFree.
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(list.size() * sizeof(GUID)));
  if (!pages->pElems) {
    pages->cElems = 0;
    return E_OUTOFMEMORY;
  }
  std::memcpy(pages->pElems, list.data(), list.size() * sizeof(GUID));
  pages->cElems = static_cast<ULONG>(list.size());
  return S_OK;
}

// The family is a template argument because the factory calls a plain function that takes only the
// HRESULT pointer. On failure it returns null with E_OUTOFMEMORY.
template <devicehost::CameraFamily family>
dshowbase::CUnknown* CreateCaptureFilter(HRESULT* hr) {
  auto* filter = new (std::nothrow) CCaptureFilter(family);
  *hr = filter ? S_OK : E_OUTOFMEMORY;
  return filter;
}

// The template body is visible only here, so each family a factory names needs its own
// instantiation; without one the program does not link.
template dshowbase::CUnknown* CreateCaptureFilter<devicehost::CameraFamily::Zentra3>(HRESULT*);
template dshowbase::CUnknown* CreateCaptureFilter<devicehost::CameraFamily::Zentra5>(HRESULT*);

}  // namespace capturefilter
