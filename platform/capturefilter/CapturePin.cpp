#include "platform/capturefilter/CapturePin.h"

#include <algorithm>
#include <cstring>

#include "platform/capturefilter/CaptureFilter.h"
#include "platform/capturefilter/FilterClasses.h"
#include "platform/capturefilter/KsMediaTypes.h"

namespace capturefilter {

using dshowbase::CAutoLock;
using dshowbase::CMediaType;
using dshowbase::GetInterface;

namespace {

// How long one wait for a frame lasts before the thread looks whether it is to leave: the
// bound of a Stop's wait for the streaming thread.
constexpr DWORD kFrameWaitSliceMs = 100;

// The host's buffers of a stream: the frame being copied stays with the pin until it asks for
// the next one, which leaves the driver three to read into.
constexpr std::uint32_t kStreamBuffers = 4;

HRESULT ResultOf(devicehost::Status status) {
  if (kernel::NT_SUCCESS(status)) return S_OK;
  return HRESULT_FROM_WIN32(devicehost::Win32ErrorOfStatus(status));
}

}  // namespace

CCapturePin::CCapturePin(CCaptureFilter* filter) : CLiveSourceStream(filter, L"Capture"), owner_(filter) {}

HRESULT CCapturePin::NonDelegatingQueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IAMStreamConfig)) return GetInterface(static_cast<IAMStreamConfig*>(this), out);
  if (IsEqualIID(riid, IID_IKsPropertySet)) return GetInterface(static_cast<IKsPropertySet*>(this), out);
  if (IsEqualIID(riid, IID_ISpecifyPropertyPages)) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), out);
  return CLiveSourceStream::NonDelegatingQueryInterface(riid, out);
}

bool CCapturePin::CompleteOfferedType(const AM_MEDIA_TYPE& type, CMediaType& completed) const {
  const VIDEOINFOHEADER* wanted = VideoInfoOf(type);
  if (!wanted || !IsEqualGUID(type.majortype, MEDIATYPE_Video)) return false;
  const auto& offered = owner_->OfferedTypes();
  for (size_t i = 0; i < offered.size(); ++i) {
    const VIDEOINFOHEADER* own = VideoInfoOf(offered[i]);
    if (!own || !IsEqualGUID(type.subtype, offered[i].subtype)) continue;
    const BITMAPINFOHEADER& a = wanted->bmiHeader;
    const BITMAPINFOHEADER& b = own->bmiHeader;
    if (a.biWidth != b.biWidth || a.biHeight != b.biHeight || a.biBitCount != b.biBitCount ||
        a.biCompression != b.biCompression || a.biPlanes != b.biPlanes)
      continue;
    // The image size must be the driver's (padded rows), or 0, which BI_RGB allows.
    if (a.biSizeImage != 0 && a.biSizeImage != b.biSizeImage) return false;
    const VIDEO_STREAM_CONFIG_CAPS caps = StreamCapsOfRange(owner_->Ranges()[i]);
    if (wanted->AvgTimePerFrame != 0 &&
        (wanted->AvgTimePerFrame < caps.MinFrameInterval || wanted->AvgTimePerFrame > caps.MaxFrameInterval))
      return false;
    completed = offered[i];
    auto* info = reinterpret_cast<VIDEOINFOHEADER*>(completed.pbFormat);
    if (wanted->AvgTimePerFrame != 0) info->AvgTimePerFrame = wanted->AvgTimePerFrame;
    info->rcSource = wanted->rcSource;
    info->rcTarget = wanted->rcTarget;
    return true;
  }
  return false;
}

HRESULT CCapturePin::GetMediaType(int position, CMediaType* type) {
  if (!type) return E_POINTER;
  if (position < 0) return E_INVALIDARG;
  CAutoLock guard(owner_->FilterLock());
  if (chosen_.cbFormat != 0) {
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    *type = chosen_;
    return S_OK;
  }
  const auto& offered = owner_->OfferedTypes();
  if (static_cast<size_t>(position) >= offered.size()) return VFW_S_NO_MORE_ITEMS;
  *type = offered[position];
  return S_OK;
}

HRESULT CCapturePin::CheckMediaType(const AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  CAutoLock guard(owner_->FilterLock());
  CMediaType completed;
  if (!CompleteOfferedType(*type, completed)) return VFW_E_TYPE_NOT_ACCEPTED;
  if (chosen_.cbFormat != 0 && !chosen_.MatchesExactly(completed)) return VFW_E_TYPE_NOT_ACCEPTED;
  return S_OK;
}

