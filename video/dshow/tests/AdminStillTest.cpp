// Stills of the live graph: from the "Image Grabber" of devices that need it (DV camcorders,
// cameras whose settings always want it), from the mixing renderer's current image for USB
// cameras, and none while recording or without a graph.
#include <windows.h>
#include <dshow.h>
#include <gtest/gtest.h>
#include <uuids.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "video/dshow/PinSearch.h"
#include "video/dshow/PreviewController.h"
#include "video/dshow/StillFile.h"
#include "video/dshow/tests/AdminTest.h"
#include "video/dshow/tests/support/TestCaptureBuilder.h"
#include "video/dshow/tests/support/TestStillSources.h"

using namespace dshowtest;
using Microsoft::WRL::ComPtr;
using testfilters::ClassOverride;
using testfilters::DeviceRegistration;
using testfilters::TestBasicVideo;
using testfilters::TestFilter;
using testfilters::TestGrabber;

namespace {

// Takes stills with Snapshot and compares the BMP file with what a test source supplied. The
// fixture replaces the grabber and, where a test asks for it, the mixing renderer with filters
// holding known pixel patterns; the derived fixtures add a USB camera or a DV camcorder.
// Replacements must be registered before ChooseDevice, which builds the graph. The two sources
// differ in size and depth, 320 x 240 at 16 bits and 64 x 48 at 32, so the file shows which one
// was used.
class AdminStillTest : public AdminTest {
 protected:
  void SetUp() override {
    AdminTest::SetUp();
    ::GetTempPathW(MAX_PATH, m_folder);
    // GetTempPathW ends the folder with a backslash, so the name is appended as is. The file is
    // deleted before and after each test because a leftover would make FileExists true.
    m_path = std::wstring(m_folder) + L"graphletcore still.bmp";
    ::DeleteFileW(m_path.c_str());
  }
  void TearDown() override {
    ::DeleteFileW(m_path.c_str());
    AdminTest::TearDown();
  }

  // The grabber: passes any format through to an output offering RGB24 at 640 x 480.
  static TestFilter* MakeGrabber() {
    TestFilter* filter = new TestFilter(CLSID_ImageGrabber);
    filter->AddPin(L"Input", PINDIR_INPUT);
    filter->AddPin(L"Output", PINDIR_OUTPUT)->offered = {testfilters::VideoType(MEDIASUBTYPE_RGB24, 640, 480, 24)};
    TestGrabber& grabber = filter->AddPart<TestGrabber>(IID_IImageGrabber);
    // This format differs from the 640 x 480 RGB24 of the output pin: a still has to follow what
    // the grabber reports. Layout 1 goes with the masks F800, 07E0 and 001F that a test expects.
    grabber.format = BitmapHeader(320, 240, 16);
    grabber.frame = BytePattern(grabber.format.biSizeImage, 5);
    grabber.hasLayout = true;
    grabber.layout = 1;
    return filter;
  }
  // A mixing renderer whose current image is a 32-bit frame.
  static TestFilter* MakeRenderer() {
    TestFilter* filter = new TestFilter(CLSID_VideoMixingRenderer9);
    filter->AddPin(L"VMR Input0", PINDIR_INPUT);
    TestBasicVideo& video = filter->AddPart<TestBasicVideo>(IID_IBasicVideo);
    const BITMAPINFOHEADER header = BitmapHeader(64, 48, 32);
    // The image is a packed DIB: the 40-byte header, then 64 * 48 * 4 = 12288 bytes of pixels,
    // 12328 in all.
    video.image.resize(sizeof(header) + header.biSizeImage);
    std::memcpy(video.image.data(), &header, sizeof(header));
    const std::vector<BYTE> pixels = BytePattern(header.biSizeImage, 9);
    std::memcpy(video.image.data() + sizeof(header), pixels.data(), pixels.size());
    return filter;
  }
  static TestGrabber& GrabberOf(ClassOverride& grabber) {
    TestGrabber* part = nullptr;
    // The interface pointer is taken for the TestGrabber itself, so the part must hand out its own
    // address. The reference is released at once: the result is valid only while the grabber
    // filter lives, and a graph must already have made one.
    grabber.Last()->QueryInterface(IID_IImageGrabber, reinterpret_cast<void**>(&part));
    part->Release();
    return *part;
  }
  bool FileExists() const { return ::GetFileAttributesW(m_path.c_str()) != INVALID_FILE_ATTRIBUTES; }

