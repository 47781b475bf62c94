#include "platform/dshowbase/LiveSourceStream.h"

namespace dshowbase {

CLiveSourceStream::CLiveSourceStream(CBaseFilter* filter, const wchar_t* name)
    : CBaseOutputPin(filter, name), stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CLiveSourceStream::~CLiveSourceStream() {
  // The filter stops (and so joins the thread) before it lets its pins go.
  if (stop_) CloseHandle(stop_);
}

HRESULT CLiveSourceStream::Active() {
  if (!stop_) return E_OUTOFMEMORY;
  HRESULT hr = CBaseOutputPin::Active();
  if (FAILED(hr)) return hr;
  ResetEvent(stop_);
  stopping_.store(false, std::memory_order_release);
  thread_ = CreateThread(nullptr, 0, &CLiveSourceStream::ThreadEntry, this, 0, nullptr);
  if (!thread_) {
    CBaseOutputPin::Inactive();
    return HRESULT_FROM_WIN32(GetLastError());
  }
  return S_OK;
}

HRESULT CLiveSourceStream::Inactive() {
  stopping_.store(true, std::memory_order_release);
  SetEvent(stop_);
  // Decommitting wakes a thread that waits for a buffer.
  const HRESULT hr = CBaseOutputPin::Inactive();
  if (thread_) {
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
  }
  return hr;
}

DWORD WINAPI CLiveSourceStream::ThreadEntry(void* self) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  static_cast<CLiveSourceStream*>(self)->Stream();
  if (SUCCEEDED(com)) CoUninitialize();
  return 0;
}

void CLiveSourceStream::Stream() {
  while (!Stopping()) {
    IMediaSample* sample = nullptr;
    HRESULT hr = GetDeliveryBuffer(&sample);
    if (FAILED(hr)) {
      // A decommitted allocator is the filter stopping, not a fault of the stream.
      if (!Stopping()) OnStreamEnd(hr);
      return;
    }
    hr = FillBuffer(sample);
    if (hr == S_OK) hr = Deliver(sample);
    sample->Release();
    if (FAILED(hr)) {
      if (!Stopping()) OnStreamEnd(hr);
      return;
    }
  }
}

}  // namespace dshowbase
