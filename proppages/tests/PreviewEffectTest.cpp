// What the effects page chooses shows in the live preview of a device host's simulated Zentra3,
// as the driver's picture road makes it: "Filter (Negative)" turns the brightness over and keeps
// the colours (the luminance is inverted, the chroma left as it was), and Frame3 draws its opaque
// pixels over the picture, its first row at the bottom. The preview is read by a sample grabber
// behind the capture graph's Smart Tee and compared with the scene before the choice.
#include <windows.h>
#include <dshow.h>
#include <qedit.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/devicehost/client/CameraFamilies.h"
#include "proppages/PageClasses.h"
#include "proppages/resource.h"
#include "proppages/tests/HostCamera.h"
#include "proppages/tests/PageTestSupport.h"
#include "testsupport/DialogDriver.h"
#include "testsupport/GrabberCallback.h"
#include "testsupport/HostFixture.h"

// The system's sample grabber and null renderer (their class ids are in the DirectShow library
// but not in its headers).
EXTERN_C const CLSID CLSID_SampleGrabber;
EXTERN_C const CLSID CLSID_NullRenderer;

namespace {

constexpr std::uint32_t kPreviewCamera = 74;
constexpr int kPreviewWidth = 640, kPreviewHeight = 480;
constexpr int kNoEffectButton = IDC_EFFECT_FIRST, kNegativeButton = IDC_EFFECT_FIRST + 1;
constexpr int kNoFrameButton = IDC_FRAME_FIRST, kFrame3Button = IDC_FRAME_FIRST + 3;

// A preview picture: blue-green-red pixels, the bottom row first, as the stream delivers them;
// the mean of several samples when it was averaged.
struct PreviewPicture {
  std::vector<double> bgr;
  double At(int x, int storedRow, int channel) const {
    return bgr[(static_cast<std::size_t>(storedRow) * kPreviewWidth + x) * 3 + channel];
  }
  double Luminance(int x, int storedRow) const {
    return 0.114 * At(x, storedRow, 0) + 0.587 * At(x, storedRow, 1) + 0.299 * At(x, storedRow, 2);
  }
};

// Keeps the last sample that reached the grabber and counts them.
class PreviewSink final : public testsupport::GrabberCallback {
 public:
  STDMETHODIMP SampleCB(double, IMediaSample* sample) override {
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data))) return S_OK;
    const long size = sample->GetActualDataLength();
    std::lock_guard<std::mutex> lock(mutex_);
    last_.assign(data, data + std::max(size, 0L));
    ++count_;
    return S_OK;
  }

  // The mean of the `count` samples that arrive after `skipped` more have passed (the driver
  // takes a choice at its next frame), while this thread's messages run; empty when the
  // samples stop or have another size.
  PreviewPicture Next(int skipped, int count) {
    PreviewPicture picture;
    picture.bgr.assign(static_cast<std::size_t>(kPreviewWidth) * kPreviewHeight * 3, 0.0);
    int seen = count_;
    for (int i = -skipped; i < count; ++i) {
      const ULONGLONG end = GetTickCount64() + 5000;
      while (count_ == seen && GetTickCount64() < end) testsupport::PumpMessages(10);
      if (count_ == seen) return {};
      seen = count_;
      if (i < 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      if (last_.size() != picture.bgr.size()) return {};
      for (std::size_t b = 0; b < last_.size(); ++b) picture.bgr[b] += last_[b] / static_cast<double>(count);
    }
    return picture;
  }

 private:
  std::mutex mutex_;
  std::vector<BYTE> last_;
  std::atomic<int> count_{0};
};

// Frame3 of the test's own: a 24-pixel border, green along the bottom rows (the file's first
// rows), magenta elsewhere, transparent inside.
constexpr int kBorder = 24;
constexpr BYTE kBottomColour[3] = {0, 255, 0};
constexpr BYTE kBorderColour[3] = {255, 0, 255};

bool InBorder(int x, int storedRow) {
  return x < kBorder || x >= kPreviewWidth - kBorder || storedRow < kBorder || storedRow >= kPreviewHeight - kBorder;
}

std::vector<BYTE> BorderFrame() {
  std::vector<BYTE> pixels(static_cast<std::size_t>(kPreviewWidth) * kPreviewHeight * 4, 0);
  for (int row = 0; row < kPreviewHeight; ++row) {
    for (int x = 0; x < kPreviewWidth; ++x) {
      if (!InBorder(x, row)) continue;
      BYTE* pixel = &pixels[(static_cast<std::size_t>(row) * kPreviewWidth + x) * 4];
      std::copy_n(row < kBorder ? kBottomColour : kBorderColour, 3, pixel);
      pixel[3] = 255;
    }
  }
  return pixels;
}

