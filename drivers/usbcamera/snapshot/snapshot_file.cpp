/*
 * Maps snapshot heights to widths and writes a finished picture as header, pixels and trailer.
 * WriteBmpFile derives the width from the height through SnapshotWidth and checks the size before
 * it opens the file, so a refused picture leaves an existing file untouched. After that the first
 * failing write ends the output, and its status is returned once the file is closed.
 */
#include "drivers/usbcamera/snapshot/snapshot_file.h"

#include <algorithm>

#include "kernel/file.h"

namespace usbcamera {

using namespace kernel;

namespace {

struct SnapshotSize {
  std::int32_t height, width;
};
constexpr SnapshotSize kSnapshotSizes[] = {
    {120, 160},   {144, 176},   {240, 320},   {288, 352},   {480, 640},   {600, 800},   {960, 1280},
    {1024, 1280}, {1200, 1600}, {1920, 2560}, {2400, 3200}, {2880, 3840}, {3000, 4000},
};
constexpr std::int32_t kWideWindowHeights[] = {480, 600, 960, 1024, 1200, 1920, 2400, 2880, 3000};
constexpr std::int32_t kSmallWindowHeights[] = {120, 144, 240, 288, 480, 600};
// The file goes out in pieces of this size.
constexpr std::size_t kPiece = 512;
constexpr std::uint8_t kTrailer[2] = {0xFF, 0xD9};

}  // namespace

// The height alone picks the entry, so heights in the table must stay unique: 1024 gives 1280,
// while 500 gives outputWidth.
std::int32_t SnapshotWidth(std::int32_t height, std::int32_t outputWidth) {
  for (const SnapshotSize& size : kSnapshotSizes) {
    if (size.height == height) return size.width;
  }
  return outputWidth;
}

std::int32_t ServedSnapshotHeight(int windowWidth, std::int32_t height) {
  if (windowWidth >= 640) {
    return std::ranges::find(kWideWindowHeights, height) != std::end(kWideWindowHeights) ? height : 480;
  }
  return std::ranges::find(kSmallWindowHeights, height) != std::end(kSmallWindowHeights) ? height : 240;
}

NTSTATUS WriteBmpFile(std::u16string_view path, std::span<const std::uint8_t> pixels, std::int32_t height,
                      std::int32_t outputWidth) {
  const std::int32_t width = SnapshotWidth(height, outputWidth);
  // The header keeps 16 bits of each side; a picture that does not fit it, or is larger than the
  // pixels handed over, would be written torn.
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return STATUS_INVALID_PARAMETER;
  // The product is formed in 64 bits because sides of 65535 would need 12884508675 bytes, more
  // than 32 bits hold.
  const std::uint64_t bytes = std::uint64_t{static_cast<std::uint32_t>(width)} * static_cast<std::uint32_t>(height) * 3;
  if (pixels.size() < bytes) return STATUS_INVALID_PARAMETER;

  KernelFile file;
  NTSTATUS status = file.Open(path, FileDisposition::Create);
  // Create is tried first; if it fails for whatever reason, the second open decides the status.
  if (!NT_SUCCESS(status)) status = file.Open(path, FileDisposition::OverwriteIf);
  if (!NT_SUCCESS(status)) return status;

  // The low byte comes first: a width of 640 (0x0280) is stored as 80 02.
  const std::uint8_t header[4] = {static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
                                  static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8)};
  std::size_t written = 0;
  status = file.Write(0, header, written);
  std::uint64_t offset = sizeof(header);
  for (std::uint64_t done = 0; NT_SUCCESS(status) && done < bytes; done += kPiece) {
    // The last piece may be shorter: 160 x 120 needs 57600 bytes, which is 112 full pieces and one
    // of 256. The file offset runs 4 bytes ahead of `done` because of the header.
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, bytes - done));
    status = file.Write(offset, pixels.subspan(static_cast<std::size_t>(done), piece), written);
    offset += piece;
  }
  if (NT_SUCCESS(status)) status = file.Write(offset, kTrailer, written);
  file.Close();
  return status;
}

}  // namespace usbcamera
