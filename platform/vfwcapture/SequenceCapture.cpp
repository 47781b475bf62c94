/*
 * Records driver frames into an AVI file on a thread of its own, at a fixed pace. Begin prepares
 * the optional compressor, opens the file and starts the thread; Run then grabs, compresses and
 * writes one frame per interval, and itself ends the compressor and closes the file on the way
 * out. The thread shares the driver with the window under driverLock_. Even after it has ended by
 * itself, End or the destructor must still join it before the error fields are read or the
 * compressor is used again.
 */
#include "platform/vfwcapture/SequenceCapture.h"

#include <cstring>

namespace vfwcapture {
namespace {

constexpr DWORD kDefaultMicroSecPerFrame = 66667;
constexpr DWORD kDibHandler = mmioFOURCC('D', 'I', 'B', ' ');

// A COMPVARS can be filled in and still mean no compression: the DIB handler stands for
// uncompressed frames, which skip the codec.
bool CompressorChosen(const COMPVARS* cv) {
  return cv && cv->hic && cv->fccHandler != 0 && cv->fccHandler != kDibHandler;
}

}  // namespace

SequenceCapture::SequenceCapture(HWND window, UINT endedMessage, LPARAM id, std::mutex& driverLock,
                                 ICaptureDriver* driver)
    : window_(window), endedMessage_(endedMessage), id_(id), driverLock_(driverLock), driver_(driver) {}

SequenceCapture::~SequenceCapture() {
  End();
  if (stop_) CloseHandle(stop_);
}

bool SequenceCapture::Begin(const std::wstring& path, const CAPTUREPARMS& params,
                            const BITMAPINFOHEADER& format, COMPVARS* compressor, int& errorId) {
  params_ = params;
  if (params_.dwRequestMicroSecPerFrame == 0) params_.dwRequestMicroSecPerFrame = kDefaultMicroSecPerFrame;
  frameSize_ = format.biSizeImage;

  aviwriter::AviVideoFormat avi;
  avi.microSecPerFrame = params_.dwRequestMicroSecPerFrame;
  if (CompressorChosen(compressor)) {
    BITMAPINFO in{};
    in.bmiHeader = format;
    if (!ICSeqCompressFrameStart(compressor, &in)) {
      errorId = IDS_CAP_COMPRESSOR_ERROR;
      errorText_ = L"The chosen compressor cannot compress the driver's frames.";
      return false;
    }
    compressor_ = compressor;
    const auto* out = reinterpret_cast<const BITMAPINFOHEADER*>(compressor->lpbiOut);
    const DWORD outSize = out->biSize + out->biClrUsed * sizeof(RGBQUAD);
    avi.bitmapInfo.assign(reinterpret_cast<const std::uint8_t*>(out),
                          reinterpret_cast<const std::uint8_t*>(out) + outSize);
    avi.handler = compressor->fccHandler;
  } else {
    avi.bitmapInfo.resize(sizeof(format));
    std::memcpy(avi.bitmapInfo.data(), &format, sizeof(format));
  }
  const auto opened = writer_.Open(path, avi);
  if (opened != aviwriter::AviResult::Ok) {
    // ICSeqCompressFrameStart has succeeded by now if compressor_ is set, so each failure from
    // here on must end it, or the caller's compressor stays in its started state.
    if (compressor_) ICSeqCompressFrameEnd(compressor_);
    compressor_ = nullptr;
    errorId = IDS_CAP_FILE_OPEN_ERROR;
    errorText_ = L"Cannot open the capture file " + path + L".";
    return false;
  }
  stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  startedAt_ = GetTickCount();
  thread_ = stop_ ? CreateThread(nullptr, 0, &SequenceCapture::ThreadMain, this, 0, nullptr) : nullptr;
  if (!thread_) {
    writer_.Close();
    if (compressor_) ICSeqCompressFrameEnd(compressor_);
    compressor_ = nullptr;
    errorId = IDS_CAP_OUTOFMEM;
    errorText_ = L"Cannot start the capture.";
    return false;
  }
  return true;
}

void SequenceCapture::End() {
  // A thread that ended by itself still has its handle here, so it is joined too; a second call
  // finds none and returns.
  if (!thread_) return;
  SetEvent(stop_);
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
  thread_ = nullptr;
}

DWORD SequenceCapture::ElapsedMs() const {
  const DWORD ended = endedAt_.load();
  return (finished_.load() ? ended : GetTickCount()) - startedAt_;
}

DWORD WINAPI SequenceCapture::ThreadMain(void* self) {
  static_cast<SequenceCapture*>(self)->Run();
  return 0;
}

void SequenceCapture::Fail(int id, const wchar_t* text) {
  if (errorId_ == 0) {
    errorId_ = id;
    errorText_ = text;
  }
}

void SequenceCapture::Run() {
  std::vector<std::uint8_t> frame(frameSize_);
  bool haveFrame = false;
  const std::uint64_t interval = params_.dwRequestMicroSecPerFrame;
  const std::uint64_t limitMs =
      params_.fLimitEnabled ? std::uint64_t{params_.wTimeLimit} * 1000 : UINT64_MAX;
  std::uint64_t due = 0;  // microseconds after the start at which the next frame is due
  bool stopped = false;
  while (!stopped) {
    const std::uint64_t elapsedUs = std::uint64_t{GetTickCount() - startedAt_} * 1000;
    // The limit is held against the schedule, not the clock: with 10 seconds and 66667
    // microseconds, the slot due at 9933 ms is still taken and the next, at 10000 ms, ends the
    // capture after 150 intervals.
    if (due / 1000 >= limitMs) break;
    if (due > elapsedUs) {
      // Rounded up so that the wait is not shorter than the time left: 16667 microseconds become
      // 17 ms, not 16.
      const DWORD waitMs = static_cast<DWORD>((due - elapsedUs + 999) / 1000);
      if (WaitForSingleObject(stop_, waitMs) == WAIT_OBJECT_0) break;
    } else if (WaitForSingleObject(stop_, 0) == WAIT_OBJECT_0) {
      break;
    }
    std::uint32_t used = 0;
    GrabResult grabbed;
    {
      std::lock_guard<std::mutex> lock(driverLock_);
      grabbed = driver_->Grab(frame.data(), frameSize_, used,
                              static_cast<DWORD>(interval / 1000 + 1));
    }
    if (grabbed == GrabResult::Failed) {
      Fail(IDS_CAP_RECORDING_ERROR, L"The capture driver stopped delivering frames.");
      break;
    }
    if (grabbed == GrabResult::NoFrame) {
      // The file's timing is one frame per interval: the last frame stands in for a late one.
      dropped_.fetch_add(1);
      // Before the first frame there is nothing to repeat, so the slot passes with no frame in the
      // file.
      if (!haveFrame) {
        due += interval;
        continue;
      }
    } else {
      haveFrame = true;
    }
    const std::uint8_t* data = frame.data();
    std::uint32_t size = frameSize_;
    bool key = true;
    if (compressor_) {
      BOOL keyFrame = FALSE;
      LONG compressedSize = static_cast<LONG>(frameSize_);
      data = static_cast<const std::uint8_t*>(
          ICSeqCompressFrame(compressor_, 0, frame.data(), &keyFrame, &compressedSize));
      if (!data || compressedSize < 0) {
        Fail(IDS_CAP_COMPRESSOR_ERROR, L"The compressor failed on a frame.");
        break;
      }
      size = static_cast<std::uint32_t>(compressedSize);
      key = keyFrame != FALSE;
    }
    switch (writer_.WriteFrame({data, size}, key)) {
      case aviwriter::AviResult::Ok:
        frames_.fetch_add(1);
        break;
      case aviwriter::AviResult::LimitReached:
        Fail(IDS_CAP_FILE_WRITE_ERROR,
             L"The capture file has reached the largest size of an AVI file; the capture ended.");
        stopped = true;
        break;
      default:
        Fail(IDS_CAP_FILE_WRITE_ERROR, L"Cannot write to the capture file.");
        stopped = true;
        break;
    }
    // Advancing by one interval instead of from the current time keeps delays from adding up:
    // after a slow frame the loop takes the overdue ones without waiting.
    due += interval;
  }
  if (compressor_) ICSeqCompressFrameEnd(compressor_);
  compressor_ = nullptr;
  if (writer_.Close() != aviwriter::AviResult::Ok)
    Fail(IDS_CAP_FILE_WRITE_ERROR, L"Cannot write to the capture file.");
  endedAt_.store(GetTickCount());
  finished_.store(true);
  // Posted on every way out, also when End asked for it. Posting does not wait for the window
  // thread, which may itself be blocked in End.
  PostMessageW(window_, endedMessage_, static_cast<WPARAM>(errorId_), id_);
}

}  // namespace vfwcapture
