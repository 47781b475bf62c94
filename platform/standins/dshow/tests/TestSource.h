#pragma once
// A live source for the stand-ins' tests: frames of a chosen RGB format, four coloured
// quarters with the frame's number in the first four bytes, on a capture pin (the category
// is answered through IKsPropertySet, as a capture device's pin answers it).
#include <windows.h>
#include <dshow.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/dshowbase/BaseFilter.h"
#include "platform/dshowbase/LiveSourceStream.h"

namespace standintest {

struct FrameFormat {
  const GUID* subtype;
  WORD bits;
  int width;
  int height;       // negative for a top-down picture
  bool masks = false;  // 16-bit 5-6-5 with its colour masks (BI_BITFIELDS)
};

// The quarters as seen on screen: top left red, top right green, bottom left blue, bottom
// right white.
COLORREF QuarterColour(bool top, bool left);

dshowbase::CMediaType MakeType(const FrameFormat& format);
std::uint64_t FrameBytes(const FrameFormat& format);
std::vector<BYTE> MakeFrame(const FrameFormat& format, std::uint32_t number);
std::uint32_t FrameNumber(const BYTE* frame);

class TestSource;

class TestSourcePin final : public dshowbase::CLiveSourceStream, public IKsPropertySet {
 public:
  TestSourcePin(TestSource* source, const FrameFormat& format);

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;

  HRESULT GetMediaType(int position, dshowbase::CMediaType* type) override;
  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
  HRESULT FillBuffer(IMediaSample* sample) override;

  // IKsPropertySet: the pin category.
  STDMETHODIMP Set(REFGUID set, DWORD id, LPVOID instance, DWORD instanceBytes, LPVOID data, DWORD bytes) override;
  STDMETHODIMP Get(REFGUID set, DWORD id, LPVOID instance, DWORD instanceBytes, LPVOID data, DWORD bytes,
                   DWORD* returned) override;
  STDMETHODIMP QuerySupported(REFGUID set, DWORD id, DWORD* support) override;

  std::atomic<std::uint32_t> filled{0};

 private:
  FrameFormat format_;
};

class TestSource final : public dshowbase::CBaseFilter {
 public:
  explicit TestSource(const FrameFormat& format);
  int GetPinCount() override { return 1; }
  dshowbase::CBasePin* GetPin(int n) override { return n == 0 ? &pin_ : nullptr; }
  TestSourcePin& Pin() { return pin_; }

 private:
  dshowbase::CCritSec lock_;
  TestSourcePin pin_;
};

}  // namespace standintest
