// Recording through the capture graph builder: SetOutputFileName adds the AVI mux and the
// file writer, connected and naming the file; the capture stream rendered into the mux, with
// a preview beside it, makes an AVI file that the RIFF walker and the system's AVIFile library
// both read back frame by frame.
#include <windows.h>
#include <vfw.h>

#include <string>
#include <vector>

#include "platform/standins/dshow/tests/StandinTest.h"
#include "testsupport/RiffWalker.h"

namespace standintest {
namespace {

// GetTempPathW ends its result with a backslash, so the name is simply appended. The name may
// itself contain folders, which are not created here.
std::wstring TempAvi(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + name;
}

class Recording : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    ASSERT_EQ(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                               reinterpret_cast<void**>(builder.GetAddressOf())), S_OK);
    // Must come before SetOutputFileName: a builder without a graph makes its own, and the filters
    // would then be missing from the fixture's graph.
    ASSERT_EQ(builder->SetFiltergraph(graph.Get()), S_OK);
    path = TempAvi(L"standins-recording.avi");
    // Removes what an earlier run may have left, so that a file found later was made by this test.
    DeleteFileW(path.c_str());
  }
  void TearDown() override {
    // The builder holds the graph, so it goes before the base class lets go of the graph and
    // leaves COM. The file is deleted last, after the filters that may have it open.
    builder.Reset();
    GraphTest::TearDown();
    DeleteFileW(path.c_str());
  }

  ComPtr<ICaptureGraphBuilder2> builder;
  std::wstring path;
};

TEST_F(Recording, SetOutputFileNameAddsTheMuxAndTheFileWriterConnected) {
  ComPtr<IBaseFilter> mux;
  ComPtr<IFileSinkFilter> sink;
  ASSERT_EQ(builder->SetOutputFileName(&MEDIASUBTYPE_Avi, path.c_str(), &mux, &sink), S_OK);
  ASSERT_TRUE(mux && sink);
  CLSID clsid{};
  mux->GetClassID(&clsid);
  EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_AviDest));
  EXPECT_TRUE(GraphHolds(graph.Get(), CLSID_AviDest));
  EXPECT_TRUE(GraphHolds(graph.Get(), CLSID_FileWriter));
  LPOLESTR name = nullptr;
  ASSERT_EQ(sink->GetCurFile(&name, nullptr), S_OK);
  EXPECT_EQ(std::wstring(name), path);
  // GetCurFile allocates the name with the COM task allocator and the caller has to free it.
  CoTaskMemFree(name);
  // The mux's output leads to the writer; its input waits for the video.
  ComPtr<IPin> peer;
  ASSERT_EQ(PinOf(mux.Get(), PINDIR_OUTPUT)->ConnectedTo(&peer), S_OK);
  PIN_INFO info{};
  peer->QueryPinInfo(&info);
  ComPtr<IFileSinkFilter> writerSink;
  // The peer pin is identified through its owner: a filter that offers IFileSinkFilter is the one
  // that writes the file.
  EXPECT_EQ(info.pFilter->QueryInterface(IID_IFileSinkFilter, reinterpret_cast<void**>(writerSink.GetAddressOf())),
            S_OK);
  // QueryPinInfo adds a reference to the filter it returns, and the raw pointer in PIN_INFO does
  // not release itself.
  info.pFilter->Release();
  EXPECT_EQ(PinOf(mux.Get(), PINDIR_INPUT)->ConnectedTo(peer.ReleaseAndGetAddressOf()), VFW_E_NOT_CONNECTED);
}

TEST_F(Recording, WithoutAGraphTheBuilderMakesOneForTheRecordingAndKeepsIt) {
  ComPtr<ICaptureGraphBuilder2> fresh;
  ASSERT_EQ(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                             reinterpret_cast<void**>(fresh.GetAddressOf())), S_OK);
  ComPtr<IBaseFilter> mux;
  // The sink is optional: passing null for it must still succeed. No graph was set on this
  // builder, so the call has to make one.
  ASSERT_EQ(fresh->SetOutputFileName(&MEDIASUBTYPE_Avi, path.c_str(), &mux, nullptr), S_OK);
  ComPtr<IGraphBuilder> made;
  ASSERT_EQ(fresh->GetFiltergraph(&made), S_OK);
  ASSERT_TRUE(made);
  EXPECT_NE(made.Get(), graph.Get());
  EXPECT_TRUE(GraphHolds(made.Get(), CLSID_AviDest));
  EXPECT_TRUE(GraphHolds(made.Get(), CLSID_FileWriter));
}

