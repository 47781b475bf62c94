/*
 * Runs the connecting side of a pin connection and answers questions about it. Connect takes the
 * filter lock and settles on a media type, either the caller's complete one or a candidate from
 * the pin's own list and then the peer's. Each try goes through AttemptConnection, which sets
 * connected_ and type_ or puts both back. Disconnect clears the same two fields, and like Connect
 * it needs a stopped filter. Derived classes decide on types in GetMediaType and CheckMediaType
 * and hook in at SetMediaType, CompleteConnect and BreakConnect.
 */
#include "platform/dshowbase/BasePin.h"

#include <cstring>
#include <cwchar>
#include <new>

#include "platform/dshowbase/BaseFilter.h"
#include "platform/dshowbase/EnumMediaTypes.h"

namespace dshowbase {

// A partial type with only majortype set, say to MEDIATYPE_Video, passes every video candidate
// whatever its subtype and format; a null pointer passes everything.
bool MatchesPartialType(const AM_MEDIA_TYPE* partial, const AM_MEDIA_TYPE& type) {
  if (!partial) return true;
  if (!IsEqualGUID(partial->majortype, GUID_NULL) && !IsEqualGUID(partial->majortype, type.majortype)) return false;
  if (!IsEqualGUID(partial->subtype, GUID_NULL) && !IsEqualGUID(partial->subtype, type.subtype)) return false;
  if (!IsEqualGUID(partial->formattype, GUID_NULL) && !IsEqualGUID(partial->formattype, type.formattype)) return false;
  return true;
}

namespace {

bool IsCompleteType(const AM_MEDIA_TYPE* type) {
  return type && !IsEqualGUID(type->majortype, GUID_NULL) && !IsEqualGUID(type->subtype, GUID_NULL) &&
         !IsEqualGUID(type->formattype, GUID_NULL);
}

}  // namespace

// The name is kept as a pointer, not copied, so the string must outlive the pin.
CBasePin::CBasePin(CBaseFilter* filter, const wchar_t* name, PIN_DIRECTION direction)
    : CUnknown(static_cast<IBaseFilter*>(filter)), filter_(filter), name_(name), direction_(direction) {}

// Gives up only the peer reference. BreakConnect is not called, and a virtual call from here would
// no longer reach a derived override.
CBasePin::~CBasePin() {
  if (connected_) connected_->Release();
}

HRESULT CBasePin::NonDelegatingQueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IPin)) return GetInterface(static_cast<IPin*>(this), out);
  return CUnknown::NonDelegatingQueryInterface(riid, out);
}

STDMETHODIMP CBasePin::Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) {
  if (!receivePin) return E_POINTER;
  if (direction_ != PINDIR_OUTPUT) return E_UNEXPECTED;
  CAutoLock guard(filter_->FilterLock());
  if (connected_) return VFW_E_ALREADY_CONNECTED;
  if (filter_->State() != State_Stopped) return VFW_E_NOT_STOPPED;
  // A complete type gets one try and its own error goes back to the caller; the two lists below
  // are not consulted.
  if (IsCompleteType(type)) return AttemptConnection(receivePin, type);
  // Our own types first, then the peer's.
  IEnumMediaTypes* types = nullptr;
  HRESULT hr = EnumMediaTypes(&types);
  if (SUCCEEDED(hr)) {
    hr = TryMediaTypes(receivePin, type, types);
    types->Release();
    if (SUCCEEDED(hr)) return hr;
  }
  if (SUCCEEDED(receivePin->EnumMediaTypes(&types))) {
    hr = TryMediaTypes(receivePin, type, types);
    types->Release();
    if (SUCCEEDED(hr)) return hr;
  }
  return VFW_E_NO_ACCEPTABLE_TYPES;
}

HRESULT CBasePin::TryMediaTypes(IPin* receivePin, const AM_MEDIA_TYPE* partial, IEnumMediaTypes* types) {
  AM_MEDIA_TYPE* candidate = nullptr;
  while (types->Next(1, &candidate, nullptr) == S_OK) {
    HRESULT hr = VFW_E_NO_ACCEPTABLE_TYPES;
    if (MatchesPartialType(partial, *candidate)) hr = AttemptConnection(receivePin, candidate);
    // The candidate belongs to this loop, so it is freed after a mismatch, a failed try or a
    // success alike, before the result is looked at.
    DeleteMediaType(candidate);
    if (SUCCEEDED(hr)) return hr;
  }
  return VFW_E_NO_ACCEPTABLE_TYPES;
}

