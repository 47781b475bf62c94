#pragma once
// The video interface every live-video source implements (CVideoInterface), the paint callback and
// paint modes, the frame layout GetImage fills (VideoFrameBuffer) and the module managers' array type.
//
// The slot order of CVideoInterface is a contract between separately built libraries that share
// one class library: the host calls through the virtual table of objects that a back end made.
// Add nothing, remove nothing and reorder nothing here.

#include <cstddef>

#include "framework/Array.h"
#include "framework/Dc.h"
#include "framework/String.h"
#include "framework/Wnd.h"

// The host's drawing routine (its tools and results), registered with SetPaintCallback.
typedef void(CALLBACK* VideoPaintCallback)(CDC* pDC, void* pContext);

// Results of GetPanintMode: how the host draws over the live picture.
constexpr int VIDEO_PAINT_OVERLAY = 0;   // in a transparent window of its own above the picture
constexpr int VIDEO_PAINT_COLORKEY = 1;  // on its view, the picture area filled with GetColorKey
constexpr int VIDEO_PAINT_CALLBACK = 3;  // through SetPaintCallback, called by the back end

class CVideoInterface {
public:
  virtual ~CVideoInterface() = default;                               // slot 0
  virtual BOOL Init() = 0;                                            // 1: probe the source
  virtual BOOL Start(CWnd* pView, int nMode) = 0;                     // 2: live picture in the view
  virtual BOOL Stop() = 0;                                            // 3
  virtual BOOL GetImage(BYTE* pBuffer) = 0;                           // 4: into a VideoFrameBuffer
  virtual void Release() = 0;                                         // 5: gives up the source
  virtual BOOL SaveBMPFile(CString strPath) = 0;                      // 6
  virtual BOOL SaveJPGFile(CString strPath) = 0;                      // 7: format by extension
  virtual BOOL Pause(BOOL bPause) = 0;                                // 8
  virtual void FullScreen(BOOL bOn) = 0;                              // 9
  virtual void VideoSetting() = 0;                                    // 10: the back end's dialog
  virtual int GetPanintMode() = 0;                                    // 11: VIDEO_PAINT_*
  virtual void VedeoScroll(double x, double y) = 0;                   // 12: before the host scrolls
  virtual COLORREF GetColorKey() = 0;                                 // 13
  virtual void SaveVideo(CString strPath) = 0;                        // 14: record to a file
  virtual void StopSave() = 0;                                        // 15
  virtual CString GetDeviceName() = 0;                                // 16
  virtual int GetWidth() = 0;                                         // 17
  virtual int GetHeight() = 0;                                        // 18
  virtual BOOL IsInit() = 0;                                          // 19
  virtual BOOL IsStart() = 0;                                         // 20
  virtual BOOL IsPause() = 0;                                         // 21
  virtual BOOL IsFullScreen() = 0;                                    // 22
  virtual BOOL IsSaving() = 0;                                        // 23
  virtual double GetTimes() = 0;                                      // 24: display zoom factor
  virtual void SetCapture(BOOL bInUse) = 0;                           // 25: the host's mark
  virtual BOOL IsCapture() = 0;                                       // 26
  virtual void SetPaintCallback(VideoPaintCallback pfn, void* pContext) = 0;  // 27
};

// Each back end's module manager owns the videos it made in one of these; the video manager
// derives its own list of handed-out videos from it.
typedef CArray<CVideoInterface*, CVideoInterface*> CVideoArray;

// The layout in which GetImage delivers a frame: the rows of a 24-bit bottom-up DIB of the
// video's width and height (blue, green, red; the first row is the picture's bottom row; each
// row padded to a multiple of 4 bytes, the pad carrying no pixel data). The caller allocates it.
struct VideoFrameBuffer {
  static constexpr int kBitCount = 24;
  // Bytes per row for a picture nWidth pixels wide: nWidth * 3 rounded up to a multiple of 4.
  static constexpr std::size_t Stride(int nWidth) {
    return nWidth <= 0 ? 0 : ((static_cast<std::size_t>(nWidth) * 24 + 31) / 32) * 4;
  }
  // Bytes of the whole buffer; 0 for a size that holds no picture.
  static constexpr std::size_t Size(int nWidth, int nHeight) {
    return nHeight <= 0 ? 0 : Stride(nWidth) * static_cast<std::size_t>(nHeight);
  }
};
