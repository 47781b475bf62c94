#pragma once
// CVideoRenderer: the video renderer registered under the mixing renderer's class id. It draws
// each frame with GDI in a window of the thread that made it (so that thread's hooks see the
// input over the picture), keeps the frame for IBasicVideo::GetCurrentImage, and offers
// IVideoWindow with a full screen that really covers the screen.
#include <windows.h>
#include <dshow.h>

#include <vector>

#include "platform/dshowbase/BaseRenderer.h"

namespace standins {

class CVideoRenderer final : public dshowbase::CBaseRenderer, public IVideoWindow, public IBasicVideo {
 public:
  static dshowbase::CUnknown* Create(HRESULT* hr);
  ~CVideoRenderer() override;

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;

  // The renderer's part of the base.
  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT SetMediaType(const dshowbase::CMediaType& type) override;
  void BreakConnect() override;
  HRESULT RenderSample(IMediaSample* sample) override;
  STDMETHODIMP Pause() override;

  // IDispatch (of both interfaces): no type information is offered.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* argError) override;

  // IVideoWindow
  STDMETHODIMP put_Caption(BSTR caption) override;
  STDMETHODIMP get_Caption(BSTR* caption) override;
  STDMETHODIMP put_WindowStyle(long style) override;
  STDMETHODIMP get_WindowStyle(long* style) override;
  STDMETHODIMP put_WindowStyleEx(long style) override;
  STDMETHODIMP get_WindowStyleEx(long* style) override;
  STDMETHODIMP put_AutoShow(long autoShow) override;
  STDMETHODIMP get_AutoShow(long* autoShow) override;
  STDMETHODIMP put_WindowState(long state) override;
  STDMETHODIMP get_WindowState(long* state) override;
  STDMETHODIMP put_BackgroundPalette(long palette) override;
  STDMETHODIMP get_BackgroundPalette(long* palette) override;
  STDMETHODIMP put_Visible(long visible) override;
  STDMETHODIMP get_Visible(long* visible) override;
  STDMETHODIMP put_Left(long left) override;
  STDMETHODIMP get_Left(long* left) override;
  STDMETHODIMP put_Width(long width) override;
  STDMETHODIMP get_Width(long* width) override;
  STDMETHODIMP put_Top(long top) override;
  STDMETHODIMP get_Top(long* top) override;
  STDMETHODIMP put_Height(long height) override;
  STDMETHODIMP get_Height(long* height) override;
  STDMETHODIMP put_Owner(OAHWND owner) override;
  STDMETHODIMP get_Owner(OAHWND* owner) override;
  STDMETHODIMP put_MessageDrain(OAHWND drain) override;
  STDMETHODIMP get_MessageDrain(OAHWND* drain) override;
  STDMETHODIMP get_BorderColor(long* color) override;
  STDMETHODIMP put_BorderColor(long color) override;
  STDMETHODIMP get_FullScreenMode(long* fullScreen) override;
  STDMETHODIMP put_FullScreenMode(long fullScreen) override;
  STDMETHODIMP SetWindowForeground(long focus) override;
  STDMETHODIMP NotifyOwnerMessage(OAHWND hwnd, long message, LONG_PTR wParam, LONG_PTR lParam) override;
  STDMETHODIMP SetWindowPosition(long left, long top, long width, long height) override;
  STDMETHODIMP GetWindowPosition(long* left, long* top, long* width, long* height) override;
  STDMETHODIMP GetMinIdealImageSize(long* width, long* height) override;
  STDMETHODIMP GetMaxIdealImageSize(long* width, long* height) override;
  STDMETHODIMP GetRestorePosition(long* left, long* top, long* width, long* height) override;
  STDMETHODIMP HideCursor(long hide) override;
  STDMETHODIMP IsCursorHidden(long* hidden) override;

