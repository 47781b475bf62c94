#pragma once
// The "Image Grabber" filter's class and private interface, as the back end uses them: the
// filter passes frames through and keeps a copy of the current one for stills.

#include <windows.h>
#include <unknwn.h>

// {0CF4972F-E0CD-4AF2-917C-CD219A0277CF}
inline constexpr CLSID CLSID_ImageGrabber = {
    0x0CF4972F, 0xE0CD, 0x4AF2, {0x91, 0x7C, 0xCD, 0x21, 0x9A, 0x02, 0x77, 0xCF}};
// {B00AD7BD-31B3-4FE1-805B-5CD7D10B2532}
inline constexpr IID IID_IImageGrabber = {
    0xB00AD7BD, 0x31B3, 0x4FE1, {0x80, 0x5B, 0x5C, 0xD7, 0xD1, 0x0B, 0x25, 0x32}};

struct IImageGrabber : public IUnknown {
  // The filter's own; the back end does not call it.
  virtual HRESULT STDMETHODCALLTYPE Reserved() = 0;
  // Byte size of the current frame buffer.
  virtual HRESULT STDMETHODCALLTYPE GetBufferSize(long* pcbBuffer) = 0;
  // The format of the frames passing through.
  virtual HRESULT STDMETHODCALLTYPE GetFormat(BITMAPINFOHEADER* pHeader) = 0;
  // Succeeds for a 16-bit RGB layout: 1 for 5-6-5, any other value 5-5-5.
  virtual HRESULT STDMETHODCALLTYPE Get16BitLayout(int* pnLayout) = 0;
  // The input set's mode (1 for DV, 0 otherwise), set once after the filter is added.
  virtual HRESULT STDMETHODCALLTYPE SetMode(int nMode) = 0;
  // Copies the current frame (GetBufferSize bytes) into pBuffer.
  virtual HRESULT STDMETHODCALLTYPE CopyBuffer(BYTE* pBuffer, int nFlags) = 0;
};
