/*
 * Serves still images from byte vectors that a test fills in, through two independent parts that
 * share no state. Each is built on an owner's IUnknown, the shape TestFilter::AddPart expects, so
 * a filter can expose it as one of its own interfaces. A client first asks for the size, then
 * passes a buffer for the bytes. Result fields let a test force failures in the grabber, while the
 * video part fails as long as its image is empty. Calls are noted in public members the test reads
 * afterwards.
 */
#pragma once
// The still sources of the tests: the "Image Grabber"'s private interface and a renderer's
// IBasicVideo, each answering with a frame the test sets and noting what was asked of it.

#include <windows.h>
#include <dshow.h>

#include <vector>

#include "video/dshow/ImageGrabber.h"
#include "video/dshow/tests/support/TestControls.h"

namespace testfilters {

class TestGrabber final : public IImageGrabber {
 public:
  explicit TestGrabber(IUnknown* owner) : owner_(owner) {}
  TESTFILTERS_OWNED_UNKNOWN

  HRESULT STDMETHODCALLTYPE Reserved() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetBufferSize(long* size) override;
  HRESULT STDMETHODCALLTYPE GetFormat(BITMAPINFOHEADER* header) override;
  HRESULT STDMETHODCALLTYPE Get16BitLayout(int* layout) override;
  HRESULT STDMETHODCALLTYPE SetMode(int mode) override;
  HRESULT STDMETHODCALLTYPE CopyBuffer(BYTE* buffer, int flags) override;

  // Handed out as it stands and not checked against frame, so a test that needs the two to agree
  // must set both.
  BITMAPINFOHEADER format = {};
  // Its length is what GetBufferSize reports and what CopyBuffer writes.
  std::vector<BYTE> frame;
  HRESULT sizeResult = S_OK;
  // A failure here stops CopyBuffer before it writes, though the call's flags are still noted.
  HRESULT copyResult = S_OK;
  bool hasLayout = false;  // Get16BitLayout succeeds with `layout`
  int layout = 0;

  std::vector<int> modes;       // SetMode
  std::vector<int> copyFlags;   // CopyBuffer

 private:
  // Stored without AddRef. A part added through AddPart is deleted by its filter, so a counted
  // reference back would keep that filter from ever reaching zero.
  IUnknown* owner_;
};

class TestBasicVideo final : public IBasicVideo {
 public:
  explicit TestBasicVideo(IUnknown* owner) : owner_(owner) {}
  TESTFILTERS_OWNED_UNKNOWN

  // The packed DIB GetCurrentImage hands out (none: it fails).
  std::vector<BYTE> image;
  // Counts only the size requests that were answered; one made while image is empty fails and is
  // not counted.
  int sizeQueries = 0;

  HRESULT STDMETHODCALLTYPE GetCurrentImage(LONG* size, LONG* dib) override;

  // The interface's other methods are pure virtual, so each needs a definition before the class
  // can be instantiated.
  TESTFILTERS_NOT_IMPLEMENTED(GetTypeInfoCount, UINT*)
  TESTFILTERS_NOT_IMPLEMENTED(GetTypeInfo, UINT, LCID, ITypeInfo**)
  TESTFILTERS_NOT_IMPLEMENTED(GetIDsOfNames, REFIID, LPOLESTR*, UINT, LCID, DISPID*)
  TESTFILTERS_NOT_IMPLEMENTED(Invoke, DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
  TESTFILTERS_NOT_IMPLEMENTED(get_AvgTimePerFrame, REFTIME*)
  TESTFILTERS_NOT_IMPLEMENTED(get_BitRate, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(get_BitErrorRate, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(get_VideoWidth, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(get_VideoHeight, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(put_SourceLeft, LONG)
  TESTFILTERS_NOT_IMPLEMENTED(get_SourceLeft, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(put_SourceWidth, LONG)
  TESTFILTERS_NOT_IMPLEMENTED(get_SourceWidth, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(put_SourceTop, LONG)
  TESTFILTERS_NOT_IMPLEMENTED(get_SourceTop, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(put_SourceHeight, LONG)
  TESTFILTERS_NOT_IMPLEMENTED(get_SourceHeight, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(put_DestinationLeft, LONG)
  TESTFILTERS_NOT_IMPLEMENTED(get_DestinationLeft, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(put_DestinationWidth, LONG)
  TESTFILTERS_NOT_IMPLEMENTED(get_DestinationWidth, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(put_DestinationTop, LONG)
  TESTFILTERS_NOT_IMPLEMENTED(get_DestinationTop, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(put_DestinationHeight, LONG)
  TESTFILTERS_NOT_IMPLEMENTED(get_DestinationHeight, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(SetSourcePosition, LONG, LONG, LONG, LONG)
  TESTFILTERS_NOT_IMPLEMENTED(GetSourcePosition, LONG*, LONG*, LONG*, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(SetDefaultSourcePosition)
  TESTFILTERS_NOT_IMPLEMENTED(SetDestinationPosition, LONG, LONG, LONG, LONG)
  TESTFILTERS_NOT_IMPLEMENTED(GetDestinationPosition, LONG*, LONG*, LONG*, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(SetDefaultDestinationPosition)
  TESTFILTERS_NOT_IMPLEMENTED(GetVideoSize, LONG*, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(GetVideoPaletteEntries, LONG, LONG, LONG*, LONG*)
  TESTFILTERS_NOT_IMPLEMENTED(IsUsingDefaultSource)
  TESTFILTERS_NOT_IMPLEMENTED(IsUsingDefaultDestination)

 private:
  IUnknown* owner_;
};

}  // namespace testfilters
