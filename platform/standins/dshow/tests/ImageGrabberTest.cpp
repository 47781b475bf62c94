// The "Image Grabber": its class and private interface, frames passed on unchanged to the
// filter behind it, the newest frame and its format kept for stills, and the formats it
// refuses.
#include <qedit.h>

#include <vector>

#include "platform/standins/dshow/tests/StandinTest.h"
#include "testsupport/GrabberCallback.h"
#include "video/dshow/ImageGrabber.h"

EXTERN_C const CLSID CLSID_SampleGrabber;
EXTERN_C const CLSID CLSID_NullRenderer;

namespace standintest {
namespace {

// Keeps the last sample that reached a sample grabber behind the Image Grabber.
class LastSample final : public testsupport::GrabberCallback {
 public:
  // The sample grabber calls this from the thread that delivers the sample, while the test reads
  // from its own thread, so the copy is made under the lock. It takes the actual data length,
  // which may be less than the buffer's capacity.
  STDMETHODIMP SampleCB(double, IMediaSample* sample) override {
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    EnterCriticalSection(&lock);
    bytes.assign(data, data + sample->GetActualDataLength());
    InterlockedIncrement(&count);
    LeaveCriticalSection(&lock);
    return S_OK;
  }

  LastSample() { InitializeCriticalSection(&lock); }
  ~LastSample() { DeleteCriticalSection(&lock); }
  // Hands out a copy made under the lock, so the caller can compare it at leisure without holding
  // up a delivery.
  std::vector<BYTE> Bytes() {
    EnterCriticalSection(&lock);
    std::vector<BYTE> copy = bytes;
    LeaveCriticalSection(&lock);
    return copy;
  }
  CRITICAL_SECTION lock;
  std::vector<BYTE> bytes;
  // Read by the test without the lock, hence volatile and the interlocked calls. Bytes keeps its
  // old content when this is set back to zero, so the count is what shows that new frames arrived.
  volatile LONG count = 0;
};

class ImageGrabber : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    grabber = AddFilter(CLSID_ImageGrabber, L"Image Grabber");
    ASSERT_TRUE(grabber);
    ASSERT_EQ(grabber->QueryInterface(IID_IImageGrabber, reinterpret_cast<void**>(grab.GetAddressOf())), S_OK);
  }
  // The source's frames into the grabber, then a sample grabber and a null renderer.
  HRESULT Connect(const FrameFormat& format) {
    AddSource(format);
    // The input must be connected first, because the output has no type to offer until then.
    // ConnectDirect puts no converter between the pins, so a format the grabber refuses fails here
    // and the rest of the chain is never built.
    HRESULT hr = graph->ConnectDirect(&source->Pin(), PinOf(grabber.Get(), PINDIR_INPUT).Get(), nullptr);
    if (FAILED(hr)) return hr;
    ComPtr<IBaseFilter> sampler = AddFilter(CLSID_SampleGrabber, L"Sample Grabber");
    ComPtr<ISampleGrabber> sampleGrabber;
    sampler.As(&sampleGrabber);
    // The 0 selects SampleCB, the one method LastSample overrides; 1 would select BufferCB.
    sampleGrabber->SetCallback(&behind, 0);
    ComPtr<IBaseFilter> null = AddFilter(CLSID_NullRenderer, L"Null Renderer");
    hr = graph->ConnectDirect(PinOf(grabber.Get(), PINDIR_OUTPUT).Get(), PinOf(sampler.Get(), PINDIR_INPUT).Get(),
                              nullptr);
    if (FAILED(hr)) return hr;
    return graph->ConnectDirect(PinOf(sampler.Get(), PINDIR_OUTPUT).Get(), PinOf(null.Get(), PINDIR_INPUT).Get(),
                                nullptr);
  }

  LastSample behind;  // outlives the graph, which holds it
  ComPtr<IBaseFilter> grabber;
  ComPtr<IImageGrabber> grab;
};

