// The device host through the client library, under Wine: a camera opened by its device path,
// its formats and property sets, frames that cross shared memory intact, one stream at a time
// across clients and processes, a client or host that dies, unplug and re-plug, a snapshot
// button press that ends in the snapshot file, stored settings that each host keeps to itself, and
// what a plug shows the system (the video input device and the device-change broadcasts; for a
// Zentra5 camera its plug-and-play device and capture interface, under the class driver or the
// family's).
#include <windows.h>

#include <dbt.h>
#include <dshow.h>
#include <setupapi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "platform/devicehost/client/DeviceClient.h"
#include "platform/devicehost/codec/frame_ring.h"
#include "platform/devicehost/codec/host_protocol.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/HostFixture.h"

namespace devicehost {
namespace {

using namespace kernel;
using testsupport::HostOptions;
using testsupport::RunningHost;

constexpr std::uint32_t kCamera = 7;
constexpr std::uint32_t kVgaBytes = 640 * 480 * 3;

// The format of the 640 x 480 range as the driver's data intersection makes it.
std::vector<std::uint8_t> VgaFormat(DeviceClient& client) {
  std::vector<ks::KsDataRangeVideo> formats;
  EXPECT_EQ(client.OfferedFormats(formats), STATUS_SUCCESS);
  for (const auto& range : formats) {
    if (range.VideoInfoHeader.bmiHeader.biWidth != 640) continue;
    std::vector<std::uint8_t> format(sizeof(ks::KsDataFormatVideoInfoHeader));
    std::uint32_t returned = 0;
    EXPECT_EQ(client.DataIntersection({reinterpret_cast<const std::uint8_t*>(&range), sizeof range}, format, returned),
              STATUS_SUCCESS);
    format.resize(returned);
    return format;
  }
  ADD_FAILURE() << "no 640 x 480 format";
  return {};
}

// Waits for frames until one comes (a stream just started may first time out).
Status NextFrame(DeviceClient& client, Frame& frame) {
  Status status = STATUS_TIMEOUT;
  for (int i = 0; i < 10 && status == STATUS_TIMEOUT; ++i) status = client.WaitFrame(frame, 1000);
  return status;
}

// Runs one of the child tests below in a process of its own; answers its exit code.
DWORD RunChild(const char* test, std::int32_t value) {
  return testsupport::RunChildTest(std::string("DeviceHostChild.") + test, value);
}

std::int32_t ChildValue() { return static_cast<std::int32_t>(testsupport::ChildValue()); }

class DeviceHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Started());
    ASSERT_EQ(client.Open(host.DevicePath()), STATUS_SUCCESS);
  }
  RunningHost host{HostOptions{kCamera}};
  DeviceClient client;
};

TEST_F(DeviceHostTest, OpensByDevicePathAndOffersTheDriversFormatsAndSets) {
  std::vector<ks::KsDataRangeVideo> formats;
  ASSERT_EQ(client.OfferedFormats(formats), STATUS_SUCCESS);
  // The normal camera's list, in the driver's order.
  const std::pair<int, int> sizes[] = {{320, 240}, {640, 480}, {800, 600}, {1280, 1024}, {1600, 1200},
                                       {2560, 1920}, {3200, 2400}, {352, 288}, {176, 144}, {160, 120}};
  ASSERT_EQ(formats.size(), std::size(sizes));
  for (std::size_t i = 0; i < formats.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(formats[i].VideoInfoHeader.bmiHeader.biWidth, sizes[i].first);
    EXPECT_EQ(formats[i].VideoInfoHeader.bmiHeader.biHeight, sizes[i].second);
  }
  // Five property sets, camera control first; brightness has its range and a default.
  std::vector<PropertySetInfo> sets;
  ASSERT_EQ(client.PropertySets(sets), STATUS_SUCCESS);
  ASSERT_EQ(sets.size(), 5u);
  EXPECT_EQ(sets[0].set, ks::PROPSETID_VIDCAP_CAMERACONTROL);
  ASSERT_EQ(sets[1].set, ks::PROPSETID_VIDCAP_VIDEOPROCAMP);
  const PropertyItemInfo& brightness = sets[1].items.at(0);
  EXPECT_EQ(brightness.id, 0u);
  EXPECT_EQ(brightness.minimum, 0);
  EXPECT_EQ(brightness.maximum, 99);
  EXPECT_EQ(brightness.step, 1);
  EXPECT_TRUE(brightness.defaultValue);

  // The data intersection: a 4-byte buffer gets the size alone, a room too small its status.
  const auto& vga = formats[1];
  const std::span<const std::uint8_t> range(reinterpret_cast<const std::uint8_t*>(&vga), sizeof vga);
  std::uint8_t size[4] = {};
  std::uint32_t returned = 0;
  ASSERT_EQ(client.DataIntersection(range, size, returned), STATUS_SUCCESS);
  EXPECT_EQ(returned, 4u);
  std::uint32_t needed = 0;
  std::memcpy(&needed, size, 4);
  EXPECT_EQ(needed, 152u);
  std::vector<std::uint8_t> small(100);
  EXPECT_EQ(client.DataIntersection(range, small, returned), STATUS_BUFFER_TOO_SMALL);
}

