/*
 * Writes one video stream to an AVI file whose path comes from the file sink connected downstream.
 * Leaving the stopped state opens the file with the input's format, each sample received becomes a
 * frame, and stopping closes the file. No frame goes out through the output pin: it serves to find
 * the path and to pass on the end of the stream. State changes take the filter lock first and the
 * writer lock second; the writer lock guards the writer and the compressed flag, which the
 * streaming calls use too.
 */
#include "platform/standins/dshow/AviMux.h"

#include <cstddef>
#include <new>
#include <span>
#include <string>

namespace standins {

using dshowbase::CAutoLock;
using dshowbase::CMediaType;

namespace {

// Returns a pointer into the type's own format block, valid only as long as that block, or null
// for a format the file cannot take. The picture header starts at byte 48, so a 40-byte header
// needs at least 88 bytes of format. A negative height, meaning rows from the top down, is
// accepted; a negative width is not.
const VIDEOINFOHEADER* VideoInfo(const AM_MEDIA_TYPE& type) {
  if (!IsEqualGUID(type.majortype, MEDIATYPE_Video) || !IsEqualGUID(type.formattype, FORMAT_VideoInfo) ||
      !type.pbFormat || type.cbFormat < sizeof(VIDEOINFOHEADER))
    return nullptr;
  const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
  const BITMAPINFOHEADER& header = info->bmiHeader;
  if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biWidth <= 0 || header.biHeight == 0) return nullptr;
  // The header's own size (and colour table or masks after it) must lie inside the format.
  if (static_cast<std::uint64_t>(offsetof(VIDEOINFOHEADER, bmiHeader)) + header.biSize > type.cbFormat) return nullptr;
  return info;
}

}  // namespace

CMuxInputPin::CMuxInputPin(CAviMux* mux) : CBaseInputPin(mux, L"Input 01"), mux_(mux) {}