TEST_F(ImageGrabber, HasOneInputAndOneOutputAndNothingToGiveBeforeAFrame) {
  ComPtr<IEnumPins> pins;
  ASSERT_EQ(grabber->EnumPins(&pins), S_OK);
  std::vector<PIN_DIRECTION> directions;
  ComPtr<IPin> pin;
  // ReleaseAndGetAddressOf lets go of the previous pin before Next writes the new one over it;
  // otherwise each round would leak a reference.
  while (pins->Next(1, pin.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
    PIN_DIRECTION d{};
    pin->QueryDirection(&d);
    directions.push_back(d);
  }
  EXPECT_EQ(directions, (std::vector<PIN_DIRECTION>{PINDIR_INPUT, PINDIR_OUTPUT}));
  CLSID clsid{};
  EXPECT_EQ(grabber->GetClassID(&clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_ImageGrabber));

  long size = -1;
  EXPECT_TRUE(FAILED(grab->GetBufferSize(&size)));
  BITMAPINFOHEADER header{};
  EXPECT_TRUE(FAILED(grab->GetFormat(&header)));
  int layout = -1;
  EXPECT_TRUE(FAILED(grab->Get16BitLayout(&layout)));
  BYTE buffer[16] = {};
  EXPECT_TRUE(FAILED(grab->CopyBuffer(buffer, 1)));
  // The output offers nothing until the input is connected.
  ComPtr<IBaseFilter> null = AddFilter(CLSID_NullRenderer, L"Null Renderer");
  EXPECT_TRUE(FAILED(graph->ConnectDirect(PinOf(grabber.Get(), PINDIR_OUTPUT).Get(),
                                          PinOf(null.Get(), PINDIR_INPUT).Get(), nullptr)));
}

TEST_F(ImageGrabber, KeepsTheNewestFrameAndPassesEveryFrameOnUnchanged) {
  struct Case {
    const char* name;
    FrameFormat format;
    HRESULT layoutResult;
    int layout;
  };
  // The sizes reach the edges of the row arithmetic. At 61 pixels of 24 bits a row holds 183 bytes
  // and is padded to 184, so 7 rows make 1288 bytes. The height of -30 must keep its sign. Only
  // the 16-bit cases have a layout, 0 for 555 and 1 for 565; the last one also carries colour
  // masks in its format block.
  const Case cases[] = {
      {"RGB24 bottom-up", {&MEDIASUBTYPE_RGB24, 24, 64, 48}, E_FAIL, -1},
      {"RGB24 odd width", {&MEDIASUBTYPE_RGB24, 24, 61, 7}, E_FAIL, -1},
      {"RGB32 top-down", {&MEDIASUBTYPE_RGB32, 32, 40, -30}, E_FAIL, -1},
      {"RGB555", {&MEDIASUBTYPE_RGB555, 16, 66, 20}, S_OK, 0},
      {"RGB565 with masks", {&MEDIASUBTYPE_RGB565, 16, 320, 240, true}, S_OK, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // The callback object belongs to the fixture and lives through all the cases, so its count
    // must start again for each graph.
    InterlockedExchange(&behind.count, 0);
    ASSERT_EQ(Connect(c.format), S_OK);
    RunFrames(5);
    // Stopping first keeps the kept frame and the passed one from changing while they are read
    // below. The connection stays, so the format can still be asked for.
    control->Stop();

    BITMAPINFOHEADER header{};
    ASSERT_EQ(grab->GetFormat(&header), S_OK);
    EXPECT_EQ(header.biSize, sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(header.biWidth, c.format.width);
    // Compared with its sign: a top-down picture must still be reported with a negative height.
    EXPECT_EQ(header.biHeight, c.format.height);
    EXPECT_EQ(header.biBitCount, c.format.bits);
    int layout = -1;
    const HRESULT layoutResult = grab->Get16BitLayout(&layout);
    // Only success or failure is compared, so the exact error code is left open; the layout is
    // looked at only when the call succeeded.
    EXPECT_EQ(SUCCEEDED(layoutResult), SUCCEEDED(c.layoutResult));
    if (SUCCEEDED(layoutResult)) {
      EXPECT_EQ(layout, c.layout);
    }

    long size = 0;
    ASSERT_EQ(grab->GetBufferSize(&size), S_OK);
    ASSERT_EQ(static_cast<std::uint64_t>(size), FrameBytes(c.format));
    EXPECT_EQ(header.biSizeImage, static_cast<DWORD>(size));
    // A guard byte after the buffer shows that the copy keeps to the size it gave.
    std::vector<BYTE> copy(static_cast<size_t>(size) + 1, 0xA5);
    ASSERT_EQ(grab->CopyBuffer(copy.data(), 1), S_OK);
    EXPECT_EQ(copy.back(), 0xA5);
    copy.pop_back();
    // A new source numbers its frames from 1 and RunFrames waited for five, so the newest is 5 or
    // later; more may have been made before the stop.
    const std::uint32_t number = FrameNumber(copy.data());
    EXPECT_GE(number, 5u);
    // The number found in the copy lets MakeFrame build the same picture again, so the comparison
    // covers every byte, row padding included.
    EXPECT_EQ(copy, MakeFrame(c.format, number));

    EXPECT_GE(behind.count, 5);
    const std::vector<BYTE> passed = behind.Bytes();
    ASSERT_FALSE(passed.empty());
    EXPECT_EQ(passed, MakeFrame(c.format, FrameNumber(passed.data())));
  }
}

TEST_F(ImageGrabber, RefusesPalettisedAndCompressedFrames) {
  const FrameFormat refused[] = {
      {&MEDIASUBTYPE_RGB8, 8, 64, 48},
      {&MEDIASUBTYPE_RGB24, 16, 64, 48},  // the header's depth disagrees with the subtype
  };
  for (const FrameFormat& format : refused) {
    SCOPED_TRACE(format.bits);
    dshowbase::CMediaType type = MakeType(format);
    // S_FALSE is a success code, so a FAILED check would not notice the refusal; the exact value
    // has to be compared.
    EXPECT_EQ(PinOf(grabber.Get(), PINDIR_INPUT)->QueryAccept(&type), S_FALSE);
  }
  // Starts from a type the grabber takes, as the first case above shows, and changes only the
  // subtype and the compression. The refusal must therefore come from those two.
  dshowbase::CMediaType mjpg = MakeType({&MEDIASUBTYPE_RGB24, 24, 64, 48});
  mjpg.subtype = MEDIASUBTYPE_MJPG;
  reinterpret_cast<VIDEOINFOHEADER*>(mjpg.pbFormat)->bmiHeader.biCompression = MAKEFOURCC('M', 'J', 'P', 'G');
  EXPECT_EQ(PinOf(grabber.Get(), PINDIR_INPUT)->QueryAccept(&mjpg), S_FALSE);
  // Connect returns at its first step here, and the source's pin must not be left half connected
  // by the failed attempt.
  EXPECT_TRUE(FAILED(Connect({&MEDIASUBTYPE_RGB8, 8, 64, 48})));
  EXPECT_FALSE(source->Pin().IsConnected());
}

}  // namespace
}  // namespace standintest
