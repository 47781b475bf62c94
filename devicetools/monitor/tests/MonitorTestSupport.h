#pragma once
// What the monitor's tests on the virtual display share: the family's Capture values as the
// driver left them, bounded waits (pumping the thread's messages or not), a stream held open on a device host's camera as a capture
// program holds it, and files put into a folder (the Windows folder) for one test.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/devicehost/client/DeviceClient.h"

namespace monitor_test {

inline constexpr wchar_t kCaptureKey[] = L"SYSTEM\\Corvane\\Zentra3\\Capture";
inline constexpr wchar_t kCapture5Key[] = L"SYSTEM\\Corvane\\Zentra5\\Capture";

// A DWORD of a family's Capture key (Zentra3's unless another is named); 0xFFFFFFFF when missing.
inline DWORD CaptureValue(const wchar_t* name, const wchar_t* key = kCaptureKey) {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) {
    return 0xFFFFFFFF;
  }
  return value;
}

// Looks every 50 ms until `done` holds or the time is up.
inline bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs) {
  for (const ULONGLONG end = GetTickCount64() + timeoutMs; GetTickCount64() < end; Sleep(50)) {
    if (done()) return true;
  }
  return done();
}

// Pumps the thread's messages until `done` holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  for (const ULONGLONG end = GetTickCount64() + timeoutMs; GetTickCount64() < end;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (done()) return true;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
  return done();
}

// A 640 x 480 stream held open on the camera, as a capture program holds it: the driver then
// reports a running stream (TWAINRunning, Resolution), and a thread of its own takes the frames
// and gives them back, so that the driver goes on delivering (a snapshot is the next frame).
class HeldStream {
 public:
  explicit HeldStream(const std::wstring& devicePath) {
    namespace ks = kernel::ks;
    if (client_.Open(devicePath, 5000) != kernel::STATUS_SUCCESS) return;
    std::vector<ks::KsDataRangeVideo> ranges;
    if (client_.OfferedFormats(ranges) != kernel::STATUS_SUCCESS) return;
    for (const auto& range : ranges) {
      if (range.VideoInfoHeader.bmiHeader.biWidth != 640) continue;
      std::vector<std::uint8_t> format(sizeof(ks::KsDataFormatVideoInfoHeader));
      std::uint32_t returned = 0;
      if (client_.DataIntersection({reinterpret_cast<const std::uint8_t*>(&range), sizeof range}, format, returned) !=
          kernel::STATUS_SUCCESS) {
        return;
      }
      format.resize(returned);
      running_ = client_.OpenStream(format) == kernel::STATUS_SUCCESS &&
                 client_.SetState(devicehost::StreamState::Pause) == kernel::STATUS_SUCCESS &&
                 client_.SetState(devicehost::StreamState::Run) == kernel::STATUS_SUCCESS;
      if (running_) {
        reader_ = std::thread([this] {
          while (!stop_.load()) {
            devicehost::Frame frame;
            if (client_.WaitFrame(frame, 200) == kernel::STATUS_SUCCESS) client_.ReleaseFrame();
          }
        });
      }
      return;
    }
  }
  ~HeldStream() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (client_.StreamOpen()) {
      client_.SetState(devicehost::StreamState::Stop);
      client_.CloseStream();
    }
  }
  HeldStream(const HeldStream&) = delete;
  HeldStream& operator=(const HeldStream&) = delete;
  bool Running() const { return running_; }

 private:
  devicehost::DeviceClient client_;
  bool running_ = false;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

inline std::wstring WindowsFolder() {
  wchar_t folder[MAX_PATH];
  const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

// Files copied into a folder for one test; what the folder held under their names is put back
// when the object ends.
class PlacedFiles {
 public:
  explicit PlacedFiles(std::wstring folder) : folder_(std::move(folder)) {}
  ~PlacedFiles() {
    for (auto it = placed_.rbegin(); it != placed_.rend(); ++it) {
      DeleteFileW(it->target.c_str());
      if (it->hadOwn) MoveFileExW((it->target + L".kept").c_str(), it->target.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
  }
  PlacedFiles(const PlacedFiles&) = delete;
  PlacedFiles& operator=(const PlacedFiles&) = delete;
  // Copies `source` into the folder as `name`; false when it could not be copied.
  bool Place(const std::wstring& source, const std::wstring& name) {
    Placed placed{folder_ + L"\\" + name, false};
    placed.hadOwn = MoveFileExW(placed.target.c_str(), (placed.target + L".kept").c_str(), MOVEFILE_REPLACE_EXISTING);
    placed_.push_back(placed);
    return CopyFileW(source.c_str(), placed.target.c_str(), FALSE);
  }

 private:
  struct Placed {
    std::wstring target;
    bool hadOwn;
  };
  std::wstring folder_;
  std::vector<Placed> placed_;
};

}  // namespace monitor_test