TEST_F(DeviceHostTest, PathsOfNoCameraOrNoHostAreRefused) {
  DeviceClient other;
  const struct {
    std::wstring path;
    Status expected;
  } cases[] = {
      {L"", STATUS_OBJECT_NAME_INVALID},
      {L"\\\\?\\usb#vid_2e1a&pid_0301#zentra3.07#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global", STATUS_OBJECT_NAME_INVALID},
      {L"\\\\?\\usb#vid_2e1a&pid_0301#zentra3.0#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global", STATUS_OBJECT_NAME_INVALID},
      {L"\\\\?\\usb#vid_1234&pid_0301#zentra3.7#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global", STATUS_OBJECT_NAME_INVALID},
      {L"\\\\?\\usb#vid_2e1a&pid_0301#zentra3.7#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global\\..", STATUS_OBJECT_NAME_INVALID},
      {DevicePath({CameraFamily::Zentra3, 0x0301, 42}), STATUS_NO_SUCH_DEVICE},
      // Letters in another case name the same camera.
      {L"\\\\?\\USB#VID_2E1A&PID_0301#ZENTRA3.7#{65E8773D-8F56-11D0-A3B9-00A0C9223196}\\GLOBAL", STATUS_SUCCESS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
    EXPECT_EQ(other.Open(c.path, 200), c.expected);
  }
}

TEST_F(DeviceHostTest, FramesCrossSharedMemoryAsTheHostSawThem) {
  const std::vector<std::uint8_t> format = VgaFormat(client);
  ASSERT_EQ(client.OpenStream(format, 3), STATUS_SUCCESS);
  HostStatus status;
  ASSERT_EQ(client.QueryHostStatus(status), STATUS_SUCCESS);
  EXPECT_TRUE(status.streaming);
  EXPECT_EQ(status.openFormat, format);  // the host reports the format opened
  ASSERT_EQ(client.SetState(StreamState::Pause), STATUS_SUCCESS);
  ASSERT_EQ(client.SetState(StreamState::Run), STATUS_SUCCESS);
  std::int64_t previous = -1;
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    Frame frame;
    ASSERT_EQ(NextFrame(client, frame), STATUS_SUCCESS);
    ASSERT_EQ(frame.dataUsed, kVgaBytes);
    EXPECT_EQ(protocol::FrameChecksum({frame.data, frame.dataUsed}), frame.checksum);
    EXPECT_NE(frame.optionsFlags & ks::KSSTREAM_HEADER_OPTIONSF_TIMEVALID, 0u);
    EXPECT_GT(frame.presentationTime, previous);
    previous = frame.presentationTime;
    // The scene's warm light: red above blue, so blue comes first in a pixel.
    std::int64_t redMinusBlue = 0;
    for (std::size_t at = 0; at < frame.dataUsed; at += 3) redMinusBlue += frame.data[at + 2] - frame.data[at];
    EXPECT_GT(redMinusBlue, 0);
  }
  ASSERT_EQ(client.SetState(StreamState::Stop), STATUS_SUCCESS);
  EXPECT_EQ(client.CloseStream(), STATUS_SUCCESS);
  ASSERT_EQ(client.QueryHostStatus(status), STATUS_SUCCESS);
  EXPECT_FALSE(status.streaming);
}

TEST_F(DeviceHostTest, OneStreamAtATimePropertiesForAll) {
  ASSERT_EQ(client.SetControl(ks::PROPSETID_VIDCAP_VIDEOPROCAMP, 0, 42, ks::KSPROPERTY_FLAGS_MANUAL), STATUS_SUCCESS);
  ASSERT_EQ(client.OpenStream(VgaFormat(client)), STATUS_SUCCESS);
  ASSERT_EQ(client.SetState(StreamState::Run), STATUS_SUCCESS);
  Frame frame;
  ASSERT_EQ(NextFrame(client, frame), STATUS_SUCCESS);

  // Another client of this process and another process see the same camera and the value set,
  // and are refused the stream while it runs.
  DeviceClient second;
  ASSERT_EQ(second.Open(host.DevicePath()), STATUS_SUCCESS);
  std::int32_t value = 0;
  std::uint32_t flags = 0, capabilities = 0;
  ASSERT_EQ(second.GetControl(ks::PROPSETID_VIDCAP_VIDEOPROCAMP, 0, value, flags, capabilities), STATUS_SUCCESS);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(second.OpenStream(VgaFormat(second)), STATUS_DEVICE_BUSY);
  EXPECT_EQ(RunChild("DISABLED_SeesTheValueAndIsRefusedTheStream", 42), 0u);
  // A value out of range is refused through the pipe as the driver refuses it.
  EXPECT_EQ(second.SetControl(ks::PROPSETID_VIDCAP_VIDEOPROCAMP, 0, 100, ks::KSPROPERTY_FLAGS_MANUAL), STATUS_INVALID_PARAMETER);
  // The stream goes on meanwhile.
  ASSERT_EQ(NextFrame(client, frame), STATUS_SUCCESS);

  ASSERT_EQ(client.CloseStream(), STATUS_SUCCESS);
  EXPECT_EQ(RunChild("DISABLED_StreamsAFrame", 0), 0u);
  ASSERT_EQ(second.OpenStream(VgaFormat(second)), STATUS_SUCCESS);
  ASSERT_EQ(second.SetState(StreamState::Run), STATUS_SUCCESS);
  ASSERT_EQ(NextFrame(second, frame), STATUS_SUCCESS);
  EXPECT_EQ(protocol::FrameChecksum({frame.data, frame.dataUsed}), frame.checksum);
}