HRESULT CBasePin::AttemptConnection(IPin* receivePin, const AM_MEDIA_TYPE* type) {
  // Only S_OK counts as accepted, so S_FALSE is a refusal even though it is a success code.
  if (CheckMediaType(type) != S_OK) return VFW_E_TYPE_NOT_ACCEPTED;
  HRESULT hr = receivePin->ReceiveConnection(static_cast<IPin*>(this), type);
  if (FAILED(hr)) return hr;
  // Stored before the two hooks run, so that they find the pin connected. The reference keeps the
  // peer alive until it is released.
  connected_ = receivePin;
  connected_->AddRef();
  hr = SetMediaType(CMediaType(*type));
  if (SUCCEEDED(hr)) hr = CompleteConnect(receivePin);
  if (FAILED(hr)) {
    // The peer has already accepted, so it must be told to drop its side; BreakConnect then undoes
    // the hooks' work while connected_ is still set.
    receivePin->Disconnect();
    BreakConnect();
    connected_->Release();
    connected_ = nullptr;
    type_.Clear();
  }
  return hr;
}

STDMETHODIMP CBasePin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) {
  if (!connector || !type) return E_POINTER;
  return VFW_E_INVALID_DIRECTION;
}

STDMETHODIMP CBasePin::Disconnect() {
  CAutoLock guard(filter_->FilterLock());
  if (filter_->State() != State_Stopped) return VFW_E_NOT_STOPPED;
  if (!connected_) return S_FALSE;
  BreakConnect();
  connected_->Release();
  connected_ = nullptr;
  type_.Clear();
  return S_OK;
}

STDMETHODIMP CBasePin::ConnectedTo(IPin** pin) {
  if (!pin) return E_POINTER;
  CAutoLock guard(filter_->FilterLock());
  *pin = connected_;
  if (!connected_) return VFW_E_NOT_CONNECTED;
  connected_->AddRef();
  return S_OK;
}

STDMETHODIMP CBasePin::ConnectionMediaType(AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  CAutoLock guard(filter_->FilterLock());
  if (!connected_) {
    *type = AM_MEDIA_TYPE{};
    return VFW_E_NOT_CONNECTED;
  }
  return CopyMediaType(type, &type_);
}

STDMETHODIMP CBasePin::QueryPinInfo(PIN_INFO* info) {
  if (!info) return E_POINTER;
  info->pFilter = static_cast<IBaseFilter*>(filter_);
  info->pFilter->AddRef();
  info->dir = direction_;
  // wcsncpy adds no terminator when the name fills the space, so a longer name is cut to 127
  // characters and closed by the next line.
  wcsncpy(info->achName, name_, MAX_PIN_NAME - 1);
  info->achName[MAX_PIN_NAME - 1] = L'\0';
  return S_OK;
}

STDMETHODIMP CBasePin::QueryDirection(PIN_DIRECTION* direction) {
  if (!direction) return E_POINTER;
  *direction = direction_;
  return S_OK;
}

STDMETHODIMP CBasePin::QueryId(LPWSTR* id) {
  if (!id) return E_POINTER;
  // The name doubles as the pin's id. For "Out" this is (3 + 1) * 2 = 8 bytes, and the caller
  // frees the block with CoTaskMemFree.
  const size_t bytes = (wcslen(name_) + 1) * sizeof(wchar_t);
  *id = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (!*id) return E_OUTOFMEMORY;
  std::memcpy(*id, name_, bytes);
  return S_OK;
}

STDMETHODIMP CBasePin::QueryAccept(const AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  return CheckMediaType(type) == S_OK ? S_OK : S_FALSE;
}

STDMETHODIMP CBasePin::EnumMediaTypes(IEnumMediaTypes** types) {
  if (!types) return E_POINTER;
  *types = nullptr;
  auto* enumerator = new (std::nothrow) CEnumMediaTypes(this, 0);
  if (!enumerator) return E_OUTOFMEMORY;
  return GetInterface(static_cast<IEnumMediaTypes*>(enumerator), reinterpret_cast<void**>(types));
}

STDMETHODIMP CBasePin::QueryInternalConnections(IPin**, ULONG*) { return E_NOTIMPL; }

// An output pin receives no stream data or flushes from its peer.
STDMETHODIMP CBasePin::EndOfStream() { return E_UNEXPECTED; }
STDMETHODIMP CBasePin::BeginFlush() { return E_UNEXPECTED; }
STDMETHODIMP CBasePin::EndFlush() { return E_UNEXPECTED; }

STDMETHODIMP CBasePin::NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) { return S_OK; }

HRESULT CBasePin::SetMediaType(const CMediaType& type) {
  type_ = type;
  return S_OK;
}

}  // namespace dshowbase