class PreviewEffectTest : public testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    ASSERT_TRUE(module_.Loaded());
    // No effect and no frame stored, so that the stream starts on the plain scene.
    for (const wchar_t* name : {L"EffectFilterIndex", L"FrameFilterIndex"}) {
      HKEY key = nullptr;
      ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, tunepane_test::kCurrentSettingKey.c_str(), 0, nullptr, 0,
                                KEY_WRITE, nullptr, &key, nullptr),
                ERROR_SUCCESS);
      const DWORD zero = 0;
      RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof(zero));
      RegCloseKey(key);
    }
    folder_ = tunepane_test::PhotoFrameFolder(L"tunepane_preview");
    ASSERT_FALSE(folder_.empty());
    tunepane_test::WritePhotoFrame(folder_, 3, BorderFrame());

    testsupport::HostOptions options;
    options.camera = kPreviewCamera;
    options.settingsKey = devicehost::FamilyInfo(devicehost::CameraFamily::Zentra3).registryRoot;
    host_ = std::make_unique<testsupport::RunningHost>(options);
    ASSERT_TRUE(host_->Started());
    filter_ = tunepane_test::CameraFilter(host_->DevicePath());
    ASSERT_NE(filter_, nullptr);
    StartPreview();
  }
  void TearDown() override {
    if (control_) {
      control_->Stop();
      control_->Release();
    }
    if (builder_) builder_->Release();
    if (graph_) graph_->Release();
    if (filter_) filter_->Release();
    host_.reset();
    CoUninitialize();
  }

  // The camera's preview stream into a sample grabber and a null renderer, running.
  void StartPreview() {
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&graph_)),
              S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                               reinterpret_cast<void**>(&builder_)),
              S_OK);
    ASSERT_EQ(builder_->SetFiltergraph(graph_), S_OK);
    ASSERT_EQ(graph_->AddFilter(filter_, L"Video Capture"), S_OK);
    ASSERT_TRUE(ChooseFullWindow()) << "the camera offers 640 x 480 in RGB24";
    IBaseFilter* grabber = nullptr;
    IBaseFilter* null = nullptr;
    ISampleGrabber* grab = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_SampleGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               reinterpret_cast<void**>(&grabber)),
              S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               reinterpret_cast<void**>(&null)),
              S_OK);
    graph_->AddFilter(grabber, L"Grabber");
    graph_->AddFilter(null, L"Null");
    const HRESULT grabbed = grabber->QueryInterface(IID_ISampleGrabber, reinterpret_cast<void**>(&grab));
    AM_MEDIA_TYPE type{};
    if (SUCCEEDED(grabbed)) {
      grab->SetCallback(&sink_, 0);
      EXPECT_EQ(builder_->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, filter_, grabber, null),
                VFW_S_NOPREVIEWPIN);
      EXPECT_EQ(grab->GetConnectedMediaType(&type), S_OK);
      grab->Release();
    }
    grabber->Release();
    null->Release();
    ASSERT_EQ(grabbed, S_OK);
    ASSERT_TRUE(IsEqualGUID(type.subtype, MEDIASUBTYPE_RGB24) && IsEqualGUID(type.formattype, FORMAT_VideoInfo));
    const BITMAPINFOHEADER header = reinterpret_cast<VIDEOINFOHEADER*>(type.pbFormat)->bmiHeader;
    CoTaskMemFree(type.pbFormat);
    ASSERT_EQ(header.biWidth, kPreviewWidth);
    ASSERT_EQ(header.biHeight, kPreviewHeight) << "bottom row first";
    ASSERT_EQ(graph_->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control_)), S_OK);
    ASSERT_TRUE(SUCCEEDED(control_->Run()));
  }

  // The full sensor window (the camera's first format is the 320 x 240 one), so that the
  // preview shows the picture road's pixels unscaled.
  bool ChooseFullWindow() {
    IAMStreamConfig* config = nullptr;
    if (FAILED(builder_->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, filter_, IID_IAMStreamConfig,
                                       reinterpret_cast<void**>(&config))))
      return false;
    int count = 0, size = 0;
    bool chosen = false;
    if (SUCCEEDED(config->GetNumberOfCapabilities(&count, &size)) && size == sizeof(VIDEO_STREAM_CONFIG_CAPS)) {
      for (int i = 0; i < count && !chosen; ++i) {
        AM_MEDIA_TYPE* type = nullptr;
        VIDEO_STREAM_CONFIG_CAPS caps{};
        if (FAILED(config->GetStreamCaps(i, &type, reinterpret_cast<BYTE*>(&caps)))) continue;
        if (IsEqualGUID(type->subtype, MEDIASUBTYPE_RGB24) && IsEqualGUID(type->formattype, FORMAT_VideoInfo)) {
          const BITMAPINFOHEADER& header = reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat)->bmiHeader;
          chosen = header.biWidth == kPreviewWidth && header.biHeight == kPreviewHeight &&
                   config->SetFormat(type) == S_OK;
        }
        CoTaskMemFree(type->pbFormat);
        CoTaskMemFree(type);
      }
    }
    config->Release();
    return chosen;
  }

  tunepane_test::TunepaneModule module_;
  std::wstring folder_;
  std::unique_ptr<testsupport::RunningHost> host_;
  IBaseFilter* filter_ = nullptr;
  // The grabber holds its callback until the graph is gone: the sink outlives it.
  PreviewSink sink_;
  IGraphBuilder* graph_ = nullptr;
  ICaptureGraphBuilder2* builder_ = nullptr;
  IMediaControl* control_ = nullptr;
};

