#pragma once
// A saved picture as ImageMagick, an independent reader on the host, sees it: the format it
// finds in the file and the pixels it decodes.

#include <cstdint>
#include <string>
#include <vector>

namespace mosaicor_test {

struct MagickPicture {
  std::string error;   // empty when ImageMagick read the file
  std::string format;  // "BMP", "JPEG", ...
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // red, green, blue; top row first

  // The pixel at (x, y) from the top as 0xRRGGBB.
  std::uint32_t At(int x, int y) const;
};

// Reads the file at a Windows path with ImageMagick's identify and convert.
MagickPicture ReadWithImageMagick(const std::wstring& path);

}  // namespace mosaicor_test
