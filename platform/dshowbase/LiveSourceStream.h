#pragma once
// CLiveSourceStream: the output pin of a live source. While the filter is active a streaming
// thread takes a buffer, has the derived pin fill it with the next frame and delivers it; the
// thread never takes the filter lock, so that Stop can wait for it.
#include <windows.h>
#include <dshow.h>

#include <atomic>

#include "platform/dshowbase/BaseOutputPin.h"

namespace dshowbase {

class CLiveSourceStream : public CBaseOutputPin {
 public:
  CLiveSourceStream(CBaseFilter* filter, const wchar_t* name);
  ~CLiveSourceStream() override;

  HRESULT Active() override;
  HRESULT Inactive() override;

  // Called on the streaming thread: waits for the next frame and fills `sample` with it.
  // S_OK delivers it; S_FALSE delivers nothing (the thread then checks whether to leave);
  // a failure ends the stream.
  virtual HRESULT FillBuffer(IMediaSample* sample) = 0;
  // Called on the streaming thread when the stream ends by itself (a failure of FillBuffer or
  // of the delivery), not when the filter stops it.
  virtual void OnStreamEnd(HRESULT why) {}

  // Set while the thread is told to leave; FillBuffer waits on it beside its frame.
  HANDLE StopEvent() const { return stop_; }
  // The same, read without a system call (the thread asks it for every frame).
  bool Stopping() const { return stopping_.load(std::memory_order_acquire); }

 private:
  static DWORD WINAPI ThreadEntry(void* self);
  void Stream();

  HANDLE stop_ = nullptr;    // manual reset
  std::atomic<bool> stopping_{false};  // set with stop_
  HANDLE thread_ = nullptr;  // filter lock
};

}  // namespace dshowbase
