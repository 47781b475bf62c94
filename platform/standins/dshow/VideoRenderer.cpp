/*
 * Takes uncompressed RGB samples from the stream, keeps a copy of the newest one and paints it
 * into the renderer's window. SetMediaType fixes the format, RenderSample copies each full-sized
 * sample into frame_ and draws it at once, and Draw paints from that copy, so a later repaint
 * needs no new sample. The IBasicVideo methods read or change the format and the source and
 * destination rectangles that Draw uses. The format, frame and rectangles are shared between
 * threads under frameLock_; Source and Destination take no lock themselves, so their callers must
 * hold it.
 */
#include "platform/standins/dshow/VideoRenderer.h"

#include <climits>
#include <cstring>
#include <new>

#include "platform/standins/dshow/VideoFormats.h"

namespace standins {

using dshowbase::CAutoLock;
using dshowbase::CMediaType;
using dshowbase::GetInterface;

// Must run on the thread that will pump the window's messages, since the window belongs to its
// creating thread. If the window cannot be made, the object is still returned along with a failed
// *hr, so the caller has to release it. *hr is left untouched on success.
dshowbase::CUnknown* CVideoRenderer::Create(HRESULT* hr) {
  auto* renderer = new (std::nothrow) CVideoRenderer;
  if (!renderer) {
    *hr = E_OUTOFMEMORY;
    return nullptr;
  }
  // A last error of 0 would turn into S_OK through HRESULT_FROM_WIN32 and hide the failure, so
  // ERROR_INVALID_HANDLE stands in for it.
  if (!renderer->CreateVideoWindow()) *hr = HRESULT_FROM_WIN32(GetLastError() ? GetLastError() : ERROR_INVALID_HANDLE);
  return renderer;
}

CVideoRenderer::CVideoRenderer() : CBaseRenderer(CLSID_VideoMixingRenderer9, L"VMR Input0") {}

CVideoRenderer::~CVideoRenderer() { DestroyVideoWindow(); }

// IVideoWindow and IBasicVideo each bring their own IDispatch base, so the casts pick the vtable
// that belongs to the requested interface. Other ids go to the base class.
HRESULT CVideoRenderer::NonDelegatingQueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IVideoWindow)) return GetInterface(static_cast<IVideoWindow*>(this), out);
  if (IsEqualIID(riid, IID_IBasicVideo)) return GetInterface(static_cast<IBasicVideo*>(this), out);
  return CBaseRenderer::NonDelegatingQueryInterface(riid, out);
}

HRESULT CVideoRenderer::CheckMediaType(const AM_MEDIA_TYPE* type) {
  return IsDrawableRgb(type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

// Called for a connection and again by RenderSample when a sample brings a new format. The check
// comes first because only a format that passes it may be read as a VIDEOINFOHEADER.
HRESULT CVideoRenderer::SetMediaType(const CMediaType& type) {
  if (!IsDrawableRgb(&type)) return VFW_E_TYPE_NOT_ACCEPTED;
  const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
  CAutoLock guard(&frameLock_);
  format_ = info->bmiHeader;
  format_.biSize = sizeof(BITMAPINFOHEADER);
  // The size is worked out afresh, because a BI_RGB header may carry 0 here. For 640x480 RGB24 a
  // row is 1920 bytes and the image 921600. The cast loses nothing, as accepted frames stay within
  // kMaxFrameBytes.
  format_.biSizeImage = static_cast<DWORD>(ImageBytes(format_));
  timePerFrame_ = info->AvgTimePerFrame;
  bitRate_ = info->dwBitRate;
  bitErrorRate_ = info->dwBitErrorRate;
  // The held frame was laid out for the old header; drawing or copying it with the new one could
  // read past its end. The source rectangle goes back to the default for a like reason, as it may
  // lie outside the new picture. The destination is in window pixels and is kept.
  frame_.clear();
  defaultSource_ = true;
  return S_OK;
}

// Zeroing the header sets biSize to 0, which the IBasicVideo methods take as not connected, and
// makes ImageBytes give 0, so RenderSample drops a sample that still arrives.
void CVideoRenderer::BreakConnect() {
  CAutoLock guard(&frameLock_);
  format_ = BITMAPINFOHEADER{};
  frame_.clear();
}

STDMETHODIMP CVideoRenderer::Pause() {
  // Read before the base call, which changes the state. Pausing a running stream therefore does
  // not bring back a window the user has closed.
  const bool starting = State() == State_Stopped;
  const HRESULT hr = CBaseRenderer::Pause();
  // The window shows itself when the stream starts, unless the application keeps it hidden.
  if (SUCCEEDED(hr) && starting && autoShow_ && window_ && !IsWindowVisible(window_)) ShowVideoWindow(SW_SHOWNA);
  return hr;
}

HRESULT CVideoRenderer::RenderSample(IMediaSample* sample) {
  AM_MEDIA_TYPE* changed = nullptr;
  // GetMediaType gives S_FALSE when the format has not changed, so the test is for S_OK and not
  // for mere success. The returned type belongs to this method and is freed before the result is
  // looked at, so a refused format does not leak.
  if (sample->GetMediaType(&changed) == S_OK && changed) {
    const HRESULT hr = IsDrawableRgb(changed) ? SetMediaType(CMediaType(*changed)) : VFW_E_TYPE_NOT_ACCEPTED;
    dshowbase::DeleteMediaType(changed);
    if (FAILED(hr)) return hr;
  }
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data)) || !data) return E_POINTER;
  const long length = sample->GetActualDataLength();
  {
    CAutoLock guard(&frameLock_);
    const std::uint64_t bytes = ImageBytes(format_);
    // A short sample would show a torn picture; it is passed over.
    if (bytes == 0 || length < 0 || static_cast<std::uint64_t>(length) < bytes) return S_OK;
    // Only the bytes the format calls for are copied; a longer sample's surplus is ignored. The
    // copy lets the sample go back to its allocator while the picture stays available for
    // repaints.
    frame_.assign(data, data + bytes);
  }
  // Paints right away on the calling thread without waiting for WM_PAINT. Draw takes frameLock_
  // itself.
  if (HDC dc = GetDC(window_)) {
    Draw(dc);
    ReleaseDC(window_, dc);
  }
  return S_OK;
}

