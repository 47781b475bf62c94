#pragma once
// The test devices of the input set, audio and administrator tests: how each is put together.

#include <string>
#include <vector>

#include "video/dshow/tests/DShowTest.h"
#include "video/dshow/tests/support/TestFilter.h"

namespace dshowtest {

// A USB camera: one capture pin offering RGB24 and YUY2 at 640 x 480, currently YUY2.
testfilters::TestFilter* MakeUsbCamera(const CLSID& clsid);
// A DV camcorder (a tape transport, one interleaved DV pin), and the DV splitter and decoder
// that the system lacks.
testfilters::TestFilter* MakeCamcorder();
testfilters::TestFilter* MakeSplitter();
testfilters::TestFilter* MakeDecoder();
// A sound card: an input pin with a mixer line per name, and a PCM capture pin.
testfilters::TestFilter* MakeSoundCard(const std::vector<std::wstring>& inputs, DWORD samplesPerSecond);

}  // namespace dshowtest
