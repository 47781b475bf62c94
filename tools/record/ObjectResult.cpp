#include "record/ObjectResult.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "record/ArchiveIo.h"
#include "record/ImageBuffers.h"

using namespace measurix::archive_io;

IMPLEMENT_SERIAL(CObjectResult, CObject, 1)

namespace {

constexpr int kBytesPerPixel = 4;
constexpr std::size_t kPixelChunk = 64 * 1024;

// Bytes of a picture whose width x height is positive (both sizes may be negative).
std::uint64_t PixelBytes(int width, int height) {
  const std::int64_t pixels = static_cast<std::int64_t>(width) * height;
  // Only two sizes of -2^31 reach a byte count beyond 64 bits: no archive holds that much.
  if (static_cast<std::uint64_t>(pixels) > UINT64_MAX / kBytesPerPixel)
    AfxThrowArchiveException(CArchiveException::endOfFile);
  return static_cast<std::uint64_t>(pixels) * kBytesPerPixel;
}

// Reads the pixels of a picture into a new registered buffer. The archive must hold them
// all before anything is allocated, whatever size the picture's header claims.
BYTE* ReadPixels(CArchive& ar, std::uint64_t bytes) {
  ar.EnsureBytesRemaining(bytes);
  if (bytes > SIZE_MAX) AfxThrowMemoryException();
  BYTE* buffer = measurix::AllocateImageBuffer(static_cast<std::size_t>(bytes));
  ReadExact(ar, buffer, static_cast<std::size_t>(bytes));
  return buffer;
}

// Reads and drops the bytes of a picture element that keeps no pixels.
void SkipPixels(CArchive& ar, std::uint64_t bytes) {
  ar.EnsureBytesRemaining(bytes);
  std::uint8_t scratch[kPixelChunk];
  while (bytes > 0) {
    const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, kPixelChunk));
    ReadExact(ar, scratch, chunk);
    bytes -= chunk;
  }
}

// Elements of variable size are sized at most this many at once ahead of their reading.
constexpr std::uint64_t kPresizedElements = 4096;

// A count of zero or below reads no element. The array is sized once for as many elements as
// the data left can hold (each takes at least minimalBytes), up to kPresizedElements; a count
// larger than the data stops at the end of the data. Whatever the failure, the array keeps
// exactly the elements read whole.
template <typename Array, typename Read>
void LoadArray(CArchive& ar, Array& array, std::uint64_t minimalBytes, Read read) {
  const std::int32_t count = ReadInt32(ar);
  if (count <= 0) return;
  const std::uint64_t fit = ar.GetBytesRemaining() / minimalBytes;
  const auto presized = static_cast<INT_PTR>(
      std::min({static_cast<std::uint64_t>(count), fit, kPresizedElements}));
  array.SetSize(presized);
  INT_PTR done = 0;
  try {
    for (; done < count; ++done) {
      if (done < presized) {
        array[done] = read();
      } else {
        array.Add(read());
      }
    }
  } catch (...) {
    array.SetSize(done);
    throw;
  }
}

// An array of plain elements archived as their own bytes (little-endian 32-bit integers, raw
// doubles, no padding): the elements the data left holds whole are read in one piece, and a
// count larger than the data then raises endOfFile.
template <std::size_t kArchivedBytes, typename Array>
void LoadPlainArray(CArchive& ar, Array& array) {
  using Element = std::remove_pointer_t<decltype(array.GetData())>;
  static_assert(std::is_trivially_copyable_v<Element> && sizeof(Element) == kArchivedBytes,
                "the element is archived as its own bytes");
  const std::int32_t count = ReadInt32(ar);
  if (count <= 0) return;
  const std::uint64_t whole =
      std::min<std::uint64_t>(static_cast<std::uint64_t>(count), ar.GetBytesRemaining() / kArchivedBytes);
  array.SetSize(static_cast<INT_PTR>(whole));
  ReadExact(ar, array.GetData(), static_cast<std::size_t>(whole * kArchivedBytes));
  ar.EnsureBytesRemaining(static_cast<std::uint64_t>(count - static_cast<std::int32_t>(whole)) * kArchivedBytes);
}

template <typename Array, typename Write>
void StoreArray(CArchive& ar, const Array& array, Write write) {
  WriteInt32(ar, static_cast<std::int32_t>(array.GetSize()));
  for (INT_PTR i = 0; i < array.GetSize(); ++i) write(array[i]);
}

}  // namespace

CObjectResult::CObjectResult() : m_nID(0), m_bSelected(FALSE), m_nToolType(-1) {}

CObjectResult::~CObjectResult() = default;

bool CObjectResult::HasPixels(const S_ImageData& image) {
  return image.pData != nullptr && image.nWidth > 0 && image.nHeight > 0;
}

void CObjectResult::Clear() {
  m_nID = 0;
  m_bSelected = FALSE;
  m_nToolType = -1;
  m_arrDescribe.RemoveAll();
  m_arrPoints.RemoveAll();
  m_arrLines.RemoveAll();
  m_arrRects.RemoveAll();
  m_arrCircles.RemoveAll();
  m_arrEllipses.RemoveAll();
  m_arrValues.RemoveAll();
  m_arrLongs.RemoveAll();
  m_arrStrings.RemoveAll();
  m_arrColors.RemoveAll();
  m_arrAdjust.RemoveAll();
  m_arrImages.RemoveAll();
}