  // IBasicVideo
  STDMETHODIMP get_AvgTimePerFrame(REFTIME* time) override;
  STDMETHODIMP get_BitRate(long* rate) override;
  STDMETHODIMP get_BitErrorRate(long* rate) override;
  STDMETHODIMP get_VideoWidth(long* width) override;
  STDMETHODIMP get_VideoHeight(long* height) override;
  STDMETHODIMP put_SourceLeft(long value) override;
  STDMETHODIMP get_SourceLeft(long* value) override;
  STDMETHODIMP put_SourceWidth(long value) override;
  STDMETHODIMP get_SourceWidth(long* value) override;
  STDMETHODIMP put_SourceTop(long value) override;
  STDMETHODIMP get_SourceTop(long* value) override;
  STDMETHODIMP put_SourceHeight(long value) override;
  STDMETHODIMP get_SourceHeight(long* value) override;
  STDMETHODIMP put_DestinationLeft(long value) override;
  STDMETHODIMP get_DestinationLeft(long* value) override;
  STDMETHODIMP put_DestinationWidth(long value) override;
  STDMETHODIMP get_DestinationWidth(long* value) override;
  STDMETHODIMP put_DestinationTop(long value) override;
  STDMETHODIMP get_DestinationTop(long* value) override;
  STDMETHODIMP put_DestinationHeight(long value) override;
  STDMETHODIMP get_DestinationHeight(long* value) override;
  STDMETHODIMP SetSourcePosition(long left, long top, long width, long height) override;
  STDMETHODIMP GetSourcePosition(long* left, long* top, long* width, long* height) override;
  STDMETHODIMP SetDefaultSourcePosition() override;
  STDMETHODIMP SetDestinationPosition(long left, long top, long width, long height) override;
  STDMETHODIMP GetDestinationPosition(long* left, long* top, long* width, long* height) override;
  STDMETHODIMP SetDefaultDestinationPosition() override;
  STDMETHODIMP GetVideoSize(long* width, long* height) override;
  STDMETHODIMP GetVideoPaletteEntries(long start, long count, long* returned, long* palette) override;
  STDMETHODIMP GetCurrentImage(long* bufferSize, long* image) override;
  STDMETHODIMP IsUsingDefaultSource() override;
  STDMETHODIMP IsUsingDefaultDestination() override;

 private:
  CVideoRenderer();

  // The window (VideoWindow.cpp).
  bool CreateVideoWindow();
  void DestroyVideoWindow();
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  bool OnWindowThread() const;
  void ShowVideoWindow(int command);
  // The rectangle of the window in its parent's client coordinates (the screen's without one).
  RECT WindowRectInParent() const;
  HRESULT EnterFullScreen();
  HRESULT LeaveFullScreen();
  HRESULT ChangeWindowRect(const long* left, const long* top, const long* width, const long* height);

  // Drawing (VideoRenderer.cpp): the held frame into `dc`, scaled to the destination.
  void Draw(HDC dc);
  RECT Source();
  RECT Destination();
  HRESULT SetSource(long left, long top, long width, long height);
  HRESULT SetDestination(long left, long top, long width, long height);

  HWND window_ = nullptr;
  DWORD windowThread_ = 0;
  bool autoShow_ = true;
  long backgroundPalette_ = OAFALSE;
  long borderColor_ = 0;
  bool cursorHidden_ = false;
  HWND owner_ = nullptr;
  HWND drain_ = nullptr;
  // What full screen replaced, put back when it ends.
  bool fullScreen_ = false;
  LONG savedStyle_ = 0;
  LONG savedExStyle_ = 0;
  RECT savedRect_{};

  // The connection's format and the newest frame, shared with the streaming thread.
  dshowbase::CCritSec frameLock_;
  BITMAPINFOHEADER format_{};  // frameLock_; biSize 0 while not connected
  REFERENCE_TIME timePerFrame_ = 0;
  DWORD bitRate_ = 0, bitErrorRate_ = 0;
  std::vector<BYTE> frame_;    // frameLock_; empty until a frame came
  // Source in frame pixels (rows from the top), destination in client pixels; the defaults
  // are the whole frame and the whole client area, following its size.
  RECT source_{};              // frameLock_
  RECT destination_{};         // frameLock_
  bool defaultSource_ = true;       // frameLock_
  bool defaultDestination_ = true;  // frameLock_
};

}  // namespace standins
