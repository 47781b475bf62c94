/*
 * Brings a window picture to the snapshot size in a temporary pool buffer and hands it to
 * WriteBmpFile. The file is opened only after the copy or the scaling has succeeded, so a failure
 * before that leaves an existing snapshot as it was.
 */
#include "drivers/usbcamera/snapshot/snapshot_step.h"

#include <cstring>
#include <span>

#include "drivers/usbcamera/picture/scalers.h"
#include "drivers/usbcamera/snapshot/snapshot_file.h"
#include "kernel/pool.h"

namespace usbcamera {

namespace {
constexpr std::uint32_t kSnapshotTag = kernel::PoolTag("ZSnp");
}  // namespace

kernel::NTSTATUS WriteWindowSnapshot(CameraFamily family, const std::uint8_t* rgb, int windowWidth, int windowHeight,
                                     std::int32_t snapshotHeight, std::u16string_view path) {
  const std::int32_t snapshotWidth = SnapshotWidth(snapshotHeight, windowWidth);
  if (snapshotWidth <= 0 || snapshotHeight <= 0) return kernel::STATUS_INVALID_PARAMETER;
  const std::uint64_t bytes = std::uint64_t{static_cast<std::uint32_t>(snapshotWidth)} *
                              static_cast<std::uint32_t>(snapshotHeight) * 3;
  kernel::PoolBuffer copy =
      kernel::AllocatePoolBuffer(kernel::PoolType::Paged, static_cast<std::size_t>(bytes), kSnapshotTag);
  if (!copy) return kernel::STATUS_INSUFFICIENT_RESOURCES;
  const std::span<std::uint8_t> picture{copy.get(), static_cast<std::size_t>(bytes)};
  if (snapshotWidth == windowWidth && snapshotHeight == windowHeight) {
    // The buffer size sets the length, so `rgb` must hold the full window picture, 921600 bytes at
    // 640 x 480.
    std::memcpy(picture.data(), rgb, picture.size());
  } else if (picture::ScaleWindow(family, rgb, windowWidth, windowHeight, picture, snapshotWidth, snapshotHeight) !=
             bytes) {
    return kernel::STATUS_INSUFFICIENT_RESOURCES;
  }
  // Passing snapshotWidth as the output width makes the lookup in WriteBmpFile end at the same
  // width, for listed heights and others alike.
  return WriteBmpFile(path, picture, snapshotHeight, snapshotWidth);
}

}  // namespace usbcamera
