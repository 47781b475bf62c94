/*
 * Reads overlay files into pool buffers of a fixed size and draws them over a B, G, R picture. The
 * reader fills whatever the file does not supply with the kind's transparent value, so the drawing
 * functions can walk a whole overlay without knowing how much was read. Both skip transparent
 * pixels and change the picture in place.
 */
#include "drivers/usbcamera/picture/overlays.h"

#include <cstring>

#include "kernel/file.h"
#include "kernel/pool.h"

namespace usbcamera::picture {
namespace {

constexpr std::uint32_t kOverlayTag = kernel::PoolTag("ZOvl");
constexpr int kIndicatorWidth = 64, kIndicatorHeight = 48, kIndicatorTopRow = 2;

}  // namespace

OverlayBuffer ReadOverlayFile(std::u16string_view path, OverlayKind kind) {
  const bool frame = kind == OverlayKind::PhotoFrame;
  const std::size_t bytes = frame ? kPhotoFrameBytes : kZoomIndicatorBytes;
  kernel::KernelFile file;
  if (!kernel::NT_SUCCESS(file.Open(path, kernel::FileDisposition::Open))) return nullptr;
  auto* memory = static_cast<std::uint8_t*>(kernel::AllocatePool(kernel::PoolType::NonPaged, bytes, kOverlayTag));
  if (memory == nullptr) return nullptr;
  // Owns the memory from here on, so the early return after a failed read frees it.
  std::shared_ptr<std::uint8_t[]> buffer(memory, kernel::PoolDeleter{});
  // A frame is transparent where its alpha is 0 (the pool hands out zeroed memory), an
  // indicator where it is white.
  if (!frame) std::memset(memory, 0xFF, bytes);
  std::size_t read = 0;
  if (!kernel::NT_SUCCESS(file.Read(0, {memory, bytes}, read)) || read == 0) return nullptr;
  if (frame) {
    // A pixel cut off by the end of the file shows nothing.
    const std::size_t whole = read / 4 * 4;
    std::memset(memory + whole, 0, bytes - whole);
  } else {
    const std::size_t whole = read / 3 * 3;
    std::memset(memory + whole, 0xFF, bytes - whole);
  }
  return buffer;
}

void ApplyPhotoFrame(std::uint8_t* rgb, int width, int height, const std::uint8_t* frame, int index) {
  if ((width != 640 || height != 480) && (width != 320 || height != 240)) return;
  // With k = 2, a frame value of 200 over a picture value of 100 gives (200 x 8 + 100 x 2) / 10 =
  // 180; with k = 0 the frame value replaces the picture's.
  const int k = index == 4 ? 2 : 0;
  const int step = 640 / width;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* f = frame + static_cast<std::size_t>(y) * step * 640 * 4;
    std::uint8_t* p = rgb + static_cast<std::size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x, f += 4 * step, p += 3) {
      // Alpha is only a switch: any value but 0 draws the pixel at the same strength.
      if (f[3] == 0) continue;
      for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>((f[c] * (10 - k) + p[c] * k) / 10);
    }
  }
}

void ApplyZoomIndicator(std::uint8_t* rgb, int width, int height, const std::uint8_t* indicator) {
  if (width < kIndicatorWidth || height < kIndicatorTopRow + kIndicatorHeight) return;
  // File row 0 is the lowest: picture row 49 from the top.
  const int firstStoredRow = height - (kIndicatorTopRow + kIndicatorHeight);
  for (int i = 0; i < kIndicatorHeight; ++i) {
    const std::uint8_t* in = indicator + static_cast<std::size_t>(i) * kIndicatorWidth * 3;
    std::uint8_t* out = rgb + static_cast<std::size_t>(firstStoredRow + i) * width * 3;
    for (int x = 0; x < kIndicatorWidth; ++x, in += 3, out += 3) {
      if (in[0] == 0xFF && in[1] == 0xFF && in[2] == 0xFF) continue;
      std::memcpy(out, in, 3);
    }
  }
}

}  // namespace usbcamera::picture
