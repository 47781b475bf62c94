#include "platform/vfwcapture/camera/CameraCaptureDriver.h"

#include <dshow.h>

#include <cstring>
#include <optional>

namespace vfwcapture {
namespace {

constexpr DWORD kFrameWaitSliceMs = 200;

// The device paths of the video input devices, in the system's order.
std::vector<std::wstring> VideoInputDevicePaths() {
  std::vector<std::wstring> paths;
  const HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ICreateDevEnum* devices = nullptr;
  IEnumMoniker* monikers = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_ICreateDevEnum, reinterpret_cast<void**>(&devices))) &&
      devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &monikers, 0) == S_OK) {
    IMoniker* moniker = nullptr;
    while (monikers->Next(1, &moniker, nullptr) == S_OK) {
      IPropertyBag* bag = nullptr;
      if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag,
                                           reinterpret_cast<void**>(&bag)))) {
        VARIANT path;
        VariantInit(&path);
        if (SUCCEEDED(bag->Read(L"DevicePath", &path, nullptr)) && path.vt == VT_BSTR && path.bstrVal)
          paths.emplace_back(path.bstrVal, SysStringLen(path.bstrVal));
        VariantClear(&path);
        bag->Release();
      }
      moniker->Release();
    }
  }
  if (monikers) monikers->Release();
  if (devices) devices->Release();
  if (SUCCEEDED(initialised)) CoUninitialize();
  return paths;
}

}  // namespace

CameraCaptureDriver* CameraCaptureDriver::OpenFirstCamera() {
  for (const std::wstring& path : VideoInputDevicePaths()) {
    // Other kinds of video input device are not this driver's.
    if (!devicehost::ParseDevicePath(path)) continue;
    auto* driver = new CameraCaptureDriver;
    if (driver->Open(path)) return driver;
    driver->Release();
  }
  return nullptr;
}

CameraCaptureDriver::~CameraCaptureDriver() {
  Stop();
  client_.Close();
}

void CameraCaptureDriver::Release() { delete this; }

bool CameraCaptureDriver::Open(const std::wstring& devicePath) {
  if (!kernel::NT_SUCCESS(client_.Open(devicePath))) return false;
  std::vector<kernel::ks::KsDataRangeVideo> ranges;
  if (!kernel::NT_SUCCESS(client_.OfferedFormats(ranges))) return false;
  // The camera's first format (its smallest common size) is the one the preview starts with.
  for (const kernel::ks::KsDataRangeVideo& range : ranges) {
    std::uint8_t format[1024];
    std::uint32_t returned = 0;
    const std::span<const std::uint8_t> rangeBytes(reinterpret_cast<const std::uint8_t*>(&range),
                                                   sizeof(range));
    if (!kernel::NT_SUCCESS(client_.DataIntersection(rangeBytes, format, returned))) continue;
    if (returned < sizeof(kernel::ks::KsDataFormatVideoInfoHeader) || returned > sizeof(format)) continue;
    kernel::ks::KsDataFormatVideoInfoHeader video;
    std::memcpy(&video, format, sizeof(video));
    const kernel::ks::KsBitmapInfoHeader& bih = video.VideoInfoHeader.bmiHeader;
    if (bih.biSize != sizeof(BITMAPINFOHEADER) || bih.biWidth <= 0 || bih.biWidth > 16384 ||
        bih.biHeight <= 0 || bih.biHeight > 16384 || bih.biBitCount != 24 ||
        bih.biCompression != kernel::ks::KS_BI_RGB)
      continue;
    const std::uint64_t image =
        (std::uint64_t{static_cast<std::uint32_t>(bih.biWidth)} * 24 + 31) / 32 * 4 *
        static_cast<std::uint32_t>(bih.biHeight);
    if (bih.biSizeImage != image) continue;
    std::memcpy(&header_, &bih, sizeof(header_));
    dataFormat_.assign(format, format + returned);
    return true;
  }
  return false;
}

bool CameraCaptureDriver::HasDialog(DriverDialog) { return false; }

bool CameraCaptureDriver::ShowDialog(DriverDialog, HWND) { return false; }

bool CameraCaptureDriver::GetFormat(BITMAPINFOHEADER& format) {
  format = header_;
  return true;
}

bool CameraCaptureDriver::Start() {
  if (started_) return true;
  devicehost::Status status = client_.OpenStream(dataFormat_);
  if (kernel::NT_SUCCESS(status)) status = client_.SetState(devicehost::StreamState::Acquire);
  if (kernel::NT_SUCCESS(status)) status = client_.SetState(devicehost::StreamState::Pause);
  if (kernel::NT_SUCCESS(status)) status = client_.SetState(devicehost::StreamState::Run);
  if (!kernel::NT_SUCCESS(status)) {
    client_.CloseStream();
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(frameLock_);
    newest_.assign(header_.biSizeImage, 0);
    newestUsed_ = 0;
    newestNumber_ = grabbedNumber_ = 0;
    lost_ = stopping_ = false;
  }
  reader_ = std::thread(&CameraCaptureDriver::ReadFrames, this);
  started_ = true;
  return true;
}

void CameraCaptureDriver::Stop() {
  if (!started_) return;
  {
    std::lock_guard<std::mutex> lock(frameLock_);
    stopping_ = true;
  }
  reader_.join();
  client_.SetState(devicehost::StreamState::Stop);
  client_.CloseStream();
  started_ = false;
}

void CameraCaptureDriver::ReadFrames() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(frameLock_);
      if (stopping_) return;
    }
    devicehost::Frame frame;
    const devicehost::Status status = client_.WaitFrame(frame, kFrameWaitSliceMs);
    if (status == kernel::STATUS_TIMEOUT) continue;
    std::lock_guard<std::mutex> lock(frameLock_);
    if (!kernel::NT_SUCCESS(status)) {
      lost_ = true;
      frameCame_.notify_all();
      return;
    }
    // A frame that does not fill the agreed image is no frame of this stream.
    if (frame.data && frame.dataUsed == header_.biSizeImage) {
      std::memcpy(newest_.data(), frame.data, frame.dataUsed);
      newestUsed_ = frame.dataUsed;
      ++newestNumber_;
      frameCame_.notify_all();
    }
    client_.ReleaseFrame();
  }
}

GrabResult CameraCaptureDriver::Grab(std::uint8_t* buffer, std::uint32_t size, std::uint32_t& used,
                                     DWORD timeoutMs) {
  if (!started_ && !Start()) return GrabResult::Failed;
  std::unique_lock<std::mutex> lock(frameLock_);
  frameCame_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                      [this] { return lost_ || newestNumber_ > grabbedNumber_; });
  if (newestNumber_ > grabbedNumber_) {
    if (newestUsed_ > size) return GrabResult::Failed;
    std::memcpy(buffer, newest_.data(), newestUsed_);
    used = newestUsed_;
    grabbedNumber_ = newestNumber_;
    return GrabResult::Frame;
  }
  return lost_ ? GrabResult::Failed : GrabResult::NoFrame;
}

}  // namespace vfwcapture

extern "C" vfwcapture::ICaptureDriver* OpenCaptureDriver() {
  return vfwcapture::CameraCaptureDriver::OpenFirstCamera();
}