TEST_F(Recording, RefusesWhatItCannotRecordAndLeavesTheGraphAsItWas) {
  ComPtr<IBaseFilter> mux;
  // Each refusal has its own code: a file type other than AVI, a null name and an empty name. The
  // checks after them run once for all three, so none of the calls may leave a filter behind or
  // fill in mux.
  EXPECT_EQ(builder->SetOutputFileName(&MEDIASUBTYPE_Asf, path.c_str(), &mux, nullptr), E_NOTIMPL);
  EXPECT_EQ(builder->SetOutputFileName(&MEDIASUBTYPE_Avi, nullptr, &mux, nullptr), E_POINTER);
  EXPECT_EQ(builder->SetOutputFileName(&MEDIASUBTYPE_Avi, L"", &mux, nullptr), E_INVALIDARG);
  EXPECT_FALSE(mux);
  EXPECT_FALSE(GraphHolds(graph.Get(), CLSID_AviDest));
  EXPECT_FALSE(GraphHolds(graph.Get(), CLSID_FileWriter));
}

TEST_F(Recording, TheCaptureStreamBecomesAnAviFileOfEveryFrameWithAPreviewBeside) {
  // A width of 318 makes the rows need padding: 954 bytes of pixels become 956, and 240 rows make
  // 229440 bytes in a frame.
  const FrameFormat format{&MEDIASUBTYPE_RGB24, 24, 318, 240};
  AddSource(format);
  ComPtr<IBaseFilter> renderer = AddFilter(CLSID_VideoMixingRenderer9, L"Video Renderer");
  ComPtr<IBaseFilter> mux;
  ASSERT_EQ(builder->SetOutputFileName(&MEDIASUBTYPE_Avi, path.c_str(), &mux, nullptr), S_OK);
  // The source has only a capture pin: the preview goes through a Smart Tee.
  EXPECT_EQ(builder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, static_cast<IBaseFilter*>(source), nullptr,
                                  renderer.Get()),
            VFW_S_NOPREVIEWPIN);
  ASSERT_EQ(builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, static_cast<IBaseFilter*>(source), nullptr,
                                  mux.Get()),
            S_OK);
  RunFrames(12);
  ASSERT_EQ(control->Stop(), S_OK);
  // Read after the stop, when the count no longer moves, so it is an upper limit for the last
  // number in the file.
  const std::uint32_t made = source->Pin().filled;

  const std::vector<std::uint8_t> file = testsupport::ReadWholeFile(path);
  std::string error;
  const auto riff = testsupport::WalkRiff(file, error);
  ASSERT_TRUE(riff) << error;
  EXPECT_EQ(riff->listType, "AVI ");
  const testsupport::RiffChunk* hdrl = riff->Child("hdrl");
  ASSERT_TRUE(hdrl);
  const testsupport::RiffChunk* avih = hdrl->Child("avih");
  ASSERT_TRUE(avih);
  // The offsets count from the start of the avih data, whose fields are four bytes each: total
  // frames is at 16, width at 32 and height at 36.
  EXPECT_EQ(testsupport::ReadU32(file, avih->dataAt + 32), 318u);  // width
  EXPECT_EQ(testsupport::ReadU32(file, avih->dataAt + 36), 240u);  // height
  const testsupport::RiffChunk* movi = riff->Child("movi");
  ASSERT_TRUE(movi);
  const auto chunks = movi->All("00db");
  // At least twelve frames were made, but only ten are demanded here, which leaves room at the
  // ends of the run. The loop below shows that there are no gaps between them.
  ASSERT_GE(chunks.size(), 10u);
  EXPECT_EQ(testsupport::ReadU32(file, avih->dataAt + 16), chunks.size());  // total frames
  // Every frame, in order, none lost or repeated, each as the source made it.
  std::uint32_t previous = 0;
  for (const testsupport::RiffChunk* chunk : chunks) {
    // Checked first because the chunk's size sets the range copied next, and a short frame could
    // not be compared as a whole.
    ASSERT_EQ(chunk->size, FrameBytes(format));
    const std::vector<BYTE> frame(file.begin() + static_cast<std::ptrdiff_t>(chunk->dataAt),
                                  file.begin() + static_cast<std::ptrdiff_t>(chunk->dataAt + chunk->size));
    const std::uint32_t number = FrameNumber(frame.data());
    // Zero means that no frame was seen yet, since the source numbers from 1. The first number is
    // left open, and each later one must be one higher.
    if (previous != 0) {
      EXPECT_EQ(number, previous + 1);
    }
    previous = number;
    EXPECT_EQ(frame, MakeFrame(format, number));
  }
  EXPECT_LE(previous, made);
  const testsupport::RiffChunk* idx1 = riff->Child("idx1");
  ASSERT_TRUE(idx1);
  // An idx1 entry takes 16 bytes, so 12 frames give an index of 192 bytes.
  EXPECT_EQ(idx1->size, 16 * chunks.size());

  // The system's AVIFile library reads the same.
  AVIFileInit();
  PAVIFILE avi = nullptr;
  ASSERT_EQ(AVIFileOpenW(&avi, path.c_str(), OF_READ, nullptr), 0);
  PAVISTREAM stream = nullptr;
  ASSERT_EQ(AVIFileGetStream(avi, &stream, streamtypeVIDEO, 0), 0);
  EXPECT_EQ(AVIStreamLength(stream), static_cast<LONG>(chunks.size()));
  BITMAPINFOHEADER header{};
  LONG headerBytes = sizeof(header);
  ASSERT_EQ(AVIStreamReadFormat(stream, 0, &header, &headerBytes), 0);
  EXPECT_EQ(header.biWidth, 318);
  EXPECT_EQ(header.biHeight, 240);
  std::vector<BYTE> last(FrameBytes(format));
  LONG read = 0;
  // Samples are counted from 0, so the last of 12 is number 11. Its frame number must agree with
  // the last chunk the RIFF walk found.
  ASSERT_EQ(AVIStreamRead(stream, AVIStreamLength(stream) - 1, 1, last.data(), static_cast<LONG>(last.size()), &read,
                          nullptr),
            0);
  EXPECT_EQ(FrameNumber(last.data()), previous);
  // The stream is released before its file, and both before the library is shut down.
  AVIStreamRelease(stream);
  AVIFileRelease(avi);
  AVIFileExit();
}

