#pragma once
// The overlays drawn over the RGB24 window picture: the photo frame and the zoom indicator, and
// the reading of their files.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace usbcamera::picture {

using OverlayBuffer = std::shared_ptr<const std::uint8_t[]>;

// A photo frame holds 640 x 480 pixels of B, G, R, A, a zoom indicator 64 x 48 pixels of B, G, R
// with white transparent; both in stored row order.
enum class OverlayKind { PhotoFrame, ZoomIndicator };
constexpr std::uint32_t kPhotoFrameBytes = 640 * 480 * 4;   // frame<N>.DAT as a photo frame
constexpr std::uint32_t kZoomIndicatorBytes = 64 * 48 * 3;  // frame<N>.DAT as a zoom indicator

// Reads an overlay file ("\DosDevices\..." path) in one request into a fresh buffer of the
// overlay's size. What a short read leaves unread is transparent. Null when the file cannot be
// opened or read, or the buffer cannot be had.
OverlayBuffer ReadOverlayFile(std::u16string_view path, OverlayKind kind);

// Photo frame `index` over a 640 x 480 or 320 x 240 picture: where the frame is opaque the
// picture becomes (frame x (10 - k) + picture x k) / 10, k = 2 for frame 4, else 0. The 320
// window samples every second pixel of every second frame row.
void ApplyPhotoFrame(std::uint8_t* rgb, int width, int height, const std::uint8_t* frame, int index);

// The indicator over columns 0..63 and rows 2..49 from the top of the picture.
void ApplyZoomIndicator(std::uint8_t* rgb, int width, int height, const std::uint8_t* indicator);

}  // namespace usbcamera::picture
