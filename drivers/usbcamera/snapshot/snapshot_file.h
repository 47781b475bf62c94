#pragma once
// The snapshot file Image.DAT: its picture sizes and its writer.
#include <cstdint>
#include <span>
#include <string_view>

#include "kernel/status.h"

namespace usbcamera {

// The width a snapshot of `height` is stored at; a height of no snapshot size keeps
// `outputWidth`, the open stream's width.
std::int32_t SnapshotWidth(std::int32_t height, std::int32_t outputWidth);

// The snapshot height a window of `windowWidth` (640 or 320) serves for the height asked: the
// heights it serves stay, any other is taken as the window's own height.
std::int32_t ServedSnapshotHeight(int windowWidth, std::int32_t height);

// Writes the snapshot file at `path` (the family's <WorkingFolder>\Resource\Image.DAT): the 16-bit
// width and height, width x height x 3 pixel bytes (B, G, R, bottom row first) and FF D9. The
// file is created, or overwritten and cut to its new length when it exists. `pixels` must hold
// the whole picture; a picture it does not hold, or a file that cannot be opened, writes nothing
// (STATUS_INVALID_PARAMETER, the open's status).
kernel::NTSTATUS WriteBmpFile(std::u16string_view path, std::span<const std::uint8_t> pixels, std::int32_t height,
                              std::int32_t outputWidth);

}  // namespace usbcamera