TEST_F(Recording, AFileThatCannotBeMadeIsTheStreamsErrorAndNothingIsWritten) {
  AddSource({&MEDIASUBTYPE_RGB24, 24, 64, 48});
  ComPtr<IBaseFilter> mux;
  const std::wstring nowhere = TempAvi(L"no-such-folder\\inside\\standins.avi");
  // Naming the file succeeds even though its folder does not exist, and so does rendering the
  // stream. The failure may only show once the graph runs, as an event.
  ASSERT_EQ(builder->SetOutputFileName(&MEDIASUBTYPE_Avi, nowhere.c_str(), &mux, nullptr), S_OK);
  ASSERT_EQ(builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, static_cast<IBaseFilter*>(source), nullptr,
                                  mux.Get()),
            S_OK);
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  bool aborted = false;
  PumpUntil([&] {
    long code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    // Takes events until the first abort that carries a failure code in p1, and returns the
    // parameters of each one fetched, the matching one included. If none comes within 3 seconds,
    // the wait ends and the check below fails.
    while (!aborted && events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
      aborted = code == EC_ERRORABORT && FAILED(static_cast<HRESULT>(p1));
      events->FreeEventParams(code, p1, p2);
    }
    return aborted;
  }, 3000);
  EXPECT_TRUE(aborted);
  EXPECT_EQ(control->Stop(), S_OK);
  // This value is what GetFileAttributesW returns when it cannot find the file.
  EXPECT_EQ(GetFileAttributesW(nowhere.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace standintest
