/*
 * Holds one picture as its encoded file bytes, in a global block with a stream over it, and
 * decodes from them when asked. A file, a memory buffer or a DIB wrapped as a BMP file is first
 * brought into such a block, which HoldEncodedBlock takes over and LearnPictureSize tests. Drawing
 * and saving then get their picture through TakeDecodedPicture, except that small drawings of a
 * JPEG use the eighth kept from loading. m_bValid guards these uses, and Release returns the
 * converter to empty.
 */
#include "ImageConverter.h"

#include <gdiplus.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>

#include "DibBmpFile.h"
#include "ImageEncoders.h"
#include "JpegEighth.h"

namespace {

// The converter's size is an int: files of 2 GiB or more are refused.
constexpr UINT64 kMaxHeldBytes = 0x7FFFFFFF;

// Decodes the held bytes from their start; nullptr when GDI+ cannot, or has no memory for it.
std::unique_ptr<Gdiplus::Image> DecodeHeldBytes(IStream* stream) {
  if (!stream) return nullptr;
  // An earlier decode leaves the stream's position wherever it stopped reading, so each decode
  // rewinds first.
  LARGE_INTEGER start{};
  if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) return nullptr;
  std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromStream(stream));
  if (!image || image->GetLastStatus() != Gdiplus::Ok) return nullptr;
  return image;
}

// A movable block of the file's whole content, or nullptr.
HGLOBAL ReadWholeFile(HANDLE file, UINT64 length) {
  // CreateStreamOnHGlobal, which later wraps this block, requires movable memory.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(length));
  if (!block) return nullptr;
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  bool complete = false;
  if (bytes) {
    UINT64 done = 0;
    while (done < length) {
      DWORD read = 0;
      const DWORD want = static_cast<DWORD>(length - done);  // length < 2 GiB
      // ReadFile may deliver less than asked, hence the loop. A read of 0 bytes means the file
      // ended before the measured length; the block is then incomplete and is freed below.
      if (!ReadFile(file, bytes + done, want, &read, nullptr) || read == 0) break;
      done += read;
    }
    complete = done == length;
    GlobalUnlock(block);
  }
  if (!complete) {
    GlobalFree(block);
    return nullptr;
  }
  return block;
}

}  // namespace

CImageConverter::CImageConverter(LONG nJpegQuality) : m_nJpegQuality(nJpegQuality) {}

CImageConverter::~CImageConverter() { Release(); }

BOOL CImageConverter::LoadFromFile(LPCWSTR lpszPath) {
  // Every failed load leaves the converter empty, so that nothing of the previous picture
  // can still be drawn or saved.
  HANDLE file = lpszPath ? CreateFileW(lpszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                         : INVALID_HANDLE_VALUE;
  if (file == INVALID_HANDLE_VALUE) {
    Release();
    return FALSE;
  }
  LARGE_INTEGER length{};
  HGLOBAL block = nullptr;
  if (GetFileSizeEx(file, &length) && length.QuadPart > 0 &&
      static_cast<UINT64>(length.QuadPart) <= kMaxHeldBytes) {
    block = ReadWholeFile(file, static_cast<UINT64>(length.QuadPart));
  }
  CloseHandle(file);
  // The previous picture goes only after the reading is over, and before HoldEncodedBlock
  // overwrites the stream and block members.
  Release();
  if (!block) return FALSE;
  return HoldEncodedBlock(block, static_cast<int>(length.QuadPart));
}

BOOL CImageConverter::LoadFromMemory(const BYTE* pData, int nLength) {
  // Bad arguments return before Release and so keep the picture already held; a failure further
  // down leaves the converter empty.
  if (!pData || nLength <= 0) return FALSE;
  Release();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(nLength));
  if (!block) return FALSE;
  void* bytes = GlobalLock(block);
  if (!bytes) {
    GlobalFree(block);
    return FALSE;
  }
  std::memcpy(bytes, pData, static_cast<size_t>(nLength));
  GlobalUnlock(block);
  return HoldEncodedBlock(block, nLength);
}