// A pixel no channel of which is at either end of its range in either picture: the inversion
// and the kept colour hold only where neither picture was cut off.
bool Unclipped(const PreviewPicture& a, const PreviewPicture& b, int x, int row) {
  for (int c = 0; c < 3; ++c) {
    for (const PreviewPicture* picture : {&a, &b}) {
      const double value = picture->At(x, row, c);
      if (value < 4 || value > 251) return false;
    }
  }
  return true;
}

TEST_F(PreviewEffectTest, NegativeInvertsTheBrightnessAndFrame3DrawsItsBorder) {
  tunepane_test::ShownPage effects(module_, tunepane::CLSID_EffectPropertyPage, filter_);
  ASSERT_TRUE(effects.Shown());
  ASSERT_TRUE(effects.Checked(kNoEffectButton));
  ASSERT_TRUE(effects.Checked(kNoFrameButton));
  // Past the first frames (the exposure settles), four samples of each picture, averaged
  // against the sensor's noise.
  const PreviewPicture scene = sink_.Next(30, 4);
  ASSERT_FALSE(scene.bgr.empty()) << "no preview";

  effects.Click(kNegativeButton);
  const PreviewPicture negative = sink_.Next(6, 4);
  ASSERT_FALSE(negative.bgr.empty());
  {
    // Where neither picture is cut off (the ruler, bright in the negative): the luminance after
    // is K - the luminance before (a line of slope -1 through the pixels), and each pixel's
    // colour (red and blue over its luminance) is as it was.
    double n = 0, sumBefore = 0, sumAfter = 0, sumBB = 0, sumBA = 0;
    double redBefore = 0, redAfter = 0, blueBefore = 0, blueAfter = 0;
    for (int row = 0; row < kPreviewHeight; ++row) {
      for (int x = 0; x < kPreviewWidth; ++x) {
        if (!Unclipped(scene, negative, x, row)) continue;
        const double before = scene.Luminance(x, row), after = negative.Luminance(x, row);
        n += 1;
        sumBefore += before;
        sumAfter += after;
        sumBB += before * before;
        sumBA += before * after;
        redBefore += scene.At(x, row, 2) - before;
        redAfter += negative.At(x, row, 2) - after;
        blueBefore += scene.At(x, row, 0) - before;
        blueAfter += negative.At(x, row, 0) - after;
      }
    }
    ASSERT_GT(n, 2000.0) << "the ruler is within the range in both pictures";
    const double meanBefore = sumBefore / n, meanAfter = sumAfter / n;
    const double variance = sumBB / n - meanBefore * meanBefore;
    ASSERT_GT(variance, 25.0) << "the scene has its ruler and texture";
    EXPECT_NEAR((sumBA / n - meanBefore * meanAfter) / variance, -1.0, 0.1) << "the brightness turned over";
    EXPECT_NEAR(redAfter / n, redBefore / n, 2.0) << "red kept";
    EXPECT_NEAR(blueAfter / n, blueBefore / n, 2.0) << "blue kept";
    // Every pixel, the lit glass included (black in the negative, cut off at 0), on that line.
    const double k = meanBefore + meanAfter;
    double offLine = 0, dark = 0;
    for (int row = 0; row < kPreviewHeight; ++row) {
      for (int x = 0; x < kPreviewWidth; ++x) {
        const double expected = std::clamp(k - scene.Luminance(x, row), 0.0, 255.0);
        offLine += std::abs(negative.Luminance(x, row) - expected);
        dark += expected == 0.0;
      }
    }
    const double pixels = static_cast<double>(kPreviewWidth) * kPreviewHeight;
    EXPECT_LT(offLine / pixels, 4.0) << "the picture's brightness turned over";
    EXPECT_GT(dark / pixels, 0.2) << "the bright glass turned black";
  }

  effects.Click(kNoEffectButton);
  effects.Click(kFrame3Button);
  const PreviewPicture framed = sink_.Next(6, 1);
  ASSERT_FALSE(framed.bgr.empty());
  int wrongBorder = 0;
  double insideDifference = 0, inside = 0;
  for (int row = 0; row < kPreviewHeight; ++row) {
    for (int x = 0; x < kPreviewWidth; ++x) {
      if (InBorder(x, row)) {
        const BYTE* colour = row < kBorder ? kBottomColour : kBorderColour;
        for (int c = 0; c < 3; ++c) wrongBorder += framed.At(x, row, c) != colour[c];
      } else if (!InBorder(x - 8, row - 8) && !InBorder(x + 8, row + 8)) {
        insideDifference += std::abs(framed.Luminance(x, row) - scene.Luminance(x, row));
        inside += 1;
      }
    }
  }
  EXPECT_EQ(wrongBorder, 0) << "the frame's opaque pixels replace the picture's, its first rows at the bottom";
  EXPECT_LT(insideDifference / inside, 8.0) << "inside the border the plain scene";
  effects.Close(false);
}

}  // namespace
