// The frame-copy routine: 24- and 32-bit bottom-up frames into the padded 24-bit buffer, row for
// row, clipped to the smaller of frame and video; every other frame refused with the buffer untouched.

#include <vector>

#include <gtest/gtest.h>

#include "video/interface/VideoFrameCopy.h"

namespace {

constexpr BYTE kUntouched = 0xCD;

struct Frame {
  BITMAPINFOHEADER header{};
  std::vector<BYTE> bits;
};

// Pixel (x, y) of a test frame, y counted from the bottom row: blue, green, red.
BYTE SourceByte(int x, int y, int k) {
  switch (k) {
    case 0: return static_cast<BYTE>(x);
    case 1: return static_cast<BYTE>(y * 7 + (x >> 8));
    default: return static_cast<BYTE>(0x5A ^ (x >> 1) ^ y);
  }
}

Frame MakeFrame(int width, int height, int bitCount) {
  Frame frame;
  frame.header.biSize = sizeof(BITMAPINFOHEADER);
  frame.header.biWidth = width;
  frame.header.biHeight = height;
  frame.header.biPlanes = 1;
  frame.header.biBitCount = static_cast<WORD>(bitCount);
  frame.header.biCompression = BI_RGB;
  const size_t stride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
  frame.bits.assign(stride * height, 0xEE);  // the fourth byte of 32-bit pixels stays 0xEE
  const int bytesPerPixel = bitCount / 8;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width && bytesPerPixel >= 3; ++x)
      for (int k = 0; k < 3; ++k) frame.bits[y * stride + bytesPerPixel * x + k] = SourceByte(x, y, k);
  return frame;
}