HRESULT CMuxInputPin::CheckMediaType(const AM_MEDIA_TYPE* type) {
  return type && VideoInfo(*type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

STDMETHODIMP CMuxInputPin::Receive(IMediaSample* sample) {
  const HRESULT hr = CBaseInputPin::Receive(sample);
  // Any answer but S_OK goes back as it is, S_FALSE included, and the sample is not written.
  if (hr != S_OK) return hr;
  return mux_->WriteSample(sample);
}

// The sink gets no samples from this filter, so the end of the stream has to be handed to it
// explicitly. ConnectedTo adds a reference, released here.
STDMETHODIMP CMuxInputPin::EndOfStream() {
  if (CheckStreaming() != S_OK) return S_OK;
  IPin* downstream = nullptr;
  if (SUCCEEDED(mux_->output_.ConnectedTo(&downstream))) {
    downstream->EndOfStream();
    downstream->Release();
  }
  return S_OK;
}

CMuxOutputPin::CMuxOutputPin(CAviMux* mux) : CBasePin(mux, L"AVI Out") {}

HRESULT CMuxOutputPin::GetMediaType(int position, CMediaType* type) {
  if (position < 0) return E_INVALIDARG;
  if (position > 0) return VFW_S_NO_MORE_ITEMS;
  type->Clear();
  type->majortype = MEDIATYPE_Stream;
  type->subtype = MEDIASUBTYPE_Avi;
  type->formattype = FORMAT_None;
  // A sample size of 1 marks the type as a stream of bytes.
  type->lSampleSize = 1;
  return S_OK;
}

HRESULT CMuxOutputPin::CheckMediaType(const AM_MEDIA_TYPE* type) {
  return type && IsEqualGUID(type->majortype, MEDIATYPE_Stream) && IsEqualGUID(type->subtype, MEDIASUBTYPE_Avi)
             ? S_OK
             : VFW_E_TYPE_NOT_ACCEPTED;
}

// Only a filter that offers IFileSinkFilter is accepted, because TargetFile later asks it for the
// path. The interface is just tested for here and released; QueryPinInfo's filter pointer carries
// a reference as well.
HRESULT CMuxOutputPin::CompleteConnect(IPin* receivePin) {
  PIN_INFO info{};
  if (FAILED(receivePin->QueryPinInfo(&info)) || !info.pFilter) return VFW_E_NO_TRANSPORT;
  IFileSinkFilter* sink = nullptr;
  const HRESULT hr = info.pFilter->QueryInterface(IID_IFileSinkFilter, reinterpret_cast<void**>(&sink));
  info.pFilter->Release();
  if (FAILED(hr)) return VFW_E_NO_TRANSPORT;
  sink->Release();
  return S_OK;
}

HRESULT CMuxOutputPin::TargetFile(std::wstring* path) {
  IPin* peer = nullptr;
  if (FAILED(ConnectedTo(&peer))) return VFW_E_NOT_CONNECTED;
  PIN_INFO info{};
  HRESULT hr = peer->QueryPinInfo(&info);
  peer->Release();
  if (FAILED(hr) || !info.pFilter) return VFW_E_NOT_CONNECTED;
  IFileSinkFilter* sink = nullptr;
  hr = info.pFilter->QueryInterface(IID_IFileSinkFilter, reinterpret_cast<void**>(&sink));
  info.pFilter->Release();
  if (FAILED(hr)) return hr;
  LPOLESTR name = nullptr;
  hr = sink->GetCurFile(&name, nullptr);
  sink->Release();
  if (FAILED(hr)) return hr;
  // A sink without a file name counts as a failure, and the path is then left unchanged. The name
  // is the caller's to free, and CoTaskMemFree accepts null.
  if (!name || !*name) hr = E_FAIL;
  else path->assign(name);
  CoTaskMemFree(name);
  return hr;
}

dshowbase::CUnknown* CAviMux::Create(HRESULT* hr) {
  auto* mux = new (std::nothrow) CAviMux;
  if (!mux) *hr = E_OUTOFMEMORY;
  return mux;
}

CAviMux::CAviMux() : CBaseFilter(CLSID_AviDest, &filterLock_), input_(this), output_(this) {}

CAviMux::~CAviMux() {
  // Covers a filter released without a Stop, which would otherwise leave the file without its
  // index.
  CAutoLock guard(&writerLock_);
  if (writer_.IsOpen()) writer_.Close();
}

dshowbase::CBasePin* CAviMux::GetPin(int n) {
  if (n == 0) return &input_;
  if (n == 1) return &output_;
  return nullptr;
}

STDMETHODIMP CAviMux::Pause() {
  CAutoLock guard(FilterLock());
  // Only the step out of the stopped state opens the file; pausing a running graph must not start
  // it afresh.
  if (State() == State_Stopped && input_.IsConnected()) {
    // The system's graph leaves the filters it already paused paused when one refuses, and
    // then can neither stop nor release them; so a file that cannot be made is reported as
    // the stream's error, and the samples are refused, instead.
    const HRESULT hr = OpenFile();
    // With no writer open, WriteSample then answers each sample with VFW_E_WRONG_STATE.
    if (FAILED(hr)) NotifyEvent(EC_ERRORABORT, hr, 0);
  }
  return CBaseFilter::Pause();
}

STDMETHODIMP CAviMux::Stop() {
  CAutoLock guard(FilterLock());
  // The base stops first, then the writer lock waits for a frame still being written before the
  // file is closed. A failed close turns success into E_FAIL but does not hide an earlier error.
  HRESULT hr = CBaseFilter::Stop();
  // The index and the sizes make the file whole.
  CAutoLock writing(&writerLock_);
  if (writer_.IsOpen() && writer_.Close() != aviwriter::AviResult::Ok && SUCCEEDED(hr)) hr = E_FAIL;
  return hr;
}

HRESULT CAviMux::OpenFile() {
  std::wstring path;
  HRESULT hr = output_.TargetFile(&path);
  if (FAILED(hr)) return hr;
  const VIDEOINFOHEADER* info = VideoInfo(input_.CurrentMediaType());
  if (!info) return VFW_E_TYPE_NOT_ACCEPTED;
  const auto* header = reinterpret_cast<const std::uint8_t*>(&info->bmiHeader);
  // Takes everything from the picture header to the end of the format, so a colour table goes
  // along: 1,112 bytes of format with 256 colours give 1,112 - 48 = 1,064.
  const std::size_t headerBytes = input_.CurrentMediaType().cbFormat - offsetof(VIDEOINFOHEADER, bmiHeader);
  aviwriter::AviVideoFormat format;
  format.bitmapInfo.assign(header, header + headerBytes);
  const REFERENCE_TIME perFrame = info->AvgTimePerFrame;
  // Without a frame rate the file says 15 frames a second.
  format.microSecPerFrame = perFrame > 0 && perFrame / 10 <= 0xFFFFFFFF ? static_cast<std::uint32_t>(perFrame / 10) : 66667;
  // The frame time is in units of 100 ns, so 333,333 becomes 33,333 microseconds; times of 1 to 9
  // units divide to 0 and are raised to 1.
  if (format.microSecPerFrame == 0) format.microSecPerFrame = 1;
  const DWORD compression = info->bmiHeader.biCompression;
  // Uncompressed video has no codec, so the handler is 0; WriteSample relies on this through the
  // compressed flag.
  format.handler = compression == BI_RGB || compression == BI_BITFIELDS ? 0 : compression;
  CAutoLock writing(&writerLock_);
  if (writer_.IsOpen()) writer_.Close();
  compressed_ = format.handler != 0;
  switch (writer_.Open(path, format)) {
    case aviwriter::AviResult::Ok:
      return S_OK;
    case aviwriter::AviResult::BadFormat:
      return VFW_E_TYPE_NOT_ACCEPTED;
    case aviwriter::AviResult::CannotCreate:
      return HRESULT_FROM_WIN32(ERROR_CANNOT_MAKE);
    default:
      return E_FAIL;
  }
}

HRESULT CAviMux::WriteSample(IMediaSample* sample) {
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data)) || !data) return E_POINTER;
  const long length = sample->GetActualDataLength();
  if (length < 0) return E_UNEXPECTED;
  CAutoLock writing(&writerLock_);
  // Reached when the file could not be made or was already closed by Stop.
  if (!writer_.IsOpen()) return VFW_E_WRONG_STATE;
  // Every uncompressed frame stands alone; a compressor marks its key frames.
  const bool key = !compressed_ || sample->IsSyncPoint() == S_OK;
  switch (writer_.WriteFrame(std::span<const std::uint8_t>(data, static_cast<std::size_t>(length)), key)) {
    case aviwriter::AviResult::Ok:
      return S_OK;
    case aviwriter::AviResult::LimitReached:
      // The file is full: the stream ends here and the file stays whole.
      NotifyEvent(EC_STREAM_ERROR_STOPPED, HRESULT_FROM_WIN32(ERROR_DISK_FULL), 0);
      // S_FALSE asks the sender for no more samples without reporting the call as failed.
      return S_FALSE;
    default:
      NotifyEvent(EC_STREAM_ERROR_STOPPED, E_FAIL, 0);
      return E_FAIL;
  }
}

}  // namespace standins
