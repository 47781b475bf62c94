// The tests' grabber interface and renderer image.
#include "video/dshow/tests/support/TestStillSources.h"

#include <cstring>

namespace testfilters {

HRESULT TestGrabber::GetBufferSize(long* size) {
  if (size == nullptr) return E_POINTER;
  // A failure set by the test leaves *size untouched.
  if (FAILED(sizeResult)) return sizeResult;
  *size = static_cast<long>(frame.size());
  return S_OK;
}

HRESULT TestGrabber::GetFormat(BITMAPINFOHEADER* header) {
  if (header == nullptr) return E_POINTER;
  *header = format;
  return S_OK;
}

HRESULT TestGrabber::Get16BitLayout(int* value) {
  if (value == nullptr) return E_POINTER;
  if (!hasLayout) return E_FAIL;
  *value = layout;
  return S_OK;
}

HRESULT TestGrabber::SetMode(int mode) {
  modes.push_back(mode);
  return S_OK;
}

// The flags are noted before any check, so refused calls show up too. No length is passed: buffer
// must hold frame.size() bytes, the figure GetBufferSize gives.
HRESULT TestGrabber::CopyBuffer(BYTE* buffer, int flags) {
  copyFlags.push_back(flags);
  if (buffer == nullptr) return E_POINTER;
  if (FAILED(copyResult)) return copyResult;
  std::memcpy(buffer, frame.data(), frame.size());
  return S_OK;
}

// Called twice: a null dib asks for the byte count, then *size brings in the capacity and takes
// out the bytes written. With a 1064-byte image, a capacity of 1000 gives E_OUTOFMEMORY and leaves
// *size alone.
HRESULT TestBasicVideo::GetCurrentImage(LONG* size, LONG* dib) {
  if (size == nullptr) return E_POINTER;
  if (image.empty()) return E_UNEXPECTED;
  if (dib == nullptr) {
    ++sizeQueries;
    *size = static_cast<LONG>(image.size());
    return S_OK;
  }
  if (*size < static_cast<LONG>(image.size())) return E_OUTOFMEMORY;
  std::memcpy(dib, image.data(), image.size());
  *size = static_cast<LONG>(image.size());
  return S_OK;
}

}  // namespace testfilters
