/*
 * Passes RGB frames from the input pin to the output pin by copying each into a downstream buffer,
 * and keeps the latest whole frame for still pictures. The input's media type rules the filter: it
 * is the type the output offers, it sizes the buffers, and it sets format_, against which samples
 * are measured. Streaming writes frame_ and the IImageGrabber methods read it, both under
 * frameLock_. Flushes, segments and the end of the stream are passed on by the input pin.
 */
#include "platform/standins/dshow/ImageGrabber.h"

#include <cstring>
#include <new>

#include "platform/standins/dshow/VideoFormats.h"

namespace standins {

using dshowbase::CAutoLock;
using dshowbase::CMediaType;
using dshowbase::GetInterface;

CGrabberInputPin::CGrabberInputPin(CImageGrabber* grabber) : CBaseInputPin(grabber, L"Input"), grabber_(grabber) {}

HRESULT CGrabberInputPin::CheckMediaType(const AM_MEDIA_TYPE* type) {
  if (!IsGrabbableRgb(type)) return VFW_E_TYPE_NOT_ACCEPTED;
  // A new input type must suit what the output is already connected to.
  IPin* downstream = nullptr;
  if (SUCCEEDED(grabber_->output_.ConnectedTo(&downstream))) {
    // Samples are copied without conversion, so the connected peer has to take the new type as it
    // is.
    const HRESULT accepted = downstream->QueryAccept(type);
    downstream->Release();
    if (accepted != S_OK) return VFW_E_TYPE_NOT_ACCEPTED;
  }
  return S_OK;
}

HRESULT CGrabberInputPin::SetMediaType(const CMediaType& type) {
  const HRESULT hr = CBaseInputPin::SetMediaType(type);
  if (FAILED(hr)) return hr;
  // The cast relies on CheckMediaType, whose IsGrabbableRgb test requires a VIDEOINFOHEADER block
  // of sufficient size.
  const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
  CAutoLock guard(&grabber_->frameLock_);
  grabber_->format_ = info->bmiHeader;
  // A nonzero biSize also marks the input as connected for GetFormat and Get16BitLayout.
  grabber_->format_.biSize = sizeof(BITMAPINFOHEADER);
  // The size is computed rather than taken from the peer's header: 640 x 480 at 24 bits gives 1920
  // * 480 = 921600.
  grabber_->format_.biSizeImage = static_cast<DWORD>(ImageBytes(info->bmiHeader));
  grabber_->is565_ = IsEqualGUID(type.subtype, MEDIASUBTYPE_RGB565) != FALSE;
  // A frame in the old format would not match the new header, so stills wait for the next sample.
  grabber_->frame_.clear();
  return S_OK;
}

void CGrabberInputPin::BreakConnect() {
  {
    CAutoLock guard(&grabber_->frameLock_);
    // With a zeroed header ImageBytes gives 0, so no frame is kept until a new type is set.
    grabber_->format_ = BITMAPINFOHEADER{};
    grabber_->frame_.clear();
  }
  CBaseInputPin::BreakConnect();
}

STDMETHODIMP CGrabberInputPin::Receive(IMediaSample* sample) {
  const HRESULT hr = CBaseInputPin::Receive(sample);
  // Results other than S_OK, S_FALSE included, mean the sample is not to be processed; it is
  // neither kept nor delivered.
  if (hr != S_OK) return hr;
  return grabber_->Receive(sample);
}

STDMETHODIMP CGrabberInputPin::EndOfStream() {
  if (CheckStreaming() != S_OK) return S_OK;
  return grabber_->output_.IsConnected() ? grabber_->output_.DeliverEndOfStream() : S_OK;
}

STDMETHODIMP CGrabberInputPin::BeginFlush() {
  // This pin starts flushing first so that it refuses new samples; the downstream flush then frees
  // a delivery that may be waiting there.
  CBaseInputPin::BeginFlush();
  IPin* downstream = nullptr;
  if (SUCCEEDED(grabber_->output_.ConnectedTo(&downstream))) {
    downstream->BeginFlush();
    downstream->Release();
  }
  return S_OK;
}

STDMETHODIMP CGrabberInputPin::EndFlush() {
  // The reverse of BeginFlush: downstream is ready again before this pin lets samples through.
  IPin* downstream = nullptr;
  if (SUCCEEDED(grabber_->output_.ConnectedTo(&downstream))) {
    downstream->EndFlush();
    downstream->Release();
  }
  return CBaseInputPin::EndFlush();
}

STDMETHODIMP CGrabberInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  IPin* downstream = nullptr;
  if (SUCCEEDED(grabber_->output_.ConnectedTo(&downstream))) {
    downstream->NewSegment(start, stop, rate);
    downstream->Release();
  }
  return S_OK;
}

