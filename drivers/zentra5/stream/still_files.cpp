/*
 * Writes a camera frame unchanged to a numbered file; the caller's counter picks the name and
 * moves on after each call, so after 10,000 names old files are overwritten.
 */
#include "drivers/zentra5/stream/still_files.h"

#include <algorithm>

#include "kernel/file.h"

namespace zentra5 {

using namespace kernel;

namespace {

constexpr std::u16string_view kStillFolder = u"img";
constexpr std::uint32_t kStillNames = 10'000;
constexpr std::size_t kPiece = 512;

NTSTATUS WriteWhole(std::u16string_view path, std::span<const std::uint8_t> frame) {
  KernelFile file;
  NTSTATUS status = file.Open(path, FileDisposition::OverwriteIf);
  if (!NT_SUCCESS(status)) return status;
  std::size_t written = 0;
  // A frame of 1,300 bytes goes out as 512, 512 and 276; the first failed piece ends the loop.
  for (std::size_t done = 0; NT_SUCCESS(status) && done < frame.size(); done += kPiece) {
    status = file.Write(done, frame.subspan(done, std::min(kPiece, frame.size() - done)), written);
  }
  file.Close();
  return status;
}

}  // namespace

std::u16string StillFileName(std::uint32_t counter) {
  const std::uint32_t n = counter % kStillNames;
  std::u16string name = u"pic";
  // Counter 10,042 gives pic0042.jpg.
  for (std::uint32_t unit = 1000; unit > 0; unit /= 10) name += static_cast<char16_t>(u'0' + n / unit % 10);
  return name + u".jpg";
}

NTSTATUS WriteJpegStillFile(Settings& settings, std::span<const std::uint8_t> frame,
                            std::atomic<std::uint32_t>& counter) {
  const std::u16string path = settings.WorkingFilePath(kStillFolder, StillFileName(counter.load()));
  NTSTATUS status = WriteWhole(path, frame);
  // The second try reopens the file and starts again from byte 0.
  if (!NT_SUCCESS(status)) status = WriteWhole(path, frame);
  ++counter;
  return status;
}

}  // namespace zentra5