TEST_F(DeviceHostTest, AClientDyingMidStreamLeavesTheHostUsable) {
  // The child opens the stream, takes a frame and ends without closing anything.
  EXPECT_EQ(RunChild("DISABLED_DiesMidStream", 0), 3u);
  // The host notices the broken pipe and gives the stream back.
  Status opened = STATUS_DEVICE_BUSY;
  for (int i = 0; i < 40 && opened == STATUS_DEVICE_BUSY; ++i) {
    opened = client.OpenStream(VgaFormat(client));
    if (opened == STATUS_DEVICE_BUSY) Sleep(50);
  }
  ASSERT_EQ(opened, STATUS_SUCCESS);
  ASSERT_EQ(client.SetState(StreamState::Run), STATUS_SUCCESS);
  Frame frame;
  ASSERT_EQ(NextFrame(client, frame), STATUS_SUCCESS);
  EXPECT_EQ(frame.dataUsed, kVgaBytes);
}

// The stream's ring as a faulty or hostile peer might write it: a wild give-back count in the
// client's page ends that stream in the host, a broken host page makes the client count the host
// as lost; in both cases nothing is read outside the stream's memory and the host streams again.
TEST_F(DeviceHostTest, ARingPageThatBreaksTheRulesEndsOnlyItsStream) {
  struct Case {
    const char* what;
    std::u16string_view suffix;  // the page written: the client's, or the host's memory itself
    std::size_t at;
    std::uint64_t value;
    Status seen;  // what the stream's client then sees
  };
  const Case cases[] = {
      {"client gives back more than it was given", ring::kClientPageSuffix, offsetof(ring::ClientPage, given),
       std::uint64_t{1} << 40, STATUS_DEVICE_DATA_ERROR},
      {"host ends with a success", u"", offsetof(ring::HostPage, endStatus), 1, STATUS_DEVICE_NOT_CONNECTED},
  };
  std::uint32_t streams = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceClient reader;
    ASSERT_EQ(reader.Open(host.DevicePath()), STATUS_SUCCESS);
    ASSERT_EQ(reader.OpenStream(VgaFormat(reader)), STATUS_SUCCESS);
    ASSERT_EQ(reader.SetState(StreamState::Run), STATUS_SUCCESS);
    Frame frame;
    ASSERT_EQ(NextFrame(reader, frame), STATUS_SUCCESS);
    // The host names each stream's memory after its camera, its process and the stream's number.
    const std::wstring name = L"Local\\Zentra3Host." + std::to_wstring(kCamera) + L"." +
                              std::to_wstring(host.ProcessId()) + L"." + std::to_wstring(++streams) +
                              std::wstring(c.suffix.begin(), c.suffix.end());
    HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, name.c_str());
    ASSERT_NE(mapping, nullptr);
    auto* page = static_cast<std::uint8_t*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 4096));
    ASSERT_NE(page, nullptr);
    if (c.at == offsetof(ring::HostPage, endStatus)) {
      const std::int32_t value = static_cast<std::int32_t>(c.value);
      std::memcpy(page + c.at, &value, sizeof value);
    } else {
      std::memcpy(page + c.at, &c.value, sizeof c.value);
    }
    // The host reads the client's page at its next completion or poll.
    Sleep(500);
    Status status = STATUS_SUCCESS;
    for (int i = 0; i < 40 && (status == STATUS_SUCCESS || status == STATUS_TIMEOUT); ++i) {
      status = reader.WaitFrame(frame, 500);
    }
    EXPECT_EQ(status, c.seen);
    UnmapViewOfFile(page);
    CloseHandle(mapping);
    reader.Close();
    // The host gives the stream to the next client, whose frames are sound.
    ASSERT_EQ(client.OpenStream(VgaFormat(client)), STATUS_SUCCESS);
    ++streams;
    ASSERT_EQ(client.SetState(StreamState::Run), STATUS_SUCCESS);
    ASSERT_EQ(NextFrame(client, frame), STATUS_SUCCESS);
    EXPECT_EQ(protocol::FrameChecksum({frame.data, frame.dataUsed}), frame.checksum);
    ASSERT_EQ(client.CloseStream(), STATUS_SUCCESS);
  }
}

// Slots go back to the driver as the client gives them, also when it holds the stream's only
// buffer for a while: the host, holding no read, asks to be told of the give-back.
TEST_F(DeviceHostTest, GivenBackSlotsAreReusedAsTheClientReleasesThem) {
  ASSERT_EQ(client.OpenStream(VgaFormat(client), 1), STATUS_SUCCESS);
  ASSERT_EQ(client.SetState(StreamState::Run), STATUS_SUCCESS);
  std::int64_t previous = -1;
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    Frame frame;
    ASSERT_EQ(NextFrame(client, frame), STATUS_SUCCESS);
    EXPECT_EQ(protocol::FrameChecksum({frame.data, frame.dataUsed}), frame.checksum);
    EXPECT_GT(frame.pictureNumber, previous);
    previous = frame.pictureNumber;
    // Held a while, the stream's one buffer leaves the driver without a read until it comes back.
    Sleep(300);
    client.ReleaseFrame();
  }
  HostStatus status;
  ASSERT_EQ(client.QueryHostStatus(status), STATUS_SUCCESS);
  EXPECT_GE(status.framesDelivered, 5u);
}

