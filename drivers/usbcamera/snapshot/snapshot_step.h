#pragma once
// The snapshot step of a frame road: the finished window picture, scaled to the snapshot size in
// a buffer of its own, written as Image.DAT.
#include <cstdint>
#include <string_view>

#include "drivers/usbcamera/camera_family.h"
#include "kernel/status.h"

namespace usbcamera {

// Writes the RGB24 window picture `rgb` (windowWidth x windowHeight, 640 x 480 or 320 x 240,
// bottom row first) to `path` at `snapshotHeight`, one of the heights the window serves
// (ServedSnapshotHeight): a copy for the window's own height, else the family's scaler into a
// fresh buffer of the snapshot size, freed again afterwards. A buffer that cannot be had writes
// nothing (STATUS_INSUFFICIENT_RESOURCES); otherwise WriteBmpFile's status.
kernel::NTSTATUS WriteWindowSnapshot(CameraFamily family, const std::uint8_t* rgb, int windowWidth, int windowHeight,
                                     std::int32_t snapshotHeight, std::u16string_view path);

}  // namespace usbcamera
