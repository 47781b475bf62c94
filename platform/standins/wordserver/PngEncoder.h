#pragma once
// PNG files of the stand-in's pictures: 8-bit RGB, unfiltered rows in stored (uncompressed)
// deflate blocks, so a picture is kept exactly. Portable.

#include <cstdint>
#include <vector>

#include "WordDocument.h"

namespace wordserver {

// The largest picture encoded, in bytes of pixels.
constexpr std::uint64_t kMaxPictureBytes = 512ull << 20;

// The PNG file of the picture; empty when its size is not positive, over kMaxPictureBytes or
// does not match its bytes.
std::vector<std::uint8_t> EncodePng(const Picture& picture);

}  // namespace wordserver