constexpr wchar_t kCaptureKey[] = L"SYSTEM\\Corvane\\Zentra3\\Capture";

std::optional<DWORD> CaptureDword(const wchar_t* name) {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kCaptureKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

// Points the driver's WorkingFolder at a folder of the test's own for as long as it lives.
class ScopedWorkingFolder {
 public:
  ScopedWorkingFolder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::filesystem::path(temp) / (L"snapshot-" + std::to_wstring(GetCurrentProcessId()));
    std::filesystem::create_directories(folder_ / L"Resource");
    wchar_t old[260] = {};
    DWORD size = sizeof old;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kCaptureKey, L"WorkingFolder", RRF_RT_REG_SZ, nullptr, old, &size) ==
        ERROR_SUCCESS) {
      previous_ = old;
    }
    Set(folder_.wstring());
  }
  ~ScopedWorkingFolder() {
    if (previous_) {
      Set(*previous_);
    } else {
      RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kCaptureKey, L"WorkingFolder");
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::filesystem::path Snapshot() const { return folder_ / L"Resource" / L"Image.DAT"; }

 private:
  static void Set(const std::wstring& text) {
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, kCaptureKey, L"WorkingFolder", REG_SZ, text.c_str(),
                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  std::filesystem::path folder_;
  std::optional<std::wstring> previous_;
};

// The snapshot button of the simulated camera, pressed while a 640 x 480 stream runs: the
// driver's button thread marks the snapshot and the next frame is written as Image.DAT.
TEST_F(DeviceHostTest, ASnapshotPressWritesTheNextFrameAsTheSnapshotFile) {
  ScopedWorkingFolder working;
  ASSERT_EQ(client.OpenStream(VgaFormat(client)), STATUS_SUCCESS);
  ASSERT_EQ(client.SetState(StreamState::Run), STATUS_SUCCESS);
  Frame frame;
  ASSERT_EQ(NextFrame(client, frame), STATUS_SUCCESS);
  client.ReleaseFrame();
  ASSERT_FALSE(std::filesystem::exists(working.Snapshot()));

  ASSERT_EQ(SendHostCommand(CameraFamily::Zentra3, kCamera, HostCommand::PressSnapshot), STATUS_SUCCESS);
  const std::uint64_t expected = 4 + std::uint64_t{kVgaBytes} + 2;
  const ULONGLONG deadline = GetTickCount64() + 10000;
  bool released = false;
  std::error_code error;
  while (GetTickCount64() < deadline &&
         !(CaptureDword(L"SnapShotStatus") == 1u && std::filesystem::file_size(working.Snapshot(), error) == expected)) {
    // Frames keep flowing while the driver waits for its next one.
    if (client.WaitFrame(frame, 200) == STATUS_SUCCESS) client.ReleaseFrame();
    if (!released && CaptureDword(L"SnapShotStatus") == 1u) {
      released = SendHostCommand(CameraFamily::Zentra3, kCamera, HostCommand::ReleaseSnapshot) == STATUS_SUCCESS;
    }
  }
  EXPECT_EQ(CaptureDword(L"SnapShotStatus"), 1u);
  if (!released) SendHostCommand(CameraFamily::Zentra3, kCamera, HostCommand::ReleaseSnapshot);
  // The driver may still be writing the pieces: read once it reached its length and ended.
  std::vector<std::uint8_t> file;
  for (int attempt = 0; attempt < 50; ++attempt) {
    std::ifstream in(working.Snapshot(), std::ios::binary);
    file.assign(std::istreambuf_iterator<char>(in), {});
    if (file.size() == expected && file[expected - 2] == 0xFF && file[expected - 1] == 0xD9) break;
    Sleep(100);
  }
  ASSERT_EQ(file.size(), expected);
  EXPECT_EQ(file[0] | file[1] << 8, 640);
  EXPECT_EQ(file[2] | file[3] << 8, 480);
  EXPECT_EQ(file[expected - 2], 0xFF);
  EXPECT_EQ(file[expected - 1], 0xD9);
  // The scene's warm light, as in the frames: blue first in a pixel, red above it.
  std::int64_t redMinusBlue = 0;
  for (std::size_t at = 4; at + 2 < expected - 2; at += 3) redMinusBlue += file[at + 2] - file[at];
  EXPECT_GT(redMinusBlue, 0);

  ASSERT_EQ(client.SetState(StreamState::Stop), STATUS_SUCCESS);
  EXPECT_EQ(client.CloseStream(), STATUS_SUCCESS);
  // The stream's close takes the snapshot mark back.
  EXPECT_EQ(CaptureDword(L"SnapShotStatus"), 0u);
}

TEST_F(DeviceHostTest, UnplugEndsDeliveryAtOnceAndARePlugStreamsAgain) {
  ASSERT_EQ(client.OpenStream(VgaFormat(client)), STATUS_SUCCESS);
  ASSERT_EQ(client.SetState(StreamState::Run), STATUS_SUCCESS);
  Frame frame;
  ASSERT_EQ(NextFrame(client, frame), STATUS_SUCCESS);

  // A frame wait in progress ends when the camera goes, well within its own time-out.
  std::atomic<Status> waited{STATUS_PENDING};
  std::atomic<ULONGLONG> ended{0};
  std::thread waiter([&] {
    Frame f;
    Status s = STATUS_SUCCESS;
    while (s == STATUS_SUCCESS || s == STATUS_TIMEOUT) s = client.WaitFrame(f, 20000);
    ended = GetTickCount64();
    waited = s;
  });
  Sleep(200);
  const ULONGLONG unplugged = GetTickCount64();
  ASSERT_EQ(SendHostCommand(CameraFamily::Zentra3, kCamera, HostCommand::Unplug), STATUS_SUCCESS);
  waiter.join();
  EXPECT_EQ(waited.load(), STATUS_DEVICE_NOT_CONNECTED);
  EXPECT_LT(ended - unplugged, 2000u);
  EXPECT_TRUE(client.DeviceLost());
  EXPECT_EQ(client.Ping(), STATUS_DEVICE_NOT_CONNECTED);
  std::int32_t value = 0;
  std::uint32_t flags = 0, capabilities = 0;
  EXPECT_EQ(client.GetControl(ks::PROPSETID_VIDCAP_VIDEOPROCAMP, 0, value, flags, capabilities), STATUS_DEVICE_NOT_CONNECTED);
  DeviceClient late;
  EXPECT_EQ(late.Open(host.DevicePath()), STATUS_DEVICE_NOT_CONNECTED);

  // Plugged again, the camera is a new device: the old client stays lost, a new one streams.
  ASSERT_EQ(SendHostCommand(CameraFamily::Zentra3, kCamera, HostCommand::Plug), STATUS_SUCCESS);
  EXPECT_EQ(client.Ping(), STATUS_DEVICE_NOT_CONNECTED);
  client.Close();
  ASSERT_EQ(client.Open(host.DevicePath()), STATUS_SUCCESS);
  ASSERT_EQ(client.OpenStream(VgaFormat(client)), STATUS_SUCCESS);
  ASSERT_EQ(client.SetState(StreamState::Run), STATUS_SUCCESS);
  ASSERT_EQ(NextFrame(client, frame), STATUS_SUCCESS);
  EXPECT_EQ(protocol::FrameChecksum({frame.data, frame.dataUsed}), frame.checksum);
}

TEST_F(DeviceHostTest, ALostHostIsNoticedInBoundedTime) {
  ASSERT_EQ(client.OpenStream(VgaFormat(client)), STATUS_SUCCESS);
  ASSERT_EQ(client.SetState(StreamState::Run), STATUS_SUCCESS);
  Frame frame;
  ASSERT_EQ(NextFrame(client, frame), STATUS_SUCCESS);
  host.Kill();
  const ULONGLONG start = GetTickCount64();
  Status status = STATUS_SUCCESS;
  while (status == STATUS_SUCCESS || status == STATUS_TIMEOUT) status = client.WaitFrame(frame, 20000);
  EXPECT_EQ(status, STATUS_DEVICE_NOT_CONNECTED);
  EXPECT_LT(GetTickCount64() - start, 4000u);
  EXPECT_TRUE(client.DeviceLost());
  EXPECT_EQ(client.Ping(), STATUS_DEVICE_NOT_CONNECTED);
}

// ---- What a plug shows the system ----

struct VideoInputDevice {
  std::wstring friendlyName, devicePath, displayName;
  CLSID clsid{};
};

std::vector<VideoInputDevice> VideoInputDevices() {
  std::vector<VideoInputDevice> devices;
  ICreateDevEnum* enumerator = nullptr;
  if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                              reinterpret_cast<void**>(&enumerator)))) {
    return devices;
  }
  IEnumMoniker* monikers = nullptr;
  if (enumerator->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &monikers, 0) == S_OK) {
    IMoniker* moniker = nullptr;
    while (monikers->Next(1, &moniker, nullptr) == S_OK) {
      VideoInputDevice device;
      IPropertyBag* bag = nullptr;
      if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag)))) {
        const auto read = [&](const wchar_t* name, std::wstring& out) {
          VARIANT v;
          VariantInit(&v);
          if (SUCCEEDED(bag->Read(name, &v, nullptr)) && v.vt == VT_BSTR) out = v.bstrVal;
          VariantClear(&v);
        };
        std::wstring clsid;
        read(L"FriendlyName", device.friendlyName);
        read(L"DevicePath", device.devicePath);
        read(L"CLSID", clsid);
        CLSIDFromString(clsid.c_str(), &device.clsid);
        bag->Release();
      }
      LPOLESTR name = nullptr;
      if (SUCCEEDED(moniker->GetDisplayName(nullptr, nullptr, &name))) {
        device.displayName = name;
        CoTaskMemFree(name);
      }
      devices.push_back(device);
      moniker->Release();
    }
    monikers->Release();
  }
  enumerator->Release();
  return devices;
}