// The caller holds frameLock_. A negative biHeight marks a top-down picture, so its sign is
// dropped: -480 gives a bottom edge of 480.
RECT CVideoRenderer::Source() {
  if (!defaultSource_) return source_;
  return RECT{0, 0, format_.biWidth, format_.biHeight < 0 ? -format_.biHeight : format_.biHeight};
}

// The caller holds frameLock_. The default is read from the window on each call, which is how the
// picture follows a resize.
RECT CVideoRenderer::Destination() {
  if (!defaultDestination_) return destination_;
  RECT client{};
  GetClientRect(window_, &client);
  return client;
}

// Runs from WM_PAINT and from RenderSample, possibly on different threads. The lock is held to the
// end so that frame_ and format_ cannot be replaced while StretchDIBits reads them.
void CVideoRenderer::Draw(HDC dc) {
  CAutoLock guard(&frameLock_);
  RECT client{};
  GetClientRect(window_, &client);
  if (frame_.empty()) {
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    return;
  }
  const RECT target = Destination();
  if (!defaultDestination_) {
    // The border around a destination smaller than the window.
    HBRUSH border = CreateSolidBrush(static_cast<COLORREF>(borderColor_));
    // Only the client area minus the picture is filled, so the picture is not painted over first
    // and does not flicker. With a 640x480 client and a destination from y 60 to 420, this leaves
    // two bands 60 pixels high. A default destination fills the client area and needs no border.
    HRGN rest = CreateRectRgnIndirect(&client);
    HRGN picture = CreateRectRgnIndirect(&target);
    CombineRgn(rest, rest, picture, RGN_DIFF);
    FillRgn(dc, rest, border);
    DeleteObject(picture);
    DeleteObject(rest);
    DeleteObject(border);
  }
  const RECT source = Source();
  const int height = format_.biHeight < 0 ? -format_.biHeight : format_.biHeight;
  // StretchDIBits counts a bottom-up picture's source rows from its last row.
  const int sourceY = format_.biHeight < 0 ? source.top : height - source.bottom;
  // One BITMAPINFO without a longer colour table is enough, because the accepted BI_RGB formats
  // have neither palette nor masks.
  BITMAPINFO info{};
  info.bmiHeader = format_;
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, source.left,
                sourceY, source.right - source.left, source.bottom - source.top, frame_.data(), &info, DIB_RGB_COLORS,
                SRCCOPY);
}

// IDispatch: the interfaces are used through their vtables only.
STDMETHODIMP CVideoRenderer::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}
STDMETHODIMP CVideoRenderer::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return DISP_E_BADINDEX;
}
STDMETHODIMP CVideoRenderer::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return DISP_E_UNKNOWNNAME; }
STDMETHODIMP CVideoRenderer::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return DISP_E_MEMBERNOTFOUND;
}

// IBasicVideo
STDMETHODIMP CVideoRenderer::get_AvgTimePerFrame(REFTIME* time) {
  // The stored time is in units of 100 ns and is returned in seconds: 333333 becomes 0.0333333.
  if (!time) return E_POINTER;
  CAutoLock guard(&frameLock_);
  if (!format_.biSize) return VFW_E_NOT_CONNECTED;
  *time = static_cast<REFTIME>(timePerFrame_) / 10000000.0;
  return S_OK;
}