HRESULT CCapturePin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  const VIDEOINFOHEADER* info = VideoInfoOf(CurrentMediaType());
  if (!info || info->bmiHeader.biSizeImage == 0) return VFW_E_TYPE_NOT_ACCEPTED;
  ALLOCATOR_PROPERTIES wanted = *request;
  wanted.cBuffers = std::max<long>(wanted.cBuffers, 3);
  wanted.cbBuffer = std::max<long>(wanted.cbBuffer, static_cast<long>(info->bmiHeader.biSizeImage));
  if (wanted.cbAlign <= 0) wanted.cbAlign = 1;
  ALLOCATOR_PROPERTIES actual{};
  const HRESULT hr = allocator->SetProperties(&wanted, &actual);
  if (FAILED(hr)) return hr;
  if (actual.cbBuffer < static_cast<long>(info->bmiHeader.biSizeImage)) return E_FAIL;
  return S_OK;
}

HRESULT CCapturePin::Active() {
  const VIDEOINFOHEADER* info = VideoInfoOf(CurrentMediaType());
  if (!info) return VFW_E_NOT_CONNECTED;
  const std::vector<std::uint8_t> format = DataFormatFromMediaType(CurrentMediaType());
  devicehost::DeviceClient& client = owner_->Client();
  devicehost::Status status = client.OpenStream(format, kStreamBuffers);
  if (kernel::NT_SUCCESS(status)) status = client.SetState(devicehost::StreamState::Acquire);
  if (kernel::NT_SUCCESS(status)) status = client.SetState(devicehost::StreamState::Pause);
  if (!kernel::NT_SUCCESS(status)) {
    client.CloseStream();
    return ResultOf(status);
  }
  frameInterval_ = info->AvgTimePerFrame;
  discontinuity_ = true;
  fillFailed_ = false;
  stamped_ = false;
  const HRESULT hr = CLiveSourceStream::Active();
  if (FAILED(hr)) client.CloseStream();
  return hr;
}

HRESULT CCapturePin::Run(REFERENCE_TIME) {
  return ResultOf(owner_->Client().SetState(devicehost::StreamState::Run));
}

HRESULT CCapturePin::Pause() {
  devicehost::DeviceClient& client = owner_->Client();
  const devicehost::Status status = client.SetState(devicehost::StreamState::Pause);
  // A camera that is gone has no stream left to pause; the graph passes through pause on its
  // way to stop, and that must succeed.
  if (client.DeviceLost()) return S_OK;
  return ResultOf(status);
}

HRESULT CCapturePin::Inactive() {
  // The thread first (it may wait for a frame), then the camera's stream. A camera that is
  // gone still lets the filter stop.
  CLiveSourceStream::Inactive();
  devicehost::DeviceClient& client = owner_->Client();
  if (client.StreamOpen()) {
    client.SetState(devicehost::StreamState::Stop);
    client.CloseStream();
  }
  return S_OK;
}

HRESULT CCapturePin::FillBuffer(IMediaSample* sample) {
  devicehost::DeviceClient& client = owner_->Client();
  devicehost::Frame frame;
  for (;;) {
    if (Stopping()) return S_FALSE;
    const devicehost::Status status = client.WaitFrame(frame, kFrameWaitSliceMs);
    if (status == kernel::STATUS_TIMEOUT) continue;
    if (!kernel::NT_SUCCESS(status)) {
      fillFailed_ = true;
      return ResultOf(status);
    }
    break;
  }
  BYTE* buffer = nullptr;
  HRESULT hr = sample->GetPointer(&buffer);
  if (FAILED(hr)) return hr;
  // A frame that does not fit the agreed buffer is not this stream's: skip it.
  if (!frame.data || frame.dataUsed == 0 || frame.dataUsed > static_cast<std::uint32_t>(sample->GetSize())) {
    client.ReleaseFrame();
    return S_FALSE;
  }
  // The frame's buffer goes back to the host when the next frame is taken, through the
  // stream's ring in shared memory: no pipe message per frame.
  std::memcpy(buffer, frame.data, frame.dataUsed);
  sample->SetActualDataLength(static_cast<long>(frame.dataUsed));
  sample->SetSyncPoint(TRUE);
  sample->SetDiscontinuity(discontinuity_ ? TRUE : FALSE);
  discontinuity_ = false;
  REFERENCE_TIME streamStart = 0;
  IReferenceClock* clock = owner_->ReferenceClock(&streamStart);
  REFERENCE_TIME now = 0;
  if (clock && SUCCEEDED(clock->GetTime(&now))) {
    REFERENCE_TIME start = now - streamStart;
    // The graph clock can tick more coarsely than frames come when queued frames are taken
    // back to back; as the driver stamps its frames, a frame never starts with or before the last.
    if (stamped_ && start <= lastStart_) start = lastStart_ + std::max<REFERENCE_TIME>(frameInterval_, 1);
    stamped_ = true;
    lastStart_ = start;
    REFERENCE_TIME end = start + frameInterval_;
    sample->SetTime(&start, &end);
  } else {
    sample->SetTime(nullptr, nullptr);
  }
  if (clock) clock->Release();
  LONGLONG first = frame.pictureNumber;
  LONGLONG last = frame.pictureNumber + 1;
  sample->SetMediaTime(&first, &last);
  return S_OK;
}