CGrabberOutputPin::CGrabberOutputPin(CImageGrabber* grabber) : CBaseOutputPin(grabber, L"Output"), grabber_(grabber) {}

HRESULT CGrabberOutputPin::GetMediaType(int position, CMediaType* type) {
  if (position < 0) return E_INVALIDARG;
  if (position > 0 || !grabber_->input_.IsConnected()) return VFW_S_NO_MORE_ITEMS;
  *type = grabber_->input_.CurrentMediaType();
  return S_OK;
}

HRESULT CGrabberOutputPin::CheckMediaType(const AM_MEDIA_TYPE* type) {
  if (!type || !grabber_->input_.IsConnected()) return VFW_E_NOT_CONNECTED;
  // An exact match is required because the output carries the input's bytes unchanged.
  return grabber_->input_.CurrentMediaType().MatchesExactly(*type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CGrabberOutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  const CMediaType& type = grabber_->input_.CurrentMediaType();
  if (!type.pbFormat) return VFW_E_NOT_CONNECTED;
  const std::uint64_t bytes = ImageBytes(reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat)->bmiHeader);
  ALLOCATOR_PROPERTIES wanted = *request;
  if (wanted.cBuffers < 2) wanted.cBuffers = 2;
  // A negative size counts as 0. Cast directly to unsigned it would look huge and pass as large
  // enough.
  if (static_cast<std::uint64_t>(wanted.cbBuffer < 0 ? 0 : wanted.cbBuffer) < bytes) wanted.cbBuffer = static_cast<long>(bytes);
  if (wanted.cbAlign <= 0) wanted.cbAlign = 1;
  ALLOCATOR_PROPERTIES actual{};
  const HRESULT hr = allocator->SetProperties(&wanted, &actual);
  if (FAILED(hr)) return hr;
  // An allocator may grant less than was asked, so the granted size is what counts.
  return static_cast<std::uint64_t>(actual.cbBuffer) < bytes ? E_FAIL : S_OK;
}

dshowbase::CUnknown* CImageGrabber::Create(HRESULT* hr) {
  auto* grabber = new (std::nothrow) CImageGrabber;
  if (!grabber) *hr = E_OUTOFMEMORY;
  return grabber;
}

CImageGrabber::CImageGrabber() : CBaseFilter(CLSID_ImageGrabber, &filterLock_), input_(this), output_(this) {}

HRESULT CImageGrabber::NonDelegatingQueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IImageGrabber)) return GetInterface(static_cast<IImageGrabber*>(this), out);
  return CBaseFilter::NonDelegatingQueryInterface(riid, out);
}

dshowbase::CBasePin* CImageGrabber::GetPin(int n) {
  if (n == 0) return &input_;
  if (n == 1) return &output_;
  return nullptr;
}

