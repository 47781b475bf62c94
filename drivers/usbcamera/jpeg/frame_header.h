#pragma once
#include <array>

namespace usbcamera::jpeg {

// The frame and scan parameters that a JPEG file would carry in its SOF and SOS segments; the
// camera sends none, so the decoder builds them for the sensor window.
struct ComponentParameters {
  int id;
  int horizontalSampling;
  int verticalSampling;
  int quantTable;
  int dcTable;
  int acTable;
};

struct FrameHeader {
  int precision = 8;
  int width = 0;
  int height = 0;
  int componentCount = 0;
  std::array<ComponentParameters, 4> components{};
  int spectralStart = 0;
  int spectralEnd = 63;
  int approximationHigh = 0;
  int approximationLow = 0;
  int restartInterval = 0;
};

// Y sampled 2 x 1, U and V 1 x 1, one scan of all three, no restarts.
FrameHeader CameraFrameHeader(int width, int height);

// The header is one this decoder can decode: the standard's limits (sizes 0..65535, 1..4
// components, sampling 1..15, point transform 0..14), then the camera's own form: three
// components sampled 2 x 1, 1 x 1, 1 x 1, baseline, and a picture of whole 16 x 8 blocks.
bool IsDecodableHeader(const FrameHeader& header);

inline constexpr int kMcuWidth = 16;
inline constexpr int kMcuHeight = 8;

}  // namespace usbcamera::jpeg