STDMETHODIMP CVideoRenderer::get_BitRate(long* rate) {
  if (!rate) return E_POINTER;
  CAutoLock guard(&frameLock_);
  if (!format_.biSize) return VFW_E_NOT_CONNECTED;
  *rate = static_cast<long>(bitRate_);
  return S_OK;
}

STDMETHODIMP CVideoRenderer::get_BitErrorRate(long* rate) {
  if (!rate) return E_POINTER;
  CAutoLock guard(&frameLock_);
  if (!format_.biSize) return VFW_E_NOT_CONNECTED;
  *rate = static_cast<long>(bitErrorRate_);
  return S_OK;
}

STDMETHODIMP CVideoRenderer::GetVideoSize(long* width, long* height) {
  if (!width || !height) return E_POINTER;
  CAutoLock guard(&frameLock_);
  if (!format_.biSize) return VFW_E_NOT_CONNECTED;
  *width = format_.biWidth;
  *height = format_.biHeight < 0 ? -format_.biHeight : format_.biHeight;
  return S_OK;
}

STDMETHODIMP CVideoRenderer::get_VideoWidth(long* width) {
  long height = 0;
  return width ? GetVideoSize(width, &height) : E_POINTER;
}

STDMETHODIMP CVideoRenderer::get_VideoHeight(long* height) {
  long width = 0;
  return height ? GetVideoSize(&width, height) : E_POINTER;
}

// Takes only a rectangle lying wholly inside the picture. The sums are made in 64 bits because
// long is 32 bits on Windows and a huge width could wrap round past the check. In a 640 wide
// video, left 600 with width 100 gives 700 and is refused. The new source is used from the next
// Draw on.
HRESULT CVideoRenderer::SetSource(long left, long top, long width, long height) {
  CAutoLock guard(&frameLock_);
  if (!format_.biSize) return VFW_E_NOT_CONNECTED;
  const long long videoHeight = format_.biHeight < 0 ? -static_cast<long long>(format_.biHeight) : format_.biHeight;
  if (left < 0 || top < 0 || width <= 0 || height <= 0 || static_cast<long long>(left) + width > format_.biWidth ||
      static_cast<long long>(top) + height > videoHeight)
    return E_INVALIDARG;
  source_ = RECT{left, top, left + width, top + height};
  defaultSource_ = false;
  return S_OK;
}

// Left and top may be negative or outside the window, which simply clips the picture. The 64-bit
// checks keep the right and bottom edges within a long. No connection is needed, as the rectangle
// does not depend on the video.
HRESULT CVideoRenderer::SetDestination(long left, long top, long width, long height) {
  if (width <= 0 || height <= 0 || static_cast<long long>(left) + width > INT_MAX ||
      static_cast<long long>(top) + height > INT_MAX)
    return E_INVALIDARG;
  {
    CAutoLock guard(&frameLock_);
    destination_ = RECT{left, top, left + width, top + height};
    defaultDestination_ = false;
  }
  InvalidateRect(window_, nullptr, FALSE);
  return S_OK;
}

STDMETHODIMP CVideoRenderer::SetSourcePosition(long left, long top, long width, long height) {
  return SetSource(left, top, width, height);
}

STDMETHODIMP CVideoRenderer::GetSourcePosition(long* left, long* top, long* width, long* height) {
  if (!left || !top || !width || !height) return E_POINTER;
  CAutoLock guard(&frameLock_);
  if (!format_.biSize) return VFW_E_NOT_CONNECTED;
  // Reports the rectangle in use, so with the default source this is the whole frame.
  const RECT r = Source();
  *left = r.left;
  *top = r.top;
  *width = r.right - r.left;
  *height = r.bottom - r.top;
  return S_OK;
}

STDMETHODIMP CVideoRenderer::SetDefaultSourcePosition() {
  CAutoLock guard(&frameLock_);
  defaultSource_ = true;
  return S_OK;
}

STDMETHODIMP CVideoRenderer::IsUsingDefaultSource() {
  CAutoLock guard(&frameLock_);
  return defaultSource_ ? S_OK : S_FALSE;
}

STDMETHODIMP CVideoRenderer::SetDestinationPosition(long left, long top, long width, long height) {
  return SetDestination(left, top, width, height);
}

STDMETHODIMP CVideoRenderer::GetDestinationPosition(long* left, long* top, long* width, long* height) {
  if (!left || !top || !width || !height) return E_POINTER;
  CAutoLock guard(&frameLock_);
  const RECT r = Destination();
  *left = r.left;
  *top = r.top;
  *width = r.right - r.left;
  *height = r.bottom - r.top;
  return S_OK;
}