HRESULT CImageGrabber::Receive(IMediaSample* sample) {
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data)) || !data) return E_POINTER;
  const long length = sample->GetActualDataLength();
  if (length < 0) return E_UNEXPECTED;
  {
    // The lock covers just the copy into frame_. It is released before GetDeliveryBuffer, which
    // can block, so still requests don't wait on downstream.
    CAutoLock guard(&frameLock_);
    const std::uint64_t bytes = ImageBytes(format_);
    // A short sample is passed on but not kept: a still must be a whole frame.
    if (bytes != 0 && static_cast<std::uint64_t>(length) >= bytes) frame_.assign(data, data + bytes);
  }
  if (!output_.IsConnected()) return S_OK;
  IMediaSample* copy = nullptr;
  HRESULT hr = output_.GetDeliveryBuffer(&copy);
  if (FAILED(hr)) return hr;
  BYTE* target = nullptr;
  hr = copy->GetPointer(&target);
  // The sample's full length is copied, which may exceed the frame size, so the buffer is checked
  // against that length.
  if (SUCCEEDED(hr) && copy->GetSize() < length) hr = VFW_E_BUFFER_OVERFLOW;
  if (SUCCEEDED(hr)) {
    std::memcpy(target, data, static_cast<size_t>(length));
    copy->SetActualDataLength(length);
    REFERENCE_TIME start = 0, end = 0;
    // Delivery buffers are reused, so times and flags are set on every path; otherwise those of an
    // earlier frame could remain.
    const HRESULT timed = sample->GetTime(&start, &end);
    if (timed == S_OK) copy->SetTime(&start, &end);
    else if (timed == VFW_S_NO_STOP_TIME) copy->SetTime(&start, nullptr);
    else copy->SetTime(nullptr, nullptr);
    copy->SetSyncPoint(sample->IsSyncPoint() == S_OK);
    copy->SetDiscontinuity(sample->IsDiscontinuity() == S_OK);
    copy->SetPreroll(sample->IsPreroll() == S_OK);
    hr = output_.Deliver(copy);
  }
  copy->Release();
  return hr;
}

// Not part of what the back end relies on: the filter gives no meaning to the first method.
STDMETHODIMP CImageGrabber::Reserved() { return E_NOTIMPL; }

STDMETHODIMP CImageGrabber::GetBufferSize(long* pcbBuffer) {
  if (!pcbBuffer) return E_POINTER;
  CAutoLock guard(&frameLock_);
  // Fails until a whole frame has arrived since the last format change or disconnection.
  if (frame_.empty()) return VFW_E_WRONG_STATE;
  *pcbBuffer = static_cast<long>(frame_.size());
  return S_OK;
}

STDMETHODIMP CImageGrabber::GetFormat(BITMAPINFOHEADER* pHeader) {
  if (!pHeader) return E_POINTER;
  CAutoLock guard(&frameLock_);
  if (!format_.biSize) return VFW_E_NOT_CONNECTED;
  *pHeader = format_;
  return S_OK;
}

STDMETHODIMP CImageGrabber::Get16BitLayout(int* pnLayout) {
  if (!pnLayout) return E_POINTER;
  CAutoLock guard(&frameLock_);
  if (!format_.biSize) return VFW_E_NOT_CONNECTED;
  // Only 16-bit frames have two layouts: 1 stands for RGB565 and 0 for RGB555.
  if (format_.biBitCount != 16) return E_FAIL;
  *pnLayout = is565_ ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CImageGrabber::SetMode(int nMode) {
  // The input set's mode: 1 for a DV camcorder's decoded frames, 0 for the others. Frames
  // are kept the same way in both; the filter only records which graph it serves.
  if (nMode != 0 && nMode != 1) return E_INVALIDARG;
  CAutoLock guard(&frameLock_);
  mode_ = nMode;
  return S_OK;
}

// There is no size parameter, so pBuffer must hold at least what GetBufferSize reports. The second
// argument is ignored.
STDMETHODIMP CImageGrabber::CopyBuffer(BYTE* pBuffer, int) {
  if (!pBuffer) return E_POINTER;
  CAutoLock guard(&frameLock_);
  if (frame_.empty()) return VFW_E_WRONG_STATE;
  std::memcpy(pBuffer, frame_.data(), frame_.size());
  return S_OK;
}

}  // namespace standins
