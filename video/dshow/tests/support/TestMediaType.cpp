// TestMediaType: owned media types and the test filters' formats.
#include "video/dshow/tests/support/TestMediaType.h"

#include <uuids.h>

#include <cstring>

namespace testfilters {

// An empty type has every field zero, so its format block and pUnk are null and Clear() can run on
// it without a special case.
TestMediaType::TestMediaType() : type_{} {}

TestMediaType::TestMediaType(const AM_MEDIA_TYPE& type) : type_{} { Assign(type); }

TestMediaType::TestMediaType(const TestMediaType& other) : type_{} { Assign(other.type_); }

// The self-check matters because Clear() would free the very block Assign() is about to read.
// Clearing comes first since Assign() overwrites the fields without freeing them.
TestMediaType& TestMediaType::operator=(const TestMediaType& other) {
  if (this != &other) {
    Clear();
    Assign(other.type_);
  }
  return *this;
}

TestMediaType::~TestMediaType() { Clear(); }

// The result points into this object's own block, so it is valid only until the object is assigned
// to or destroyed.
const VIDEOINFOHEADER* TestMediaType::VideoInfo() const {
  if (type_.formattype != FORMAT_VideoInfo || type_.cbFormat < sizeof(VIDEOINFOHEADER)) return nullptr;
  return reinterpret_cast<const VIDEOINFOHEADER*>(type_.pbFormat);
}

// The caller owns the structure, its format block and a reference on pUnk, and must give back all
// three. Returns nullptr when the allocation fails.
AM_MEDIA_TYPE* TestMediaType::NewTaskCopy() const {
  auto* pType = static_cast<AM_MEDIA_TYPE*>(::CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
  if (pType != nullptr) CopyMediaTypeInto(pType, type_);
  return pType;
}

void TestMediaType::Assign(const AM_MEDIA_TYPE& type) { CopyMediaTypeInto(&type_, type); }

void TestMediaType::Clear() {
  ::CoTaskMemFree(type_.pbFormat);
  if (type_.pUnk != nullptr) type_.pUnk->Release();
  type_ = AM_MEDIA_TYPE{};
}

// Whatever *pTarget held is overwritten, not freed, so it may be uninitialised memory.
void CopyMediaTypeInto(AM_MEDIA_TYPE* pTarget, const AM_MEDIA_TYPE& source) {
  *pTarget = source;
  // Dropping the pointer copied from source keeps the two from sharing a block. If the allocation
  // below fails, the target is left with no block and a length of 0.
  pTarget->pbFormat = nullptr;
  pTarget->cbFormat = 0;
  if (source.cbFormat != 0 && source.pbFormat != nullptr) {
    pTarget->pbFormat = static_cast<BYTE*>(::CoTaskMemAlloc(source.cbFormat));
    if (pTarget->pbFormat != nullptr) {
      std::memcpy(pTarget->pbFormat, source.pbFormat, source.cbFormat);
      pTarget->cbFormat = source.cbFormat;
    }
  }
  if (pTarget->pUnk != nullptr) pTarget->pUnk->AddRef();
}

TestMediaType VideoType(const GUID& subtype, LONG width, LONG height, WORD bitCount) {
  VIDEOINFOHEADER info = {};
  info.AvgTimePerFrame = 333333;
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = bitCount;
  info.bmiHeader.biCompression = subtype == MEDIASUBTYPE_YUY2 ? MAKEFOURCC('Y', 'U', 'Y', '2') : BI_RGB;
  // Bytes per row are rounded up to a multiple of 4: width 3 at 24 bits is 72 bits, (72 + 31) / 32
  // = 3, times 4 = 12 bytes. A negative height counts by its magnitude.
  info.bmiHeader.biSizeImage = static_cast<DWORD>((width * bitCount + 31) / 32 * 4 * (height < 0 ? -height : height));
  AM_MEDIA_TYPE type = {};
  type.majortype = MEDIATYPE_Video;
  type.subtype = subtype;
  type.bFixedSizeSamples = TRUE;
  type.lSampleSize = info.bmiHeader.biSizeImage;
  type.formattype = FORMAT_VideoInfo;
  type.cbFormat = sizeof(info);
  // Points at a local; the TestMediaType built on return makes its own copy before the local goes
  // away.
  type.pbFormat = reinterpret_cast<BYTE*>(&info);
  return TestMediaType(type);
}

TestMediaType WaveType(DWORD samplesPerSecond) {
  WAVEFORMATEX wave = {};
  wave.wFormatTag = WAVE_FORMAT_PCM;
  wave.nChannels = 2;
  wave.nSamplesPerSec = samplesPerSecond;
  wave.wBitsPerSample = 16;
  wave.nBlockAlign = 4;
  // Two channels of 2 bytes give 4 bytes per sample frame, so 48000 Hz is 192000 bytes a second.
  wave.nAvgBytesPerSec = samplesPerSecond * 4;
  AM_MEDIA_TYPE type = {};
  type.majortype = MEDIATYPE_Audio;
  type.subtype = MEDIASUBTYPE_PCM;
  type.bFixedSizeSamples = TRUE;
  type.lSampleSize = 4;
  type.formattype = FORMAT_WaveFormatEx;
  type.cbFormat = sizeof(wave);
  type.pbFormat = reinterpret_cast<BYTE*>(&wave);
  return TestMediaType(type);
}

TestMediaType DVType() {
  AM_MEDIA_TYPE type = {};
  type.majortype = MEDIATYPE_Interleaved;
  type.subtype = MEDIASUBTYPE_dvsd;
  type.formattype = GUID_NULL;
  return TestMediaType(type);
}

}  // namespace testfilters