void CObjectResult::Copy(CObjectResult* pDst, const CObjectResult* pSrc) {
  if (pDst == pSrc) return;
  pDst->Clear();
  pDst->m_nID = pSrc->m_nID;
  pDst->m_bSelected = pSrc->m_bSelected;
  pDst->m_nToolType = pSrc->m_nToolType;
  pDst->m_arrDescribe.Append(pSrc->m_arrDescribe);
  pDst->m_arrPoints.Append(pSrc->m_arrPoints);
  pDst->m_arrLines.Append(pSrc->m_arrLines);
  pDst->m_arrRects.Append(pSrc->m_arrRects);
  pDst->m_arrCircles.Append(pSrc->m_arrCircles);
  pDst->m_arrEllipses.Append(pSrc->m_arrEllipses);
  pDst->m_arrValues.Append(pSrc->m_arrValues);
  pDst->m_arrLongs.Append(pSrc->m_arrLongs);
  pDst->m_arrStrings.Append(pSrc->m_arrStrings);
  pDst->m_arrColors.Append(pSrc->m_arrColors);
  pDst->m_arrAdjust.Append(pSrc->m_arrAdjust);
  for (INT_PTR i = 0; i < pSrc->m_arrImages.GetSize(); ++i) {
    const S_ImageData& src = pSrc->m_arrImages[i];
    S_ImageData copy{0, nullptr, 0, 0};
    if (HasPixels(src)) {
      const auto bytes = static_cast<std::size_t>(PixelBytes(src.nWidth, src.nHeight));
      copy = {src.nType, measurix::AllocateImageBuffer(bytes), src.nWidth, src.nHeight};
      std::memcpy(copy.pData, src.pData, bytes);
    }
    pDst->m_arrImages.Add(copy);
  }
}

void CObjectResult::ClearInvalidImage() { measurix::ClearInvalidImageBuffers(); }

void CObjectResult::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    Store(ar);
  } else {
    Load(ar);
  }
}

void CObjectResult::Store(CArchive& ar) const {
  WriteInt32(ar, m_nID);
  WriteInt32(ar, m_bSelected);
  WriteInt32(ar, m_nToolType);
  StoreArray(ar, m_arrPoints, [&](const CPoint& p) { WritePoint(ar, p); });
  StoreArray(ar, m_arrLines, [&](const S_ObjectLine& l) {
    WritePoint(ar, l.ptStart);
    WritePoint(ar, l.ptEnd);
  });
  StoreArray(ar, m_arrRects, [&](const S_ObjectRect& r) {
    WritePoint(ar, r.pt1);
    WritePoint(ar, r.pt2);
  });
  StoreArray(ar, m_arrCircles, [&](const S_ObjectCircle& c) {
    WritePoint(ar, c.ptCenter);
    WriteDouble(ar, c.dRadius);
  });
  StoreArray(ar, m_arrEllipses, [&](const S_ObjectEllipse& e) {
    WritePoint(ar, e.pt1);
    WritePoint(ar, e.pt2);
  });
  StoreArray(ar, m_arrValues, [&](double v) { WriteDouble(ar, v); });
  StoreArray(ar, m_arrLongs, [&](LONG v) { WriteInt32(ar, v); });
  StoreArray(ar, m_arrStrings, [&](const CString& s) { WriteString(ar, s); });
  StoreArray(ar, m_arrColors, [&](COLORREF c) { WriteInt32(ar, static_cast<std::int32_t>(c)); });
  StoreArray(ar, m_arrAdjust, [&](const S_AdjustData& a) { WriteRaw(ar, &a, sizeof a); });
  StoreArray(ar, m_arrImages, [&](const S_ImageData& image) {
    if (HasPixels(image)) {
      WriteInt32(ar, image.nWidth);
      WriteInt32(ar, image.nHeight);
      WriteInt32(ar, image.nType);
      WriteRaw(ar, image.pData, static_cast<std::size_t>(PixelBytes(image.nWidth, image.nHeight)));
    } else {
      WriteInt32(ar, 0);
      WriteInt32(ar, 0);
      WriteInt32(ar, 1);
    }
  });
  StoreArray(ar, m_arrDescribe, [&](const S_ResultDescribe& row) {
    WriteString(ar, row.strName);
    WriteString(ar, row.strValue);
  });
}

void CObjectResult::Load(CArchive& ar) {
  Clear();
  std::int32_t head[3];
  ReadExact(ar, head, sizeof head);
  m_nID = head[0];
  m_bSelected = head[1];
  m_nToolType = head[2];
  LoadPlainArray<8>(ar, m_arrPoints);
  LoadPlainArray<16>(ar, m_arrLines);
  LoadPlainArray<16>(ar, m_arrRects);
  LoadPlainArray<16>(ar, m_arrCircles);
  LoadPlainArray<16>(ar, m_arrEllipses);
  LoadPlainArray<8>(ar, m_arrValues);
  LoadPlainArray<4>(ar, m_arrLongs);
  // A string takes at least its one byte of length.
  LoadArray(ar, m_arrStrings, 1, [&] { return ReadString(ar); });
  LoadPlainArray<4>(ar, m_arrColors);
  LoadPlainArray<sizeof(S_AdjustData)>(ar, m_arrAdjust);
  // A picture element takes at least its width, height and type.
  LoadArray(ar, m_arrImages, 12, [&] {
    const int width = ReadInt32(ar);
    const int height = ReadInt32(ar);
    const int type = ReadInt32(ar);
    const std::int64_t product = static_cast<std::int64_t>(width) * height;
    const bool keep = width > 0 && height > 0;
    S_ImageData image{0, nullptr, 0, 0};
    if (keep) {
      image = {type, ReadPixels(ar, PixelBytes(width, height)), width, height};
    } else if (product > 0) {
      SkipPixels(ar, PixelBytes(width, height));
    }
    return image;
  });
  // A description row takes at least the length bytes of its two texts.
  LoadArray(ar, m_arrDescribe, 2, [&] {
    S_ResultDescribe row;
    row.strName = ReadString(ar);
    row.strValue = ReadString(ar);
    return row;
  });
}