// Checks every byte of a video buffer: the pixels the frame covers carry the frame's pixel, the
// rest of the buffer (pixels outside the frame, pad bytes) is untouched.
void ExpectCopied(const std::vector<BYTE>& buffer, int videoWidth, int videoHeight, int frameWidth,
                  int frameHeight) {
  const size_t stride = VideoFrameBuffer::Stride(videoWidth);
  ASSERT_EQ(buffer.size(), stride * videoHeight);
  int wrong = 0;
  for (int y = 0; y < videoHeight; ++y) {
    for (size_t i = 0; i < stride; ++i) {
      const int x = static_cast<int>(i / 3);
      const bool pixel = x < videoWidth && x < frameWidth && y < frameHeight;
      const BYTE expected = pixel ? SourceByte(x, y, static_cast<int>(i % 3)) : kUntouched;
      if (buffer[y * stride + i] != expected && ++wrong <= 5)
        ADD_FAILURE() << "row " << y << " byte " << i << ": " << int(buffer[y * stride + i]) << " not "
                      << int(expected);
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(VideoFrameCopyTest, StrideIsThreeBytesPerPixelPaddedToFour) {
  const struct { int width; size_t stride; } cases[] = {{640, 1920}, {641, 1924}, {318, 956}, {320, 960},
                                                       {1, 4}, {0, 0}, {-5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(VideoFrameBuffer::Stride(c.width), c.stride);
  }
  EXPECT_EQ(VideoFrameBuffer::Size(641, 3), 1924u * 3);
  EXPECT_EQ(VideoFrameBuffer::Size(641, 0), 0u);
}

TEST(VideoFrameCopyTest, FramesOfTheVideosSizeAreCopiedRowForRow) {
  for (int bitCount : {24, 32}) {
    for (int width : {640, 641, 318, 320}) {
      SCOPED_TRACE(testing::Message() << bitCount << " bits, width " << width);
      const int height = 4;
      const Frame frame = MakeFrame(width, height, bitCount);
      std::vector<BYTE> buffer(VideoFrameBuffer::Size(width, height), kUntouched);
      ASSERT_TRUE(CopyFrameToVideoBuffer(&frame.header, frame.bits.data(), frame.bits.size(), width, height,
                                         buffer.data()));
      ExpectCopied(buffer, width, height, width, height);
      // The buffer's first pixel is the picture's bottom-left one, the frame's first pixel.
      EXPECT_EQ(buffer[0], frame.bits[0]);
    }
  }
}

TEST(VideoFrameCopyTest, CopyIsClippedToTheSmallerOfFrameAndVideo) {
  const struct { int frameWidth, frameHeight, videoWidth, videoHeight; } cases[] = {
      {700, 9, 641, 6},  // frame larger both ways: neither the buffer nor the frame is overrun
      {318, 4, 320, 6},  // frame smaller both ways: the rest of the buffer stays as it was
      {641, 3, 318, 5},  // wider but lower
      {100, 8, 320, 2},  // narrower but higher
  };
  for (int bitCount : {24, 32}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << bitCount << " bits, frame " << c.frameWidth << "x" << c.frameHeight
                                      << ", video " << c.videoWidth << "x" << c.videoHeight);
      const Frame frame = MakeFrame(c.frameWidth, c.frameHeight, bitCount);
      std::vector<BYTE> buffer(VideoFrameBuffer::Size(c.videoWidth, c.videoHeight), kUntouched);
      ASSERT_TRUE(CopyFrameToVideoBuffer(&frame.header, frame.bits.data(), frame.bits.size(), c.videoWidth,
                                         c.videoHeight, buffer.data()));
      ExpectCopied(buffer, c.videoWidth, c.videoHeight, c.frameWidth, c.frameHeight);
    }
  }
}

TEST(VideoFrameCopyTest, OtherFramesAreRefusedWithTheBufferUntouched) {
  struct Case {
    const char* name;
    int bitCount;
    void (*spoil)(Frame&, size_t& cbBits);
  };
  const Case cases[] = {
      {"1 bit", 1, nullptr},
      {"4 bits", 4, nullptr},
      {"8 bits", 8, nullptr},
      {"16 bits", 16, nullptr},
      {"bit fields", 32, [](Frame& f, size_t&) { f.header.biCompression = BI_BITFIELDS; }},
      {"compressed", 24, [](Frame& f, size_t&) { f.header.biCompression = BI_RLE8; }},
      {"top-down", 24, [](Frame& f, size_t&) { f.header.biHeight = -f.header.biHeight; }},
      {"no width", 24, [](Frame& f, size_t&) { f.header.biWidth = 0; }},
      {"negative width", 32, [](Frame& f, size_t&) { f.header.biWidth = -320; }},
      {"short header", 24, [](Frame& f, size_t&) { f.header.biSize = 12; }},
      {"rows missing", 24, [](Frame&, size_t& cbBits) { cbBits -= 1; }},
      {"huge height", 32, [](Frame& f, size_t&) { f.header.biHeight = 0x7FFFFFFF; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame frame = MakeFrame(320, 4, c.bitCount);
    size_t cbBits = frame.bits.size();
    if (c.spoil != nullptr) c.spoil(frame, cbBits);
    std::vector<BYTE> buffer(VideoFrameBuffer::Size(320, 4), kUntouched);
    EXPECT_FALSE(CopyFrameToVideoBuffer(&frame.header, frame.bits.data(), cbBits, 320, 4, buffer.data()));
    EXPECT_EQ(buffer, std::vector<BYTE>(buffer.size(), kUntouched));
  }
}

TEST(VideoFrameCopyTest, MissingPiecesAreRefused) {
  const Frame frame = MakeFrame(8, 2, 24);
  std::vector<BYTE> buffer(VideoFrameBuffer::Size(8, 2), kUntouched);
  const BYTE* bits = frame.bits.data();
  const size_t cb = frame.bits.size();
  EXPECT_FALSE(CopyFrameToVideoBuffer(nullptr, bits, cb, 8, 2, buffer.data()));
  EXPECT_FALSE(CopyFrameToVideoBuffer(&frame.header, nullptr, cb, 8, 2, buffer.data()));
  EXPECT_FALSE(CopyFrameToVideoBuffer(&frame.header, bits, cb, 8, 2, nullptr));
  EXPECT_FALSE(CopyFrameToVideoBuffer(&frame.header, bits, cb, 0, 2, buffer.data()));
  EXPECT_FALSE(CopyFrameToVideoBuffer(&frame.header, bits, cb, 8, 0, buffer.data()));
  EXPECT_EQ(buffer, std::vector<BYTE>(buffer.size(), kUntouched));
}

}  // namespace
