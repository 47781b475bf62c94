#include "record/ObjectResult.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

// A count of zero or below reads no element. Elements are appended one by one as they are
// read, so a count larger than the data stops at the end of the data, never allocating ahead.
template <typename Array, typename Read>
void LoadArray(CArchive& ar, Array& array, Read read) {
  const std::int32_t count = ReadInt32(ar);
  for (std::int32_t i = 0; i < count; ++i) array.Add(read());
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
  m_nID = ReadInt32(ar);
  m_bSelected = ReadInt32(ar);
  m_nToolType = ReadInt32(ar);
  LoadArray(ar, m_arrPoints, [&] { return ReadPoint(ar); });
  LoadArray(ar, m_arrLines, [&] {
    S_ObjectLine l;
    l.ptStart = ReadPoint(ar);
    l.ptEnd = ReadPoint(ar);
    return l;
  });
  LoadArray(ar, m_arrRects, [&] {
    S_ObjectRect r;
    r.pt1 = ReadPoint(ar);
    r.pt2 = ReadPoint(ar);
    return r;
  });
  LoadArray(ar, m_arrCircles, [&] {
    S_ObjectCircle c;
    c.ptCenter = ReadPoint(ar);
    c.dRadius = ReadDouble(ar);
    return c;
  });
  LoadArray(ar, m_arrEllipses, [&] {
    S_ObjectEllipse e;
    e.pt1 = ReadPoint(ar);
    e.pt2 = ReadPoint(ar);
    return e;
  });
  LoadArray(ar, m_arrValues, [&] { return ReadDouble(ar); });
  LoadArray(ar, m_arrLongs, [&] { return static_cast<LONG>(ReadInt32(ar)); });
  LoadArray(ar, m_arrStrings, [&] { return ReadString(ar); });
  LoadArray(ar, m_arrColors, [&] { return static_cast<COLORREF>(ReadInt32(ar)); });
  LoadArray(ar, m_arrAdjust, [&] {
    S_AdjustData a;
    a.nValue1 = ReadInt32(ar);
    a.nValue2 = ReadInt32(ar);
    a.nValue3 = ReadInt32(ar);
    a.nValue4 = ReadInt32(ar);
    ReadExact(ar, &a.fValue1, sizeof a.fValue1);
    ReadExact(ar, &a.fValue2, sizeof a.fValue2);
    a.dValue = ReadDouble(ar);
    return a;
  });
  LoadArray(ar, m_arrImages, [&] {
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
  LoadArray(ar, m_arrDescribe, [&] {
    S_ResultDescribe row;
    row.strName = ReadString(ar);
    row.strValue = ReadString(ar);
    return row;
  });
}