const VideoInputDevice* FindByPath(const std::vector<VideoInputDevice>& devices, const std::wstring& path) {
  for (const auto& device : devices) {
    if (device.devicePath == path) return &device;
  }
  return nullptr;
}

// A top-level window that notes the device-change records it is sent.
struct Notification {
  WPARAM event;
  DWORD deviceType;
  GUID classGuid;
  std::wstring name;
};
std::vector<Notification> g_notifications;

LRESULT CALLBACK NotedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DEVICECHANGE && lParam) {
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
    Notification n{wParam, header->dbch_devicetype, {}, {}};
    if (header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE) {
      const auto* record = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(lParam);
      n.classGuid = record->dbcc_classguid;
      n.name = record->dbcc_name;
    }
    g_notifications.push_back(n);
    return TRUE;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Sends a host command from another thread while this one takes the broadcasts it causes.
void CommandWhilePumping(HostCommand command) {
  std::atomic<bool> done{false};
  std::thread sender([&] {
    EXPECT_EQ(SendHostCommand(CameraFamily::Zentra3, kCamera, command), STATUS_SUCCESS);
    done = true;
  });
  while (!done) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  sender.join();
}

class DeviceAnnouncementTest : public DeviceHostTest {
 protected:
  void SetUp() override {
    DeviceHostTest::SetUp();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    WNDCLASSW wc{};
    wc.lpfnWndProc = NotedProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"DeviceHostTestListener";
    RegisterClassW(&wc);
    listener = CreateWindowExW(0, wc.lpszClassName, L"listener", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                               wc.hInstance, nullptr);
    g_notifications.clear();
  }
  void TearDown() override {
    DestroyWindow(listener);
    CoUninitialize();
  }
  HWND listener = nullptr;
};

TEST_F(DeviceAnnouncementTest, APluggedCameraIsAVideoInputDeviceAndItsComingAndGoingAreBroadcast) {
  const std::vector<VideoInputDevice> devices = VideoInputDevices();
  const VideoInputDevice* device = FindByPath(devices, host.DevicePath());
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->friendlyName, FamilyInfo(CameraFamily::Zentra3).friendlyName);
  EXPECT_TRUE(IsEqualGUID(device->clsid, FamilyInfo(CameraFamily::Zentra3).filterClsid));
  const std::wstring displayName = device->displayName;
  EXPECT_NE(displayName.find(DeviceInstanceName(CameraFamily::Zentra3, kCamera)), std::wstring::npos);

  CommandWhilePumping(HostCommand::Unplug);
  EXPECT_EQ(FindByPath(VideoInputDevices(), host.DevicePath()), nullptr);
  CommandWhilePumping(HostCommand::Plug);
  EXPECT_NE(FindByPath(VideoInputDevices(), host.DevicePath()), nullptr);

  // The broadcasts reach every window of the session, so hosts of other test programs may add theirs.
  std::vector<Notification> ours;
  for (const Notification& n : g_notifications) {
    if (n.name == displayName) ours.push_back(n);
  }
  ASSERT_EQ(ours.size(), 2u);
  const WPARAM events[] = {DBT_DEVICEREMOVECOMPLETE, DBT_DEVICEARRIVAL};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ours[i].event, events[i]);
    EXPECT_EQ(ours[i].deviceType, static_cast<DWORD>(DBT_DEVTYP_DEVICEINTERFACE));
    EXPECT_TRUE(IsEqualGUID(ours[i].classGuid, kCaptureInterfaceClass));
  }
}