  wchar_t m_folder[MAX_PATH] = {};
  std::wstring m_path;
  // Held by pointer so that a test can take this grabber away and register another for the class.
  std::unique_ptr<ClassOverride> m_grabber = std::make_unique<ClassOverride>(CLSID_ImageGrabber, MakeGrabber);
};

class UsbCameraStillTest : public AdminStillTest {
 protected:
  // A fixture member is built before SetUp and destroyed after TearDown, so the camera is
  // registered for the whole test.
  DeviceRegistration m_camera{CLSID_VideoInputDeviceCategory, CLSID_TestCameraA, L"Still Cam", L"graphletcore still 1",
                              [] { return MakeUsbCamera(CLSID_TestCameraA); }};
};

TEST_F(UsbCameraStillTest, CameraThatAlwaysWantsTheGrabberStillsItsFrameWithTheMasksOf565) {
  auto admin = NewAdmin();
  // Has to be set before ChooseDevice, which builds the graph by it.
  admin->GetCaptureSettings().m_bGrabberAlways = TRUE;
  QueueChoice(0);
  ASSERT_TRUE(admin->ChooseDevice(FALSE));
  // Capture pin -> Smart Tee; its preview -> grabber -> classic renderer.
  IGraphBuilder* graph = admin->GetCurrentGraph()->GetGraph();
  const ComPtr<IBaseFilter> renderer = FilterNamed(graph, L"Video Renderer");
  ASSERT_TRUE(renderer);
  EXPECT_EQ(ClassOf(renderer.Get()), CLSID_VideoRenderer);
  ComPtr<IPin> peer;
  ASSERT_EQ(FindPin(renderer.Get(), PINDIR_INPUT, L"Input")->ConnectedTo(&peer), S_OK);
  EXPECT_TRUE(IsSameObject(peer.Get(), static_cast<IPin*>(m_grabber->Last()->Pin(1))));
  EXPECT_TRUE(AllPinsConnected(m_grabber->Last()));
  TestGrabber& grabber = GrabberOf(*m_grabber);
  // The mode is set once, to 0 for a USB camera; the camcorder's grabber gets 1.
  EXPECT_EQ(grabber.modes, std::vector<int>{0});

  ASSERT_TRUE(admin->Snapshot(m_path.c_str()));
  EXPECT_EQ(grabber.copyFlags, std::vector<int>{1});
  const std::vector<BYTE> file = ReadWholeFile(m_path);
  // 66 is the 14-byte file header, the 40-byte info header and three 4-byte masks; with 320 * 240
  // * 2 = 153600 bytes of pixels the file has 153666.
  ASSERT_EQ(file.size(), 66u + 320 * 240 * 2);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(DwordAt(file, 2), file.size());
  EXPECT_EQ(DwordAt(file, 10), 66u);
  EXPECT_EQ(DwordAt(file, 14 + 4), 320u);   // biWidth
  EXPECT_EQ(DwordAt(file, 14 + 8), 240u);   // biHeight
  // The masks follow the info header at 14 + 40 = 54 in the order red, green, blue, with 5, 6 and
  // 5 bits.
  EXPECT_EQ(DwordAt(file, 54), 0xF800u);
  EXPECT_EQ(DwordAt(file, 58), 0x07E0u);
  EXPECT_EQ(DwordAt(file, 62), 0x001Fu);
  EXPECT_EQ(std::vector<BYTE>(file.begin() + 66, file.end()), grabber.frame);
}

// Each pass spoils one step and expects FALSE and no file, not even a partly written one.
TEST_F(UsbCameraStillTest, GrabberStillIsTrueOnlyWhenItsFileWasWritten) {
  struct Case {
    const char* name;
    void (*spoil)(TestGrabber&);
    bool useMissingFolder;
  } cases[] = {
      {"size refused", [](TestGrabber& g) { g.sizeResult = E_FAIL; }, false},
      {"copy refused", [](TestGrabber& g) { g.copyResult = E_FAIL; }, false},
      {"palettised frame", [](TestGrabber& g) { g.format = BitmapHeader(320, 240, 8); g.hasLayout = false; }, false},
      {"no frame yet", [](TestGrabber& g) { g.frame.clear(); }, false},
      {"file cannot be made", [](TestGrabber&) {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto admin = NewAdmin();
    admin->GetCaptureSettings().m_bGrabberAlways = TRUE;
    // On the first pass no choice is queued and nothing is remembered, so ChooseDevice(FALSE)
    // fails; the right side then sets position 0 and starts without asking. On later passes the
    // cancelled chooser keeps that 0 and the left side succeeds.
    ASSERT_TRUE(admin->ChooseDevice(FALSE) || (SetChooserPosition(0), admin->ChooseDevice(TRUE)));
    // Each pass builds its own graph with a new grabber, so an earlier spoil does not carry over.
    c.spoil(GrabberOf(*m_grabber));
    const std::wstring path = c.useMissingFolder ? std::wstring(m_folder) + L"graphletcore none\\still.bmp" : m_path;
    EXPECT_FALSE(admin->Snapshot(path.c_str()));
    EXPECT_EQ(::GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  }
}

TEST_F(UsbCameraStillTest, WantedGrabberThatCannotBeMadeLeavesNoGraph) {
  // The working grabber is unregistered first, which leaves the class with the failing factory
  // alone.
  m_grabber.reset();
  ClassOverride noGrabber(CLSID_ImageGrabber, [] { return static_cast<TestFilter*>(nullptr); });
  auto admin = NewAdmin();
  admin->GetCaptureSettings().m_bGrabberAlways = TRUE;
  QueueChoice(0);
  EXPECT_FALSE(admin->ChooseDevice(FALSE));
  ASSERT_NE(admin->GetController(), nullptr);
  EXPECT_FALSE(admin->GetController()->IsRunning());
  EXPECT_EQ(admin->GetCurrentGraph(), nullptr);
  EXPECT_FALSE(admin->Snapshot(m_path.c_str()));
  EXPECT_FALSE(FileExists());
}

TEST_F(UsbCameraStillTest, UsbCameraStillsTheMixingRenderersImage) {
  ClassOverride renderer(CLSID_VideoMixingRenderer9, MakeRenderer);
  auto admin = NewAdmin();
  QueueChoice(0);
  ASSERT_TRUE(admin->ChooseDevice(FALSE));
  EXPECT_EQ(FilterNamed(admin->GetCurrentGraph()->GetGraph(), L"Image Grabber"), nullptr);
  ASSERT_TRUE(admin->Snapshot(m_path.c_str()));
  TestBasicVideo* video = nullptr;
  renderer.Last()->QueryInterface(IID_IBasicVideo, reinterpret_cast<void**>(&video));
  ASSERT_NE(video, nullptr);
  video->Release();
  // GetCurrentImage without a buffer gives the size; a still asks for it once.
  EXPECT_EQ(video->sizeQueries, 1);
  const std::vector<BYTE> file = ReadWholeFile(m_path);
  // The image already is a packed DIB, so the file is a 14-byte file header and its bytes: 14 +
  // 12328 = 12342. No masks follow the info header here, so the pixels start at 54, not 66.
  ASSERT_EQ(file.size(), video->image.size() + 14);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(DwordAt(file, 2), file.size());
  EXPECT_EQ(DwordAt(file, 6), 0u);
  EXPECT_EQ(DwordAt(file, 10), 54u);
  EXPECT_EQ(std::vector<BYTE>(file.begin() + 14, file.end()), video->image);

  // No current image: no still, no file.
  ::DeleteFileW(m_path.c_str());
  video->image.clear();
  EXPECT_FALSE(admin->Snapshot(m_path.c_str()));
  EXPECT_FALSE(FileExists());
}

TEST_F(UsbCameraStillTest, StillWhileRecordingFailsAndWritesNothing) {
  testfilters::TestCaptureBuilderOverride builder;
  ASSERT_TRUE(builder.Registered());
  ClassOverride renderer(CLSID_VideoMixingRenderer9, MakeRenderer);
  auto admin = NewAdmin();
  QueueChoice(0);
  ASSERT_TRUE(admin->ChooseDevice(FALSE));
  ASSERT_TRUE(admin->StartRecording(L"C:\\still while recording.avi"));
  EXPECT_FALSE(admin->Snapshot(m_path.c_str()));
  EXPECT_FALSE(FileExists());
  // The same administrator gives a still once live video is back, so it was the recording that
  // prevented it.
  ASSERT_TRUE(admin->StopRecording());
  EXPECT_TRUE(admin->Snapshot(m_path.c_str()));
  admin.reset();
}

// A DV stream is split and decoded before it can be shown, so both of those filters are replaced
// along with the camcorder.
class CamcorderStillTest : public AdminStillTest {
 protected:
  DeviceRegistration m_camcorder{CLSID_VideoInputDeviceCategory, CLSID_TestCamcorder, L"Still Camcorder",
                                 L"graphletcore still dv", MakeCamcorder};
  ClassOverride m_splitter{CLSID_DVSplitter, MakeSplitter};
  ClassOverride m_decoder{CLSID_DVVideoCodec, MakeDecoder};
};

TEST_F(CamcorderStillTest, DecodedDVGoesThroughTheGrabberInDVMode) {
  auto admin = NewAdmin();
  QueueChoice(0);
  ASSERT_TRUE(admin->ChooseDevice(FALSE));
  EXPECT_EQ(admin->GetCaptureSettings().GetDeviceType(), DEVICE_TYPE_DV);
  TestGrabber& grabber = GrabberOf(*m_grabber);
  EXPECT_EQ(grabber.modes, std::vector<int>{1});
  // Decoder -> grabber -> classic renderer.
  ComPtr<IPin> peer;
  // Pin 0 is the grabber's input, and its peer must be pin 1 of the decoder.
  ASSERT_EQ(static_cast<IPin*>(m_grabber->Last()->Pin(0))->ConnectedTo(&peer), S_OK);
  EXPECT_TRUE(IsSameObject(peer.Get(), static_cast<IPin*>(m_decoder.Last()->Pin(1))));
  const ComPtr<IBaseFilter> renderer = FilterNamed(admin->GetCurrentGraph()->GetGraph(), L"Video Renderer");
  EXPECT_EQ(ClassOf(renderer.Get()), CLSID_VideoRenderer);
  ASSERT_TRUE(admin->Snapshot(m_path.c_str()));
  EXPECT_EQ(ReadWholeFile(m_path).size(), 66u + grabber.frame.size());
}

}  // namespace
