/*
 * Acts as a live video source whose frames a test can predict byte for byte. MakeFrame draws four
 * coloured quarters for a format and writes the frame's number over the first bytes; FrameNumber
 * reads it back, so the expected picture can be rebuilt from a received one. The pin offers the
 * single type MakeType builds, sizes its buffers with FrameBytes and sends numbers rising from 1
 * until the stop event. The counter filled links the streaming thread to the waiting test.
 */
#include "platform/standins/dshow/tests/TestSource.h"

#include <cstring>

namespace standintest {

namespace {

constexpr CLSID kTestSourceClsid = {0x7d41c2a0, 0x5e3b, 0x4c11, {0x9a, 0x27, 0x3f, 0x60, 0x1b, 0x8c, 0x44, 0x02}};
constexpr REFERENCE_TIME kFrameTime = 333333;

std::uint64_t Stride(const FrameFormat& format) {
  // Rounds a row up to whole 32-bit units: 61 pixels of 24 bits are 1464 bits, which take 46 units
  // or 184 bytes.
  return (static_cast<std::uint64_t>(format.width) * format.bits + 31) / 32 * 4;
}

}  // namespace

COLORREF QuarterColour(bool top, bool left) {
  if (top) return left ? RGB(255, 0, 0) : RGB(0, 255, 0);
  return left ? RGB(0, 0, 255) : RGB(255, 255, 255);
}

std::uint64_t FrameBytes(const FrameFormat& format) {
  // The sign of the height only gives the row order, so the size uses its magnitude: 40 by -30 at
  // 32 bits is 160 * 30 = 4800 bytes.
  return Stride(format) * static_cast<std::uint64_t>(format.height < 0 ? -format.height : format.height);
}

dshowbase::CMediaType MakeType(const FrameFormat& format) {
  // With BI_BITFIELDS the three colour masks follow the header directly, so both are laid out in
  // one block. Without masks, only the header part is passed to SetFormat and the mask values are
  // left out.
  struct {
    VIDEOINFOHEADER info;
    DWORD masks[3];
  } block{};
  BITMAPINFOHEADER& header = block.info.bmiHeader;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = format.width;
  header.biHeight = format.height;
  header.biPlanes = 1;
  header.biBitCount = format.bits;
  header.biCompression = format.masks ? BI_BITFIELDS : BI_RGB;
  header.biSizeImage = static_cast<DWORD>(FrameBytes(format));
  block.info.AvgTimePerFrame = kFrameTime;
  block.masks[0] = 0xF800;
  block.masks[1] = 0x07E0;
  block.masks[2] = 0x001F;
  dshowbase::CMediaType type;
  type.majortype = MEDIATYPE_Video;
  type.subtype = *format.subtype;
  type.formattype = FORMAT_VideoInfo;
  type.bFixedSizeSamples = TRUE;
  type.lSampleSize = header.biSizeImage;
  type.SetFormat(&block, format.masks ? sizeof(block) : sizeof(VIDEOINFOHEADER));
  return type;
}

std::vector<BYTE> MakeFrame(const FrameFormat& format, std::uint32_t number) {
  // The vector starts at zero, so row padding has a known value and whole frames can be compared.
  std::vector<BYTE> frame(FrameBytes(format));
  const int height = format.height < 0 ? -format.height : format.height;
  const std::uint64_t stride = Stride(format);
  for (int row = 0; row < height; ++row) {
    // Rows of a bottom-up picture are stored from the bottom.
    const int y = format.height < 0 ? row : height - 1 - row;
    BYTE* line = frame.data() + stride * row;
    for (int x = 0; x < format.width; ++x) {
      // Halves are rounded down: a 61 by 7 picture has 30 columns on the left and 31 on the right,
      // 3 rows on top and 4 below.
      const COLORREF c = QuarterColour(y < height / 2, x < format.width / 2);
      const unsigned r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
      switch (format.bits) {
        case 32:
          line[x * 4] = static_cast<BYTE>(b);
          line[x * 4 + 1] = static_cast<BYTE>(g);
          line[x * 4 + 2] = static_cast<BYTE>(r);
          line[x * 4 + 3] = 0;
          break;
        case 24:
          line[x * 3] = static_cast<BYTE>(b);
          line[x * 3 + 1] = static_cast<BYTE>(g);
          line[x * 3 + 2] = static_cast<BYTE>(r);
          break;
        case 16: {
          // Green has six bits in 565 and five in 555, which also moves red: full green is 0x07E0
          // or 0x03E0, and white is 0xFFFF or 0x7FFF.
          const bool is565 = IsEqualGUID(*format.subtype, MEDIASUBTYPE_RGB565) != FALSE;
          const WORD v = is565 ? static_cast<WORD>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3))
                               : static_cast<WORD>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
          std::memcpy(line + x * 2, &v, 2);
          break;
        }
        default:
          // Other depths get one byte per pixel holding the quarter's index, 0 and 1 on top, 2 and
          // 3 below.
          line[x] = static_cast<BYTE>((y < height / 2 ? 0 : 2) + (x < format.width / 2 ? 0 : 1));
          break;
      }
    }
  }
  // Written last, over the first pixels stored. A row is at least four bytes long, so the number
  // fits in any picture that is not empty.
  std::memcpy(frame.data(), &number, sizeof(number));
  return frame;
}

