/*
 * Has GDI+ encode the held picture as a BMP into a compound-file stream, then reads it back and
 * splits it at the pixel offset, leaving out the file header. The caller's vectors change only
 * once everything was read.
 */
#include "video/vfw/VFWImageConverter.h"

#include <objbase.h>
#include <gdiplus.h>

#include <cstdint>
#include <memory>

namespace {

constexpr wchar_t kImageStreamName[] = L"StmImage";
constexpr ULONG kFileHeaderBytes = 14;
constexpr std::uint64_t kMaxDibBytes = 0x7FFFFFFF;

// Releases a COM pointer at the end of its scope.
template <typename T>
struct ComRelease {
  void operator()(T* p) const {
    if (p) p->Release();
  }
};
template <typename T>
using ComPtr = std::unique_ptr<T, ComRelease<T>>;

// A stream may deliver fewer bytes than asked for, so reading goes on until the count is reached.
// A read of zero bytes means the end and fails instead of looping forever.
bool ReadExactly(IStream* stream, BYTE* buffer, ULONG count) {
  ULONG done = 0;
  while (done < count) {
    ULONG read = 0;
    if (FAILED(stream->Read(buffer + done, count - done, &read)) || read == 0) return false;
    done += read;
  }
  return true;
}

}  // namespace

BOOL CVFWImageConverter::ConvertToDIB(std::vector<BYTE>& bits, std::vector<BYTE>& header) {
  if (!m_bValid) return FALSE;
  CLSID bmpEncoder{};
  if (!GetEncoderClsid(L"image/bmp", &bmpEncoder)) return FALSE;
  std::unique_ptr<Gdiplus::Image> picture(DecodeHeldPicture());
  if (!picture) return FALSE;

  IStorage* rawStorage = nullptr;
  if (FAILED(StgCreateDocfile(kCompoundFilePath,
                              STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &rawStorage)))
    return FALSE;
  ComPtr<IStorage> storage(rawStorage);
  IStream* rawStream = nullptr;
  if (FAILED(storage->CreateStream(kImageStreamName,
                                   STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                   &rawStream)))
    return FALSE;
  // Declared after the storage, so it is released before it.
  ComPtr<IStream> stream(rawStream);
  if (picture->Save(stream.get(), &bmpEncoder, nullptr) != Gdiplus::Ok) return FALSE;

  LARGE_INTEGER zero{};
  ULARGE_INTEGER end{};
  // Seeking to the end yields the size; the second seek rewinds for reading.
  if (FAILED(stream->Seek(zero, STREAM_SEEK_END, &end))) return FALSE;
  if (FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr))) return FALSE;
  const std::uint64_t size = end.QuadPart;

  BITMAPFILEHEADER fileHeader{};
  static_assert(sizeof(BITMAPFILEHEADER) == kFileHeaderBytes);
  if (size < kFileHeaderBytes ||
      !ReadExactly(stream.get(), reinterpret_cast<BYTE*>(&fileHeader), kFileHeaderBytes) ||
      fileHeader.bfType != 0x4D42)  // "BM"
    return FALSE;
  // The offset and the size come from what the encoder wrote: both must lie inside the stream
  // and leave room for an info header.
  const std::uint64_t offBits = fileHeader.bfOffBits;
  // The offset must be at least 14 + 40 = 54 and no larger than the size, or the subtractions
  // below would wrap around.
  if (size > kMaxDibBytes || offBits < kFileHeaderBytes + sizeof(BITMAPINFOHEADER) || offBits > size)
    return FALSE;
  // A 2 by 2 picture at 24 bits has offset 54 and size 70, giving 40 header bytes and 16 pixel
  // bytes, two rows padded to 8.
  std::vector<BYTE> infoBlock(static_cast<std::size_t>(offBits - kFileHeaderBytes));
  std::vector<BYTE> bitsBlock(static_cast<std::size_t>(size - offBits));
  if (!ReadExactly(stream.get(), infoBlock.data(), static_cast<ULONG>(infoBlock.size())) ||
      !ReadExactly(stream.get(), bitsBlock.data(), static_cast<ULONG>(bitsBlock.size())))
    return FALSE;
  header.swap(infoBlock);
  bits.swap(bitsBlock);
  return TRUE;
}