BOOL CImageConverter::LoadFromDIB(const BITMAPINFO* pInfo, const void* pBits) {
  if (!pInfo || !pBits) return FALSE;
  DibBmpLayout layout{};
  // Measuring comes before Release, so a refused header also keeps the held picture. The limit on
  // nTotalBytes makes the later cast to int exact.
  if (!MeasureDibBmpFile(pInfo->bmiHeader, &layout)) return FALSE;
  Release();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(layout.nTotalBytes));
  if (!block) return FALSE;
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  if (!bytes) {
    GlobalFree(block);
    return FALSE;
  }
  WriteDibBmpFile(*pInfo, pBits, layout, bytes);
  GlobalUnlock(block);
  return HoldEncodedBlock(block, static_cast<int>(layout.nTotalBytes));
}

// Takes ownership of hBlock whatever the result: it is freed here when no stream can be made, or
// by Release when the bytes are no picture. Callers must not free it, and must have called Release
// before, since the members are overwritten.
BOOL CImageConverter::HoldEncodedBlock(HGLOBAL hBlock, int nSize) {
  // The converter owns the block; the stream only reads it, so Release frees it once.
  if (FAILED(CreateStreamOnHGlobal(hBlock, FALSE, &m_pStream))) {
    m_pStream = nullptr;
    GlobalFree(hBlock);
    return FALSE;
  }
  m_hGlobal = hBlock;
  if (!LearnPictureSize(nSize)) return FALSE;
  m_nSize = nSize;
  return TRUE;
}

// Tries the cheap way first. When DecodeJpegEighth accepts the bytes, no full decode happens at
// load time; otherwise GDI+ must decode them, and that image is kept for its first use.
BOOL CImageConverter::LearnPictureSize(int nSize) {
  // A JPEG file that decodes at one eighth is a picture, with its size in its frame header.
  auto eighth = std::make_unique<JpegEighth>();
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(m_hGlobal));
  const bool bEighth = bytes && DecodeJpegEighth(bytes, static_cast<size_t>(nSize), eighth.get());
  if (bytes) GlobalUnlock(m_hGlobal);
  if (bEighth) {
    m_nWidth = eighth->nWidth;
    m_nHeight = eighth->nHeight;
    m_pEighth = std::move(eighth);
    m_bValid = TRUE;
    return TRUE;
  }
  std::unique_ptr<Gdiplus::Image> image = DecodeHeldBytes(m_pStream);
  if (!image || image->GetType() == Gdiplus::ImageTypeUnknown) {
    Release();
    return FALSE;
  }
  m_nWidth = static_cast<int>(image->GetWidth());
  m_nHeight = static_cast<int>(image->GetHeight());
  m_bValid = TRUE;
  m_pLoadedPicture = std::move(image);
  return TRUE;
}

// Hands over the image left from loading, if there is one; the move empties the member, so later
// calls decode the held bytes anew. GDI+ needs the stream for as long as the image lives, so the
// image must be gone before Release.
std::unique_ptr<Gdiplus::Image> CImageConverter::TakeDecodedPicture() {
  if (!m_bValid) return nullptr;
  if (m_pLoadedPicture) return std::move(m_pLoadedPicture);
  return DecodeHeldBytes(m_pStream);
}

BOOL CImageConverter::SaveToFile(LPCWSTR lpszPath) {
  if (!m_bValid || !lpszPath) return FALSE;
  LPCWSTR mimeType = MimeTypeFromExtension(ExtensionFromPath(lpszPath));
  if (!mimeType) return FALSE;
  CLSID encoder{};
  if (!GetEncoderClsid(mimeType, &encoder)) return FALSE;
  std::unique_ptr<Gdiplus::Image> image = TakeDecodedPicture();
  if (!image) return FALSE;
  const CImageSaveParameters parameters(mimeType, m_nJpegQuality);
  if (image->Save(lpszPath, &encoder, parameters.Get()) != Gdiplus::Ok) return FALSE;
  // Frees the decoded picture before the check below decodes the written file, so the two need not
  // be in memory together.
  image.reset();
  if (!FileDecodesAs(lpszPath, m_nWidth, m_nHeight)) {
    DeleteFileW(lpszPath);
    return FALSE;
  }
  return TRUE;
}

BOOL CImageConverter::CanWriteExtension(LPCWSTR lpszPath) {
  if (!lpszPath) return FALSE;
  LPCWSTR mimeType = MimeTypeFromExtension(ExtensionFromPath(lpszPath));
  CLSID encoder{};
  return mimeType && GetEncoderClsid(mimeType, &encoder);
}

