/*
 * Feeds the capture window from the first camera the system lists that the device client can open.
 * Frames and formats go through client_; DirectShow is used only to enumerate the devices and to
 * show the camera's property pages. Opening picks a 24-bit format, Start opens the stream and
 * launches a reader thread, and Grab hands out the newest frame that thread has stored under
 * frameLock_. A format change stops the stream, replaces header_ and dataFormat_ and starts it
 * again if it ran. Start, Stop, Grab and format changes share started_ without taking a lock for
 * it, so callers must not overlap them.
 */
#include "platform/vfwcapture/camera/CameraCaptureDriver.h"

#include <dshow.h>
#include <olectl.h>

#include <cstring>
#include <optional>

namespace vfwcapture {
namespace {

// The longest the reader waits for a frame before it looks at stopping_ again, and so roughly how
// long Stop can be held up.
constexpr DWORD kFrameWaitSliceMs = 200;

// Calls `visit` with the moniker, property bag and device path of each video input device, in
// the system's order, until it answers true. COM is initialised on the calling thread.
template <class Visit>
void VisitVideoInputDevices(Visit visit) {
  ICreateDevEnum* devices = nullptr;
  IEnumMoniker* monikers = nullptr;
  // CreateClassEnumerator answers S_FALSE, a success code, with a null enumerator when the
  // category is empty, so only S_OK leads into the loop.
  if (SUCCEEDED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_ICreateDevEnum, reinterpret_cast<void**>(&devices))) &&
      devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &monikers, 0) == S_OK) {
    IMoniker* moniker = nullptr;
    bool done = false;
    while (!done && monikers->Next(1, &moniker, nullptr) == S_OK) {
      IPropertyBag* bag = nullptr;
      if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag,
                                           reinterpret_cast<void**>(&bag)))) {
        VARIANT path;
        VariantInit(&path);
        if (SUCCEEDED(bag->Read(L"DevicePath", &path, nullptr)) && path.vt == VT_BSTR && path.bstrVal)
          done = visit(moniker, bag, std::wstring(path.bstrVal, SysStringLen(path.bstrVal)));
        VariantClear(&path);
        bag->Release();
      }
      moniker->Release();
    }
  }
  if (monikers) monikers->Release();
  if (devices) devices->Release();
}

// The device paths of the video input devices, in the system's order.
std::vector<std::wstring> VideoInputDevicePaths() {
  std::vector<std::wstring> paths;
  // S_FALSE, for COM already initialised in this mode, also has to be balanced by CoUninitialize.
  // RPC_E_CHANGED_MODE is a failure but means COM is already usable on this thread, so the walk
  // goes on and nothing is undone.
  const HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  VisitVideoInputDevices([&](IMoniker*, IPropertyBag*, std::wstring path) {
    paths.push_back(std::move(path));
    return false;
  });
  if (SUCCEEDED(initialised)) CoUninitialize();
  return paths;
}

// The capture filter of the video input device with this path, and the device's name; null
// when it is gone.
IBaseFilter* BindCaptureFilter(const std::wstring& devicePath, std::wstring& name) {
  IBaseFilter* filter = nullptr;
  VisitVideoInputDevices([&](IMoniker* moniker, IPropertyBag* bag, const std::wstring& path) {
    // Paths are compared without regard to case. A match ends the walk even if BindToObject then
    // fails, which leaves filter null; otherwise the caller must release it.
    if (lstrcmpiW(path.c_str(), devicePath.c_str()) != 0) return false;
    VARIANT friendly;
    VariantInit(&friendly);
    if (SUCCEEDED(bag->Read(L"FriendlyName", &friendly, nullptr)) && friendly.vt == VT_BSTR && friendly.bstrVal)
      name.assign(friendly.bstrVal, SysStringLen(friendly.bstrVal));
    VariantClear(&friendly);
    moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&filter));
    return true;
  });
  return filter;
}

IPin* FirstPin(IBaseFilter* filter) {
  IEnumPins* pins = nullptr;
  IPin* pin = nullptr;
  if (SUCCEEDED(filter->EnumPins(&pins))) {
    if (pins->Next(1, &pin, nullptr) != S_OK) pin = nullptr;
    pins->Release();
  }
  return pin;
}

