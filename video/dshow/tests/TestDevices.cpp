// The test devices of the input set and audio tests.
#include "video/dshow/tests/TestDevices.h"

#include <uuids.h>

using testfilters::TestFilter;
using testfilters::TestPin;

namespace dshowtest {

// Builds simulated DirectShow devices by adding pins to a TestFilter and filling in each pin's
// offered types, current format and capability flags. The functions return a raw pointer to a new
// filter and keep no copy of it, so its lifetime is the caller's concern. The splitter's video
// output and the decoder's output share one frame size, 720 x 480.
TestFilter* MakeUsbCamera(const CLSID& clsid) {
  TestFilter* camera = new TestFilter(clsid);
  TestPin* capture = camera->AddPin(L"Capture", PINDIR_OUTPUT);
  capture->category = PIN_CATEGORY_CAPTURE;
  capture->offered = {testfilters::VideoType(MEDIASUBTYPE_RGB24, 640, 480, 24),
                      testfilters::VideoType(MEDIASUBTYPE_YUY2, 640, 480, 16)};
  capture->hasStreamConfig = true;
  // The current format matches the second offered type, so code that takes the first offer gets
  // RGB24 while code that asks for the format in force gets YUY2.
  capture->format = testfilters::VideoType(MEDIASUBTYPE_YUY2, 640, 480, 16);
  return camera;
}

TestFilter* MakeCamcorder() {
  TestFilter* camcorder = new TestFilter(CLSID_TestCamcorder);
  camcorder->Transport();
  camcorder->AddPin(L"DV A/V Out", PINDIR_OUTPUT)->offered = {testfilters::DVType()};
  return camcorder;
}

TestFilter* MakeSplitter() {
  TestFilter* splitter = new TestFilter(CLSID_DVSplitter);
  splitter->AddPin(L"Input", PINDIR_INPUT);
  splitter->AddPin(L"DVVidOut0", PINDIR_OUTPUT)->offered = {testfilters::VideoType(MEDIASUBTYPE_dvsd, 720, 480, 24)};
  splitter->AddPin(L"AudOut00", PINDIR_OUTPUT)->offered = {testfilters::WaveType(48000)};
  return splitter;
}

TestFilter* MakeDecoder() {
  TestFilter* decoder = new TestFilter(CLSID_DVVideoCodec);
  decoder->DVDecoder();
  decoder->AddPin(L"XForm In", PINDIR_INPUT);
  decoder->AddPin(L"XForm Out", PINDIR_OUTPUT)->offered = {testfilters::VideoType(MEDIASUBTYPE_RGB24, 720, 480, 24)};
  return decoder;
}

TestFilter* MakeSoundCard(const std::vector<std::wstring>& inputs, DWORD samplesPerSecond) {
  TestFilter* card = new TestFilter(CLSID_TestSoundCard);
  // An empty list of names gives a card with the capture pin alone.
  for (const std::wstring& name : inputs) card->AddPin(name.c_str(), PINDIR_INPUT)->AddMixer();
  TestPin* capture = card->AddPin(L"Capture", PINDIR_OUTPUT);
  capture->format = testfilters::WaveType(samplesPerSecond);
  // Copied from the format set just above, so the one offer and the current format cannot differ.
  capture->offered = {capture->format};
  capture->hasStreamConfig = true;
  capture->hasBufferNegotiation = true;
  return card;
}

}  // namespace dshowtest