// Loads into a converter of its own, so the picture held by the caller's converter is not
// disturbed. Sizes are compared, not pixels.
BOOL CImageConverter::FileDecodesAs(LPCWSTR lpszPath, int nWidth, int nHeight) {
  CImageConverter check;
  return check.LoadFromFile(lpszPath) && check.m_nWidth == nWidth && check.m_nHeight == nHeight;
}

BOOL CImageConverter::Draw(CDC* pDC, CRect rcSource, CRect rcDest) {
  if (!pDC || !m_bValid) return FALSE;
  Gdiplus::Graphics graphics(pDC->GetSafeHdc());
  if (graphics.GetLastStatus() != Gdiplus::Ok) return FALSE;
  const Gdiplus::Rect destination(rcDest.left, rcDest.top, rcDest.right - rcDest.left,
                                  rcDest.bottom - rcDest.top);
  // A source of 1600 x 1200 drawn at 200 x 150 passes, as 200 * 8 = 1600 and 150 * 8 = 1200; at
  // 201 wide, 1608 exceeds 1600 and the full picture is decoded. The bitmap below uses the
  // eighth's pixels in place, so m_pEighth must outlive it.
  if (m_pEighth && rcDest.Width() * 8 <= rcSource.Width() && rcDest.Height() * 8 <= rcSource.Height()) {
    // Drawn no larger than one eighth: the eighth picture has every pixel the drawing needs.
    Gdiplus::Bitmap eighth(m_pEighth->nEighthWidth, m_pEighth->nEighthHeight,
                           m_pEighth->nEighthWidth * 4, PixelFormat32bppRGB,
                           reinterpret_cast<BYTE*>(m_pEighth->pixels.data()));
    if (eighth.GetLastStatus() != Gdiplus::Ok) return FALSE;
    // The source rectangle is scaled in floating point to keep fractions: a left edge of 20
    // becomes 2.5 in the eighth.
    return graphics.DrawImage(&eighth, Gdiplus::RectF(destination.X, destination.Y, destination.Width, destination.Height),
                              rcSource.left / 8.0F, rcSource.top / 8.0F, rcSource.Width() / 8.0F,
                              rcSource.Height() / 8.0F, Gdiplus::UnitPixel, nullptr) == Gdiplus::Ok;
  }
  std::unique_ptr<Gdiplus::Image> image = TakeDecodedPicture();
  if (!image) return FALSE;
  return graphics.DrawImage(image.get(), destination, rcSource.left, rcSource.top,
                            rcSource.right - rcSource.left, rcSource.bottom - rcSource.top,
                            Gdiplus::UnitPixel, nullptr) == Gdiplus::Ok;
}

// The caller owns the image and must delete it while this converter still holds the same picture,
// because the image reads from its stream.
Gdiplus::Image* CImageConverter::DecodeHeldPicture() { return TakeDecodedPicture().release(); }

// The order matters: the image depends on the stream, and the stream on the block. Width, height
// and size keep their old values, so they mean something only while m_bValid is set.
void CImageConverter::Release() {
  m_pLoadedPicture.reset();
  m_pEighth.reset();
  if (m_pStream) {
    m_pStream->Release();
    m_pStream = nullptr;
  }
  if (m_hGlobal) {
    GlobalFree(m_hGlobal);
    m_hGlobal = nullptr;
  }
  m_bValid = FALSE;
}

BOOL CImageConverter::GetEncoderClsid(LPCWSTR lpszMimeType, CLSID* pClsid) {
  if (!lpszMimeType || !pClsid) return FALSE;
  UINT count = 0;
  UINT size = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return FALSE;
  // GDI+ wants size bytes, more than count records, because the strings that the records point to,
  // such as MimeType, lie in the same buffer.
  std::unique_ptr<BYTE, decltype(&std::free)> buffer(static_cast<BYTE*>(std::malloc(size)),
                                                     &std::free);
  if (!buffer) return FALSE;
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.get());
  if (Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok) return FALSE;
  for (UINT i = 0; i < count; ++i) {
    if (codecs[i].MimeType && std::wcscmp(codecs[i].MimeType, lpszMimeType) == 0) {
      *pClsid = codecs[i].Clsid;
      return TRUE;
    }
  }
  return FALSE;
}
