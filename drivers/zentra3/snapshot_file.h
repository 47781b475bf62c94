#pragma once
// The snapshot file Image.DAT in the resource folder: its picture sizes and its writer.
#include <cstdint>
#include <span>

#include "drivers/zentra3/settings_store.h"
#include "kernel/status.h"

namespace zentrax {

// The width a snapshot of `height` is stored at; a height of no snapshot size keeps
// `outputWidth`, the open stream's width.
std::int32_t SnapshotWidth(std::int32_t height, std::int32_t outputWidth);

// The snapshot height a window of `windowWidth` (640 or 320) serves for the height asked: the
// heights it serves stay, any other is taken as the window's own height.
std::int32_t ServedSnapshotHeight(int windowWidth, std::int32_t height);

// Writes <WorkingFolder>\Resource\Image.DAT (WorkingFolder read fresh from Capture): the 16-bit
// width and height, width x height x 3 pixel bytes (B, G, R, bottom row first) and FF D9. The
// file is created, or overwritten and cut to its new length when it exists. `pixels` must hold
// the whole picture; a picture it does not hold, or a file that cannot be opened, writes nothing
// (STATUS_INVALID_PARAMETER, the open's status).
kernel::NTSTATUS WriteBmpFile(SettingsStore& settings, std::span<const std::uint8_t> pixels, std::int32_t height,
                              std::int32_t outputWidth);

}  // namespace zentrax