std::uint32_t FrameNumber(const BYTE* frame) {
  std::uint32_t number = 0;
  std::memcpy(&number, frame, sizeof(number));
  return number;
}

TestSourcePin::TestSourcePin(TestSource* source, const FrameFormat& format)
    : CLiveSourceStream(source, L"Capture"), format_(format) {}

HRESULT TestSourcePin::NonDelegatingQueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  // Through this interface the capture graph builder can ask for the pin's category.
  if (IsEqualIID(riid, IID_IKsPropertySet)) return dshowbase::GetInterface(static_cast<IKsPropertySet*>(this), out);
  return CLiveSourceStream::NonDelegatingQueryInterface(riid, out);
}

HRESULT TestSourcePin::GetMediaType(int position, dshowbase::CMediaType* type) {
  if (position != 0) return VFW_S_NO_MORE_ITEMS;
  *type = MakeType(format_);
  return S_OK;
}

HRESULT TestSourcePin::CheckMediaType(const AM_MEDIA_TYPE* type) {
  // Only the exact type is accepted, so the frames always have the format the test asked for.
  return MakeType(format_).MatchesExactly(*type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT TestSourcePin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  ALLOCATOR_PROPERTIES wanted{3, static_cast<long>(FrameBytes(format_)), 1, 0}, actual{};
  return allocator->SetProperties(&wanted, &actual);
}

HRESULT TestSourcePin::FillBuffer(IMediaSample* sample) {
  // A frame every 10 ms, or the stop signal.
  if (WaitForSingleObject(StopEvent(), 10) == WAIT_OBJECT_0) return S_FALSE;
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  const std::uint32_t number = filled.load() + 1;
  const std::vector<BYTE> frame = MakeFrame(format_, number);
  // Checks the sample actually received, whatever size was agreed with the allocator.
  if (sample->GetSize() < static_cast<long>(frame.size())) return E_FAIL;
  std::memcpy(data, frame.data(), frame.size());
  sample->SetActualDataLength(static_cast<long>(frame.size()));
  // Numbers start at 1, so the first frame is stamped 333333 to 666666, in units of 100 ns. The
  // stamps advance by about 33 ms a frame although one is made roughly every 10 ms.
  REFERENCE_TIME start = number * kFrameTime, end = start + kFrameTime;
  sample->SetTime(&start, &end);
  sample->SetSyncPoint(TRUE);
  // Set only after the sample is complete; a failed or stopped call leaves the count as it was.
  // The frame has still to be delivered, so a waiting test must allow for that.
  filled = number;
  return S_OK;
}

STDMETHODIMP TestSourcePin::Set(REFGUID, DWORD, LPVOID, DWORD, LPVOID, DWORD) { return E_PROP_ID_UNSUPPORTED; }

// Answers one question, the pin's category, and tells an unknown set, an unknown property, a null
// buffer and a short buffer apart by their codes.
STDMETHODIMP TestSourcePin::Get(REFGUID set, DWORD id, LPVOID, DWORD, LPVOID data, DWORD bytes, DWORD* returned) {
  if (!IsEqualGUID(set, AMPROPSETID_Pin)) return E_PROP_SET_UNSUPPORTED;
  if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
  if (!data) return E_POINTER;
  if (bytes < sizeof(GUID)) return E_UNEXPECTED;
  *static_cast<GUID*>(data) = PIN_CATEGORY_CAPTURE;
  if (returned) *returned = sizeof(GUID);
  return S_OK;
}

STDMETHODIMP TestSourcePin::QuerySupported(REFGUID set, DWORD id, DWORD* support) {
  if (!IsEqualGUID(set, AMPROPSETID_Pin)) return E_PROP_SET_UNSUPPORTED;
  if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
  if (support) *support = KSPROPERTY_SUPPORT_GET;
  return S_OK;
}

TestSource::TestSource(const FrameFormat& format) : CBaseFilter(kTestSourceClsid, &lock_), pin_(this, format) {}

}  // namespace standintest