TEST_F(DeviceHostTest, ANewHostClearsTheDevicesOfDeadHosts) {
  // No window of this thread waits for the hosts' broadcasts here.
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  {
    RunningHost dying(HostOptions{kCamera + 1});
    ASSERT_TRUE(dying.Started());
    const std::wstring path = dying.DevicePath();
    ASSERT_NE(FindByPath(VideoInputDevices(), path), nullptr);
    dying.Kill();
    // Killed, it could not unregister its camera.
    EXPECT_NE(FindByPath(VideoInputDevices(), path), nullptr);
    RunningHost next(HostOptions{kCamera + 2});
    ASSERT_TRUE(next.Started());
    EXPECT_EQ(FindByPath(VideoInputDevices(), path), nullptr);
    // The living host's camera stays.
    EXPECT_NE(FindByPath(VideoInputDevices(), host.DevicePath()), nullptr);
  }
  CoUninitialize();
}

// The ten stored controls, each with where a client sets and reads it and a value other than
// the installed one.
struct SavedControl {
  const char* name;
  const ks::Guid* set;
  std::uint32_t id;
  std::int32_t value;
};
const SavedControl kSavedControls[] = {
    {"contrast", &ks::PROPSETID_VIDCAP_VIDEOPROCAMP, 1, 21},
    {"brightness", &ks::PROPSETID_VIDCAP_VIDEOPROCAMP, 0, 57},
    {"gamma", &ks::PROPSETID_VIDCAP_VIDEOPROCAMP, 5, 17},
    {"hue", &ks::PROPSETID_VIDCAP_VIDEOPROCAMP, 2, 61},
    {"saturation", &ks::PROPSETID_VIDCAP_VIDEOPROCAMP, 3, 44},
    {"sharpness", &ks::PROPSETID_VIDCAP_VIDEOPROCAMP, 4, 9},
    {"exposure", &ks::PROPSETID_VIDCAP_CAMERACONTROL, 4, 35},
    {"white balance", &ks::PROPSETID_VIDCAP_VIDEOPROCAMP, 7, 4500},
    {"image quality", &ks::PROPSETID_VIDCAP_CAMERACONTROL, 1294, 6},
    {"zoom", &ks::PROPSETID_VIDCAP_CAMERACONTROL, 3, 40},
};

std::vector<std::int32_t> SavedControlValues(DeviceClient& client) {
  std::vector<std::int32_t> values;
  for (const SavedControl& c : kSavedControls) {
    std::int32_t value = -1;
    std::uint32_t flags = 0, capabilities = 0;
    EXPECT_EQ(client.GetControl(*c.set, c.id, value, flags, capabilities), STATUS_SUCCESS) << c.name;
    values.push_back(value);
  }
  return values;
}

