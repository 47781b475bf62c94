/*
 * Decides which uncompressed RGB video types are accepted and how many bytes a frame of them
 * takes. Both type tests first validate the format block through VideoInfo, then require the
 * subtype, bit depth and compression to agree and ImageBytes to give a nonzero size. A size of 0
 * therefore means an unusable header, not an empty picture.
 */
#include "platform/standins/dshow/VideoFormats.h"

#include <uuids.h>

namespace standins {

namespace {

const VIDEOINFOHEADER* VideoInfo(const AM_MEDIA_TYPE* type) {
  if (!type || !IsEqualGUID(type->majortype, MEDIATYPE_Video) || !IsEqualGUID(type->formattype, FORMAT_VideoInfo) ||
      !type->pbFormat || type->cbFormat < sizeof(VIDEOINFOHEADER))
    return nullptr;
  return reinterpret_cast<const VIDEOINFOHEADER*>(type->pbFormat);
}

WORD DepthOf(const GUID& subtype) {
  if (IsEqualGUID(subtype, MEDIASUBTYPE_RGB24)) return 24;
  if (IsEqualGUID(subtype, MEDIASUBTYPE_RGB32)) return 32;
  if (IsEqualGUID(subtype, MEDIASUBTYPE_RGB555) || IsEqualGUID(subtype, MEDIASUBTYPE_RGB565)) return 16;
  return 0;
}

}  // namespace

std::uint64_t ImageBytes(const BITMAPINFOHEADER& header) {
  if (header.biBitCount != 16 && header.biBitCount != 24 && header.biBitCount != 32) return 0;
  // A negative height marks a top-down picture and is allowed. Both sides are limited to 65536, so
  // the 64-bit product below cannot overflow.
  if (header.biWidth <= 0 || header.biHeight == 0 || header.biWidth > 0x10000 || header.biHeight > 0x10000 ||
      header.biHeight < -0x10000)
    return 0;
  const std::uint64_t width = static_cast<std::uint64_t>(header.biWidth);
  const std::uint64_t height = static_cast<std::uint64_t>(header.biHeight < 0 ? -static_cast<std::int64_t>(header.biHeight)
                                                                              : header.biHeight);
  // Rows are padded to whole 32-bit words: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3
  // words, 12 bytes.
  const std::uint64_t stride = (width * header.biBitCount + 31) / 32 * 4;
  const std::uint64_t bytes = stride * height;
  return bytes <= kMaxFrameBytes ? bytes : 0;
}

bool IsDrawableRgb(const AM_MEDIA_TYPE* type) {
  const VIDEOINFOHEADER* info = VideoInfo(type);
  if (!info || IsEqualGUID(type->subtype, MEDIASUBTYPE_RGB565)) return false;
  const WORD depth = DepthOf(type->subtype);
  return depth != 0 && info->bmiHeader.biBitCount == depth && info->bmiHeader.biCompression == BI_RGB &&
         ImageBytes(info->bmiHeader) != 0;
}

bool IsGrabbableRgb(const AM_MEDIA_TYPE* type) {
  if (IsDrawableRgb(type)) return true;
  const VIDEOINFOHEADER* info = VideoInfo(type);
  // RGB565 is grabbable but not drawable. Its header may say BI_BITFIELDS as well as BI_RGB, so
  // the subtype decides the layout.
  return info && IsEqualGUID(type->subtype, MEDIASUBTYPE_RGB565) && info->bmiHeader.biBitCount == 16 &&
         (info->bmiHeader.biCompression == BI_RGB || info->bmiHeader.biCompression == BI_BITFIELDS) &&
         ImageBytes(info->bmiHeader) != 0;
}

}  // namespace standins