void CCapturePin::OnStreamEnd(HRESULT why) {
  if (owner_->Client().DeviceLost()) {
    owner_->ReportDeviceLost();
  } else if (fillFailed_) {
    owner_->NotifyEvent(EC_ERRORABORT, why, 0);
  }
  // A refused delivery is the downstream filter stopping first; the graph stops us next.
}

STDMETHODIMP CCapturePin::SetFormat(AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  CAutoLock guard(owner_->FilterLock());
  if (!owner_->Loaded()) return E_UNEXPECTED;
  if (owner_->Client().DeviceLost()) return HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED);
  CMediaType completed;
  if (!CompleteOfferedType(*type, completed)) return VFW_E_INVALIDMEDIATYPE;
  if (owner_->State() != State_Stopped) return VFW_E_NOT_STOPPED;
  if (IsConnected()) {
    if (connected_->QueryAccept(&completed) != S_OK) return VFW_E_INVALIDMEDIATYPE;
    chosen_ = completed;
    FILTER_INFO info{};
    owner_->QueryFilterInfo(&info);
    HRESULT hr = E_FAIL;
    if (info.pGraph) {
      IFilterGraph2* graph = nullptr;
      if (SUCCEEDED(info.pGraph->QueryInterface(IID_IFilterGraph2, reinterpret_cast<void**>(&graph)))) {
        hr = graph->ReconnectEx(static_cast<IPin*>(this), &chosen_);
        graph->Release();
      }
      info.pGraph->Release();
    }
    return hr;
  }
  chosen_ = completed;
  return S_OK;
}

STDMETHODIMP CCapturePin::GetFormat(AM_MEDIA_TYPE** type) {
  if (!type) return E_POINTER;
  *type = nullptr;
  CAutoLock guard(owner_->FilterLock());
  if (!owner_->Loaded() || owner_->OfferedTypes().empty()) return E_UNEXPECTED;
  const AM_MEDIA_TYPE* current = IsConnected() ? static_cast<const AM_MEDIA_TYPE*>(&CurrentMediaType())
                                 : chosen_.cbFormat != 0 ? &chosen_
                                                         : &owner_->OfferedTypes().front();
  *type = dshowbase::CreateMediaType(current);
  return *type ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CCapturePin::GetNumberOfCapabilities(int* count, int* size) {
  if (!count || !size) return E_POINTER;
  if (!owner_->Loaded()) return E_UNEXPECTED;
  *count = static_cast<int>(owner_->OfferedTypes().size());
  *size = sizeof(VIDEO_STREAM_CONFIG_CAPS);
  return S_OK;
}

STDMETHODIMP CCapturePin::GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* caps) {
  if (!type || !caps) return E_POINTER;
  *type = nullptr;
  if (!owner_->Loaded()) return E_UNEXPECTED;
  if (index < 0) return E_INVALIDARG;
  if (static_cast<size_t>(index) >= owner_->OfferedTypes().size()) return S_FALSE;
  *type = dshowbase::CreateMediaType(&owner_->OfferedTypes()[index]);
  if (!*type) return E_OUTOFMEMORY;
  const VIDEO_STREAM_CONFIG_CAPS own = StreamCapsOfRange(owner_->Ranges()[index]);
  std::memcpy(caps, &own, sizeof(own));
  return S_OK;
}

STDMETHODIMP CCapturePin::Set(REFGUID set, DWORD, LPVOID, DWORD, LPVOID, DWORD) {
  if (!IsEqualGUID(set, AMPROPSETID_Pin)) return E_PROP_SET_UNSUPPORTED;
  return E_NOTIMPL;  // the category is read-only
}

STDMETHODIMP CCapturePin::Get(REFGUID set, DWORD id, LPVOID, DWORD, LPVOID data, DWORD dataSize, DWORD* returned) {
  if (!IsEqualGUID(set, AMPROPSETID_Pin)) return E_PROP_SET_UNSUPPORTED;
  if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
  if (!data) return E_POINTER;
  if (dataSize < sizeof(GUID)) return E_UNEXPECTED;
  // The driver's stream is the video capture pin (its category and name are PINNAME_VIDEO_CAPTURE).
  *static_cast<GUID*>(data) = PIN_CATEGORY_CAPTURE;
  if (returned) *returned = sizeof(GUID);
  return S_OK;
}

STDMETHODIMP CCapturePin::QuerySupported(REFGUID set, DWORD id, DWORD* support) {
  if (!IsEqualGUID(set, AMPROPSETID_Pin)) return E_PROP_SET_UNSUPPORTED;
  if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
  if (support) *support = KSPROPERTY_SUPPORT_GET;
  return S_OK;
}

STDMETHODIMP CCapturePin::GetPages(CAUUID* pages) {
  if (!pages) return E_POINTER;
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
  if (!pages->pElems) {
    pages->cElems = 0;
    return E_OUTOFMEMORY;
  }
  pages->cElems = 1;
  pages->pElems[0] = CLSID_CaptureFormatPage;
  return S_OK;
}

}  // namespace capturefilter