// A capture start (which applies the stored controls once) with one frame, on a host's camera.
void StartCapture(DeviceClient& client) {
  ASSERT_EQ(client.OpenStream(VgaFormat(client)), STATUS_SUCCESS);
  ASSERT_EQ(client.SetState(StreamState::Run), STATUS_SUCCESS);
  Frame frame;
  ASSERT_EQ(NextFrame(client, frame), STATUS_SUCCESS);
  client.ReleaseFrame();
}

// The capture stop saves the controls into the stored settings of its host.
void StopCapture(DeviceClient& client) {
  EXPECT_EQ(client.SetState(StreamState::Stop), STATUS_SUCCESS);
  EXPECT_EQ(client.CloseStream(), STATUS_SUCCESS);
}

std::optional<DWORD> StoredDword(const std::wstring& key, const wchar_t* name) {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

// Removes a host settings key the test names itself, before and after.
class NamedHostSettings {
 public:
  NamedHostSettings()
      : key_(std::wstring(testsupport::kHostSettingsRoot) + L"\\saved." + std::to_wstring(GetCurrentProcessId())) {
    Remove();
  }
  ~NamedHostSettings() { Remove(); }
  const std::wstring& Key() const { return key_; }

 private:
  void Remove() const {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, key_.c_str());
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, key_.c_str());
  }
  std::wstring key_;
};

// What a camera saves at capture stop, a new start of the same host settings finds again, and
// no other host sees: neither one running beside it nor one started from the family's settings.
TEST_F(DeviceHostTest, SavedControlsComeBackToTheirOwnHostOnly) {
  StartCapture(client);
  const std::vector<std::int32_t> installed = SavedControlValues(client);
  StopCapture(client);

  NamedHostSettings settings;
  HostOptions options{kCamera + 1};
  options.settingsKey = settings.Key();
  std::vector<std::int32_t> chosen;
  for (const SavedControl& c : kSavedControls) chosen.push_back(c.value);
  ASSERT_NE(installed, chosen);
  {
    RunningHost saving(options);
    ASSERT_TRUE(saving.Started());
    DeviceClient own;
    ASSERT_EQ(own.Open(saving.DevicePath()), STATUS_SUCCESS);
    StartCapture(own);
    for (const SavedControl& c : kSavedControls) {
      EXPECT_EQ(own.SetControl(*c.set, c.id, c.value, ks::KSPROPERTY_FLAGS_MANUAL), STATUS_SUCCESS) << c.name;
    }
    EXPECT_EQ(SavedControlValues(own), chosen);
    StopCapture(own);
    // The status values are written always, the controls once the stored ones were applied.
    EXPECT_EQ(StoredDword(settings.Key() + L"\\CurrentSetting", L"ApplyRegistryValues"), 1u);
    EXPECT_EQ(StoredDword(settings.Key() + L"\\CurrentSetting", L"Gamma"), 17u);
    EXPECT_TRUE(StoredDword(settings.Key() + L"\\CurrentSetting", L"LedLightStatus"));
    ASSERT_TRUE(saving.Stop());
  }
  // The host beside it kept its own controls, and its settings never held the others'.
  EXPECT_EQ(SavedControlValues(client), installed);
  RunningHost again(options);
  ASSERT_TRUE(again.Started());
  RunningHost fresh(HostOptions{kCamera + 2});
  ASSERT_TRUE(fresh.Started());
  DeviceClient restarted, other;
  ASSERT_EQ(restarted.Open(again.DevicePath()), STATUS_SUCCESS);
  ASSERT_EQ(other.Open(fresh.DevicePath()), STATUS_SUCCESS);
  StartCapture(restarted);
  StartCapture(other);
  EXPECT_EQ(SavedControlValues(restarted), chosen);
  EXPECT_EQ(SavedControlValues(other), installed);
  StopCapture(restarted);
  StopCapture(other);
}

// ---- What plug and play sees of a Zentra5 camera ----

// The device paths of the present capture interfaces, as SetupAPI lists them.
std::vector<std::wstring> PresentCaptureInterfaces() {
  std::vector<std::wstring> paths;
  HDEVINFO set = SetupDiGetClassDevsW(&kCaptureInterfaceClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return paths;
  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = sizeof data;
  for (DWORD i = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &kCaptureInterfaceClass, i, &data); ++i) {
    alignas(8) std::uint8_t storage[1024];
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage);
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (SetupDiGetDeviceInterfaceDetailW(set, &data, detail, sizeof storage, nullptr, nullptr)) {
      paths.emplace_back(detail->DevicePath);
    }
  }
  SetupDiDestroyDeviceInfoList(set);
  return paths;
}