STDMETHODIMP CVideoRenderer::SetDefaultDestinationPosition() {
  {
    CAutoLock guard(&frameLock_);
    defaultDestination_ = true;
  }
  InvalidateRect(window_, nullptr, FALSE);
  return S_OK;
}

STDMETHODIMP CVideoRenderer::IsUsingDefaultDestination() {
  CAutoLock guard(&frameLock_);
  return defaultDestination_ ? S_OK : S_FALSE;
}

// The single-edge forms change one edge of the rectangle and keep the others.
#define STANDINS_RECT_PROPERTY(Name, Getter, Setter, Field)                                     \
  STDMETHODIMP CVideoRenderer::put_##Name(long value) {                                         \
    long r[4] = {};                                                                             \
    HRESULT hr = Getter(&r[0], &r[1], &r[2], &r[3]);                                            \
    if (FAILED(hr)) return hr;                                                                  \
    r[Field] = value;                                                                           \
    return Setter(r[0], r[1], r[2], r[3]);                                                      \
  }                                                                                             \
  STDMETHODIMP CVideoRenderer::get_##Name(long* value) {                                        \
    if (!value) return E_POINTER;                                                               \
    long r[4] = {};                                                                             \
    HRESULT hr = Getter(&r[0], &r[1], &r[2], &r[3]);                                            \
    if (SUCCEEDED(hr)) *value = r[Field];                                                       \
    return hr;                                                                                  \
  }

// Each setter reads the current rectangle, replaces one value and passes all four to the full
// check, so the order of single changes matters. On a 640x480 default source, a SourceLeft of 320
// gives 320 + 640 = 960 and is refused, while setting SourceWidth to 320 first makes it valid. A
// successful put also ends the use of the default rectangle.
STANDINS_RECT_PROPERTY(SourceLeft, GetSourcePosition, SetSourcePosition, 0)
STANDINS_RECT_PROPERTY(SourceTop, GetSourcePosition, SetSourcePosition, 1)
STANDINS_RECT_PROPERTY(SourceWidth, GetSourcePosition, SetSourcePosition, 2)
STANDINS_RECT_PROPERTY(SourceHeight, GetSourcePosition, SetSourcePosition, 3)
STANDINS_RECT_PROPERTY(DestinationLeft, GetDestinationPosition, SetDestinationPosition, 0)
STANDINS_RECT_PROPERTY(DestinationTop, GetDestinationPosition, SetDestinationPosition, 1)
STANDINS_RECT_PROPERTY(DestinationWidth, GetDestinationPosition, SetDestinationPosition, 2)
STANDINS_RECT_PROPERTY(DestinationHeight, GetDestinationPosition, SetDestinationPosition, 3)
#undef STANDINS_RECT_PROPERTY

STDMETHODIMP CVideoRenderer::GetVideoPaletteEntries(long, long, long* returned, long*) {
  if (returned) *returned = 0;
  return VFW_E_NO_PALETTE_AVAILABLE;
}

// Meant to be called twice: with a null image it stores the size needed, then with a buffer of
// that size it copies. A 640x480 RGB32 frame needs 40 + 1228800 = 1228840 bytes. Without a frame
// it fails with E_UNEXPECTED, and a buffer that is too small gets E_OUTOFMEMORY with nothing
// written.
STDMETHODIMP CVideoRenderer::GetCurrentImage(long* bufferSize, long* image) {
  if (!bufferSize) return E_POINTER;
  CAutoLock guard(&frameLock_);
  if (!format_.biSize) return VFW_E_NOT_CONNECTED;
  if (frame_.empty()) return E_UNEXPECTED;
  const std::uint64_t needed = sizeof(BITMAPINFOHEADER) + static_cast<std::uint64_t>(frame_.size());
  if (needed > LONG_MAX) return E_OUTOFMEMORY;
  if (!image) {
    *bufferSize = static_cast<long>(needed);
    return S_OK;
  }
  if (*bufferSize < 0 || static_cast<std::uint64_t>(*bufferSize) < needed) return E_OUTOFMEMORY;
  // A packed DIB: the frame's header, then its rows as they came.
  BITMAPINFOHEADER header = format_;
  header.biSizeImage = static_cast<DWORD>(frame_.size());
  auto* bytes = reinterpret_cast<BYTE*>(image);
  std::memcpy(bytes, &header, sizeof(header));
  std::memcpy(bytes + sizeof(header), frame_.data(), frame_.size());
  return S_OK;
}

}  // namespace standins