// Shows the property pages of `object` in the system's property frame over `parent`; false when
// it has none or the frame could not be shown.
bool ShowPages(IUnknown* object, const std::wstring& caption, HWND parent) {
  ISpecifyPropertyPages* specify = nullptr;
  if (FAILED(object->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&specify))))
    return false;
  CAUUID pages{};
  HRESULT hr = specify->GetPages(&pages);
  specify->Release();
  if (FAILED(hr) || pages.cElems == 0) {
    CoTaskMemFree(pages.pElems);
    return false;
  }
  hr = OleCreatePropertyFrame(parent, 0, 0, caption.c_str(), 1, &object, pages.cElems, pages.pElems,
                              GetUserDefaultLCID(), 0, nullptr);
  CoTaskMemFree(pages.pElems);
  return SUCCEEDED(hr);
}

// The result points into the media type's own format block, so it is valid only until
// FreeMediaType. The size check keeps a short block from being read as a full header.
const VIDEOINFOHEADER* VideoInfoOf(const AM_MEDIA_TYPE& type) {
  if (!IsEqualGUID(type.formattype, FORMAT_VideoInfo) || !type.pbFormat ||
      type.cbFormat < sizeof(VIDEOINFOHEADER))
    return nullptr;
  return reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
}

void FreeMediaType(AM_MEDIA_TYPE* type) {
  CoTaskMemFree(type->pbFormat);
  if (type->pUnk) type->pUnk->Release();
  CoTaskMemFree(type);
}

// Sets the pin's offered format of this size, at this frame interval, as its current one.
void SelectOnPin(IAMStreamConfig* config, LONG width, LONG height, REFERENCE_TIME frameInterval) {
  int count = 0, size = 0;
  if (FAILED(config->GetNumberOfCapabilities(&count, &size)) || size != sizeof(VIDEO_STREAM_CONFIG_CAPS))
    return;
  for (int i = 0; i < count; ++i) {
    AM_MEDIA_TYPE* type = nullptr;
    VIDEO_STREAM_CONFIG_CAPS caps{};
    if (config->GetStreamCaps(i, &type, reinterpret_cast<BYTE*>(&caps)) != S_OK) continue;
    auto* info = const_cast<VIDEOINFOHEADER*>(VideoInfoOf(*type));
    const bool match = info && info->bmiHeader.biWidth == width && info->bmiHeader.biHeight == height;
    if (match) {
      info->AvgTimePerFrame = frameInterval;
      config->SetFormat(type);
    }
    FreeMediaType(type);
    if (match) return;
  }
}

// Where the driver keeps the format last chosen on its format dialog: like any capture driver it
// opens in it again, for the capture window of a later connect (a program's Start after its
// probe, a restart) and a later program.
constexpr wchar_t kKeptFormatKey[] = L"Software\\Corvane\\VfwCamera";

// A zero size stands for no choice. The interval is in units of 100 ns, 333333 being about 30
// frames a second, and 0 leaves it to the camera.
struct KeptFormat {
  DWORD width = 0;
  DWORD height = 0;
  ULONGLONG frameInterval = 0;
};

std::optional<KeptFormat> ReadKeptFormat() {
  KeptFormat kept;
  DWORD bytes = sizeof(DWORD);
  if (RegGetValueW(HKEY_CURRENT_USER, kKeptFormatKey, L"Width", RRF_RT_REG_DWORD, nullptr, &kept.width, &bytes) !=
      ERROR_SUCCESS)
    return std::nullopt;
  bytes = sizeof(DWORD);
  if (RegGetValueW(HKEY_CURRENT_USER, kKeptFormatKey, L"Height", RRF_RT_REG_DWORD, nullptr, &kept.height, &bytes) !=
      ERROR_SUCCESS)
    return std::nullopt;
  bytes = sizeof(ULONGLONG);
  if (RegGetValueW(HKEY_CURRENT_USER, kKeptFormatKey, L"FrameInterval", RRF_RT_REG_QWORD, nullptr, &kept.frameInterval,
                   &bytes) != ERROR_SUCCESS)
    kept.frameInterval = 0;
  // Only a size the camera offers is taken; anything else is no choice at all.
  if (kept.width == 0 || kept.width > 16384 || kept.height == 0 || kept.height > 16384 ||
      kept.frameInterval > 0x7FFFFFFFFFFFFFFFull)
    return std::nullopt;
  return kept;
}

void WriteKeptFormat(const KeptFormat& kept) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kKeptFormatKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  RegSetValueExW(key, L"Width", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&kept.width), sizeof(DWORD));
  RegSetValueExW(key, L"Height", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&kept.height), sizeof(DWORD));
  RegSetValueExW(key, L"FrameInterval", 0, REG_QWORD, reinterpret_cast<const BYTE*>(&kept.frameInterval),
                 sizeof(ULONGLONG));
  RegCloseKey(key);
}

}  // namespace

