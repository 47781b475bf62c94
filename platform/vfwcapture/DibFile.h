#pragma once
// Writes a frame as a DIB file (.bmp): file header, bitmap header, the frame's rows.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vfwcapture {

// `bits` holds the whole image of `format` (biSizeImage bytes, an uncompressed format).
bool WriteDibFile(const std::wstring& path, const BITMAPINFOHEADER& format,
                  const std::vector<std::uint8_t>& bits);

}  // namespace vfwcapture
