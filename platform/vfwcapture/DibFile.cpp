/*
 * Writes an uncompressed frame to disk as a .bmp in three consecutive writes, and deletes the file
 * again when one of them fails.
 */
#include "platform/vfwcapture/DibFile.h"

namespace vfwcapture {

bool WriteDibFile(const std::wstring& path, const BITMAPINFOHEADER& format,
                  const std::vector<std::uint8_t>& bits) {
  if (format.biSizeImage == 0 || bits.size() < format.biSizeImage) return false;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  // Summed in 64 bits because bfSize has 32: an image near 4 GB plus the 54 header bytes would
  // wrap.
  const std::uint64_t total = std::uint64_t{file.bfOffBits} + format.biSizeImage;
  if (total > 0xFFFFFFFFull) return false;
  file.bfSize = static_cast<DWORD>(total);

  HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(handle, &file, sizeof(file), &written, nullptr) && written == sizeof(file);
  ok = ok && WriteFile(handle, &format, sizeof(format), &written, nullptr) && written == sizeof(format);
  // biSizeImage, not bits.size(), sets the length, so a larger buffer adds no stray bytes after
  // the image.
  ok = ok && WriteFile(handle, bits.data(), format.biSizeImage, &written, nullptr) &&
       written == format.biSizeImage;
  CloseHandle(handle);
  if (!ok) DeleteFileW(path.c_str());
  return ok;
}

}  // namespace vfwcapture