CameraCaptureDriver* CameraCaptureDriver::OpenFirstCamera() {
  for (const std::wstring& path : VideoInputDevicePaths()) {
    // Other kinds of video input device are not this driver's.
    if (!devicehost::ParseDevicePath(path)) continue;
    // Until it is returned the driver belongs to this loop; afterwards the caller ends it with
    // Release. A camera that will not open, or offers no usable format, gives way to the next
    // path.
    auto* driver = new CameraCaptureDriver;
    if (driver->Open(path)) return driver;
    driver->Release();
  }
  return nullptr;
}

CameraCaptureDriver::~CameraCaptureDriver() {
  // The reader thread uses client_, so it must be joined before the client is closed.
  Stop();
  client_.Close();
}

void CameraCaptureDriver::Release() { delete this; }

bool CameraCaptureDriver::Open(const std::wstring& devicePath) {
  if (!kernel::NT_SUCCESS(client_.Open(devicePath))) return false;
  devicePath_ = devicePath;
  // The format kept from the format dialog, else the camera's first (its smallest common size).
  if (const std::optional<KeptFormat> kept = ReadKeptFormat();
      kept && UseFormat(static_cast<std::int32_t>(kept->width), static_cast<std::int32_t>(kept->height),
                        static_cast<std::int64_t>(kept->frameInterval)))
    return true;
  // Reached also when the kept format is no longer offered: UseFormat finds no match then and has
  // changed nothing. Zeros accept any size and keep the interval the camera proposes.
  return UseFormat(0, 0, 0);
}

// Takes the first offered range that matches and for which the camera returns a usable 24-bit
// format. Up to Stop nothing of the driver is altered, so running out of ranges leaves the current
// format and stream as they were. A false from the restart is different: the new format is already
// in place.
bool CameraCaptureDriver::UseFormat(std::int32_t width, std::int32_t height, std::int64_t frameInterval) {
  std::vector<kernel::ks::KsDataRangeVideo> ranges;
  if (!kernel::NT_SUCCESS(client_.OfferedFormats(ranges))) return false;
  for (const kernel::ks::KsDataRangeVideo& range : ranges) {
    const kernel::ks::KsBitmapInfoHeader& offered = range.VideoInfoHeader.bmiHeader;
    if (width != 0 && (offered.biWidth != width || offered.biHeight != height)) continue;
    if (frameInterval != 0 && (frameInterval < range.ConfigCaps.MinFrameInterval ||
                               frameInterval > range.ConfigCaps.MaxFrameInterval))
      continue;
    std::uint8_t format[1024];
    std::uint32_t returned = 0;
    const std::span<const std::uint8_t> rangeBytes(reinterpret_cast<const std::uint8_t*>(&range),
                                                   sizeof(range));
    if (!kernel::NT_SUCCESS(client_.DataIntersection(rangeBytes, format, returned))) continue;
    if (returned < sizeof(kernel::ks::KsDataFormatVideoInfoHeader) || returned > sizeof(format)) continue;
    kernel::ks::KsDataFormatVideoInfoHeader video;
    std::memcpy(&video, format, sizeof(video));
    const kernel::ks::KsBitmapInfoHeader& bih = video.VideoInfoHeader.bmiHeader;
    // A positive height means bottom-up rows, so top-down images are refused. With both sides at
    // most 16384 the image is at most 805306368 bytes, which fits the 32-bit biSizeImage.
    if (bih.biSize != sizeof(BITMAPINFOHEADER) || bih.biWidth <= 0 || bih.biWidth > 16384 ||
        bih.biHeight <= 0 || bih.biHeight > 16384 || bih.biBitCount != 24 ||
        bih.biCompression != kernel::ks::KS_BI_RGB)
      continue;
    // Rows are padded to 4 bytes: a width of 642 gives (642 * 24 + 31) / 32 * 4 = 1928 bytes, two
    // more than the pixels need, and 925440 bytes for 480 rows.
    const std::uint64_t image =
        (std::uint64_t{static_cast<std::uint32_t>(bih.biWidth)} * 24 + 31) / 32 * 4 *
        static_cast<std::uint32_t>(bih.biHeight);
    if (bih.biSizeImage != image) continue;
    if (frameInterval != 0) {
      video.VideoInfoHeader.AvgTimePerFrame = frameInterval;
      std::memcpy(format, &video, sizeof(video));
    }
    if (dataFormat_.size() == returned && std::memcmp(dataFormat_.data(), format, returned) == 0) return true;
    // A running stream goes on in the new format.
    const bool wasStarted = started_;
    // Joins the reader, which compares frames with header_.biSizeImage, before header_ changes;
    // Start then sizes newest_ for the new image.
    Stop();
    std::memcpy(&header_, &bih, sizeof(header_));
    dataFormat_.assign(format, format + returned);
    return !wasStarted || Start();
  }
  return false;
}