bool Present(const std::wstring& path) {
  const std::vector<std::wstring> paths = PresentCaptureInterfaces();
  return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// Whether the path leads to the host's pipe: it opens for reading and writing, as a program
// probing the camera opens it, or finds every instance of the pipe taken for the moment.
bool PathOpens(const std::wstring& path) {
  HANDLE device = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (device == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_PIPE_BUSY;
  CloseHandle(device);
  return true;
}

std::optional<std::wstring> InstanceText(const std::wstring& key, const wchar_t* name) {
  wchar_t text[128] = {};
  DWORD size = sizeof text - sizeof(wchar_t);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::wstring(text);
}

bool KeyExists(const std::wstring& key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

// A Zentra5 camera held by the class driver shows its device (Service "usbvideo") and an
// interface that opens, but the family's driver does not serve it; bound to the family's driver
// it comes back as the family's; unplugged, the interface and the Control subkey go and the
// instance stays.
TEST(DevicePnpTest, AZentra5CameraIsAPnpDeviceWhoseCaptureInterfaceOpens) {
  HostOptions options{kCamera + 3};
  options.family = CameraFamily::Zentra5;
  options.product = 0x0501;
  options.classDriver = true;
  RunningHost host(options);
  ASSERT_TRUE(host.Started());
  const std::wstring instanceKey =
      L"SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_2E1A&PID_0501&MI_00\\Zentra5." + std::to_wstring(kCamera + 3);
  const std::wstring path = L"\\\\?\\usb#vid_2e1a&pid_0501&mi_00#zentra5." + std::to_wstring(kCamera + 3) +
                            L"#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";

  struct Expected {
    const char* what;
    bool plugged;
    const wchar_t* service;
    Status clientOpen;
  };
  const Expected steps[] = {
      {"under the class driver", true, L"usbvideo", STATUS_DEVICE_NOT_CONNECTED},
      {"bound to the family's driver", true, L"Zentra5", STATUS_SUCCESS},
      {"unplugged", false, L"Zentra5", STATUS_DEVICE_NOT_CONNECTED},
      {"plugged again", true, L"Zentra5", STATUS_SUCCESS},
  };
  const HostCommand commands[] = {HostCommand::BindFamilyDriver, HostCommand::Unplug, HostCommand::Plug};
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Expected& step = steps[i];
    SCOPED_TRACE(step.what);
    if (i > 0) {
      ASSERT_EQ(SendHostCommand(CameraFamily::Zentra5, kCamera + 3, commands[i - 1]), STATUS_SUCCESS);
    }
    EXPECT_EQ(Present(path), step.plugged);
    EXPECT_EQ(PathOpens(path), step.plugged);
    EXPECT_EQ(KeyExists(instanceKey + L"\\Control"), step.plugged);
    EXPECT_EQ(InstanceText(instanceKey, L"Service").value_or(L"-"), step.service);
    DWORD configFlags = 1, size = sizeof configFlags;
    EXPECT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, instanceKey.c_str(), L"ConfigFlags", RRF_RT_REG_DWORD, nullptr,
                           &configFlags, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(configFlags, 0u);
    DeviceClient client;
    EXPECT_EQ(client.Open(host.DevicePath(), 2000), step.clientOpen);
  }
  // The family's driver reported the camera ready once it served it.
  DWORD ready = 0, size = sizeof ready;
  EXPECT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\Corvane\\Zentra5\\Capture", L"DeviceReady", RRF_RT_REG_DWORD,
                         nullptr, &ready, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(ready, 1u);
  ASSERT_TRUE(host.Stop());
  EXPECT_FALSE(Present(path));
  EXPECT_FALSE(PathOpens(path));
  EXPECT_TRUE(KeyExists(instanceKey)) << "the system keeps a device it has seen";
}

// ---- Run in a child process by the tests above ----

TEST(DeviceHostChild, DISABLED_SeesTheValueAndIsRefusedTheStream) {
  DeviceClient client;
  ASSERT_EQ(client.Open(DevicePath({CameraFamily::Zentra3, 0x0301, kCamera})), STATUS_SUCCESS);
  std::int32_t value = 0;
  std::uint32_t flags = 0, capabilities = 0;
  ASSERT_EQ(client.GetControl(ks::PROPSETID_VIDCAP_VIDEOPROCAMP, 0, value, flags, capabilities), STATUS_SUCCESS);
  EXPECT_EQ(value, ChildValue());
  EXPECT_EQ(client.OpenStream(VgaFormat(client)), STATUS_DEVICE_BUSY);
  if (::testing::Test::HasFailure()) ExitProcess(1);
}

TEST(DeviceHostChild, DISABLED_StreamsAFrame) {
  DeviceClient client;
  ASSERT_EQ(client.Open(DevicePath({CameraFamily::Zentra3, 0x0301, kCamera})), STATUS_SUCCESS);
  ASSERT_EQ(client.OpenStream(VgaFormat(client)), STATUS_SUCCESS);
  ASSERT_EQ(client.SetState(StreamState::Run), STATUS_SUCCESS);
  Frame frame;
  ASSERT_EQ(NextFrame(client, frame), STATUS_SUCCESS);
  EXPECT_EQ(protocol::FrameChecksum({frame.data, frame.dataUsed}), frame.checksum);
  if (::testing::Test::HasFailure()) ExitProcess(1);
}

TEST(DeviceHostChild, DISABLED_DiesMidStream) {
  DeviceClient client;
  ASSERT_EQ(client.Open(DevicePath({CameraFamily::Zentra3, 0x0301, kCamera})), STATUS_SUCCESS);
  ASSERT_EQ(client.OpenStream(VgaFormat(client)), STATUS_SUCCESS);
  ASSERT_EQ(client.SetState(StreamState::Run), STATUS_SUCCESS);
  Frame frame;
  ASSERT_EQ(NextFrame(client, frame), STATUS_SUCCESS);
  TerminateProcess(GetCurrentProcess(), 3);
}

}  // namespace
}  // namespace devicehost
