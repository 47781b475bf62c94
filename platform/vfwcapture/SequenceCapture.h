#pragma once
// The sequence capture of a capture window: its own thread grabs frames from the driver at the
// requested rate and writes them through the AVI writer until it is stopped, a time limit is
// reached, the driver fails or the file can take no more.
#include <windows.h>
#include <vfw.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/aviwriter/AviWriter.h"
#include "platform/vfwcapture/CaptureDriver.h"

namespace vfwcapture {

class SequenceCapture {
 public:
  // The thread posts `endedMessage` (wParam: error id or 0, lParam: `id`) to `window` when it
  // ends by itself.
  SequenceCapture(HWND window, UINT endedMessage, LPARAM id, std::mutex& driverLock,
                  ICaptureDriver* driver);
  ~SequenceCapture();
  SequenceCapture(const SequenceCapture&) = delete;
  SequenceCapture& operator=(const SequenceCapture&) = delete;

  // Makes the file and starts the thread. `compressor`, when it names a codec, compresses each
  // frame; it stays the caller's and is not touched until the thread has been joined. On
  // failure `errorId` and ErrorText say why.
  bool Begin(const std::wstring& path, const CAPTUREPARMS& params, const BITMAPINFOHEADER& format,
             COMPVARS* compressor, int& errorId);
  // Asks the thread to end after the frame in hand, waits for it and closes the file whole.
  void End();
  bool Running() const { return thread_ != nullptr && !finished_.load(); }
  LPARAM Id() const { return id_; }
  int ErrorId() const { return errorId_; }  // after End
  const std::wstring& ErrorText() const { return errorText_; }
  DWORD Frames() const { return frames_.load(); }
  DWORD Dropped() const { return dropped_.load(); }
  DWORD ElapsedMs() const;

 private:
  static DWORD WINAPI ThreadMain(void* self);
  void Run();
  void Fail(int id, const wchar_t* text);

  HWND window_;
  UINT endedMessage_;
  LPARAM id_;
  std::mutex& driverLock_;
  ICaptureDriver* driver_;
  aviwriter::AviWriter writer_;
  CAPTUREPARMS params_{};
  std::uint32_t frameSize_ = 0;
  COMPVARS* compressor_ = nullptr;  // set while a codec compresses the frames
  HANDLE thread_ = nullptr;
  HANDLE stop_ = nullptr;
  DWORD startedAt_ = 0;
  std::atomic<DWORD> endedAt_{0};
  std::atomic<bool> finished_{false};
  std::atomic<DWORD> frames_{0};
  std::atomic<DWORD> dropped_{0};
  // Written by the thread before it finishes, read after it has been joined.
  int errorId_ = 0;
  std::wstring errorText_;
};

}  // namespace vfwcapture