bool CameraCaptureDriver::HasDialog(DriverDialog dialog) {
  return dialog == DriverDialog::Source || dialog == DriverDialog::Format;
}

bool CameraCaptureDriver::ShowDialog(DriverDialog dialog, HWND parent) {
  if (!HasDialog(dialog)) return false;
  const HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  bool shown = false;
  std::wstring name;
  if (IBaseFilter* filter = BindCaptureFilter(devicePath_, name)) {
    if (dialog == DriverDialog::Source) {
      shown = ShowPages(filter, name, parent);
    } else if (IPin* pin = FirstPin(filter)) {
      IAMStreamConfig* config = nullptr;
      if (SUCCEEDED(pin->QueryInterface(IID_IAMStreamConfig, reinterpret_cast<void**>(&config)))) {
        // The page opens on the format the driver streams, and what it sets is taken.
        kernel::ks::KsDataFormatVideoInfoHeader streamed;
        // dataFormat_ holds at least this much once Open has succeeded, because UseFormat refuses
        // shorter answers.
        std::memcpy(&streamed, dataFormat_.data(), sizeof(streamed));
        SelectOnPin(config, header_.biWidth, header_.biHeight, streamed.VideoInfoHeader.AvgTimePerFrame);
        shown = ShowPages(pin, name, parent);
        AM_MEDIA_TYPE* chosen = nullptr;
        // The property frame is modal, so this reads the format after the user has closed it. Only
        // one that UseFormat accepts is kept, and a rejected choice does not change the result,
        // which tells whether the pages were shown.
        if (shown && SUCCEEDED(config->GetFormat(&chosen))) {
          const VIDEOINFOHEADER* info = VideoInfoOf(*chosen);
          if (info && info->AvgTimePerFrame >= 0 &&
              UseFormat(info->bmiHeader.biWidth, info->bmiHeader.biHeight, info->AvgTimePerFrame))
            WriteKeptFormat({static_cast<DWORD>(header_.biWidth), static_cast<DWORD>(header_.biHeight),
                             static_cast<ULONGLONG>(info->AvgTimePerFrame)});
          FreeMediaType(chosen);
        }
        config->Release();
      }
      pin->Release();
    }
    filter->Release();
  }
  if (SUCCEEDED(initialised)) CoUninitialize();
  return shown;
}

bool CameraCaptureDriver::GetFormat(BITMAPINFOHEADER& format) {
  format = header_;
  return true;
}

bool CameraCaptureDriver::Start() {
  if (started_) return true;
  // Each state is requested only if the step before succeeded, and a failure at any of them closes
  // the stream, so that a later call can try again from the beginning.
  devicehost::Status status = client_.OpenStream(dataFormat_);
  if (kernel::NT_SUCCESS(status)) status = client_.SetState(devicehost::StreamState::Acquire);
  if (kernel::NT_SUCCESS(status)) status = client_.SetState(devicehost::StreamState::Pause);
  if (kernel::NT_SUCCESS(status)) status = client_.SetState(devicehost::StreamState::Run);
  if (!kernel::NT_SUCCESS(status)) {
    client_.CloseStream();
    return false;
  }
  {
    // Done before the reader exists, since it copies into newest_. Frame numbers restart at 0, so
    // the first frame, number 1, counts as new.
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
    // The lock is let go before the join, because the reader needs it to see stopping_. The reader
    // may have ended already after losing the camera; it still has to be joined.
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
      // started_ stays true after this, so once the stored frame is taken Grab goes on failing
      // until Stop and Start have run.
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

// The first call starts the stream. Only the newest frame is taken: with newestNumber_ 7 and
// grabbedNumber_ 4, number 7 is copied and 5 and 6 are skipped. NoFrame leaves buffer as it was,
// which the sequence capture relies on to repeat its last frame. A frame already stored is handed
// out even if the camera has been lost since.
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

// Null when no camera could be opened; otherwise the caller owns the driver and must call Release.
extern "C" vfwcapture::ICaptureDriver* OpenCaptureDriver() {
  return vfwcapture::CameraCaptureDriver::OpenFirstCamera();
}
