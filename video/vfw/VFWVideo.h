#pragma once
// CVFWVideo: the video class of the Video-for-Windows back end, a capture window over capture
// driver 0 inside the host's view, with stills, a freeze while paused, the driver's dialogs and
// recording by the window's sequence capture.
#include <windows.h>
#include <vfw.h>

#include <vector>

#include "video/interface/VideoBase.h"

class CVFWVideo : public CVideoBase {
 public:
  CVFWVideo();
  ~CVFWVideo() override;

  BOOL Init() override;
  BOOL Start(CWnd* pView, int nMode) override;
  BOOL Stop() override;
  BOOL GetImage(BYTE* pBuffer) override;
  void Release() override;
  BOOL SaveBMPFile(CString strPath) override;
  BOOL SaveJPGFile(CString strPath) override;
  BOOL Pause(BOOL bPause) override;
  void FullScreen(BOOL bOn) override;
  void VideoSetting() override;
  int GetPanintMode() override;
  void VedeoScroll(double x, double y) override;
  COLORREF GetColorKey() override;
  void SaveVideo(CString strPath) override;
  void StopSave() override;

  // The buttons of the settings and capture dialogs, on the current capture window.
  void ShowVideoSourceDialog();
  void ShowVideoFormatDialog();
  void ShowCompressionDialog();

  HWND GetCaptureWindow() const { return m_hCapture; }
  CWnd* GetView() const { return m_pView; }
  CString GetRecordPath() const { return m_strRecordPath; }

  // Every live video, in construction order (the callbacks and the mouse hook read it; the
  // host's GUI thread only).
  static const std::vector<CVFWVideo*>& Instances();

 private:
  static LRESULT CALLBACK OnCaptureError(HWND hCapture, int nID, LPCWSTR lpszText);
  static LRESULT CALLBACK OnCaptureFrame(HWND hCapture, LPVIDEOHDR pHeader);
  static CVFWVideo* FindByCaptureWindow(HWND hCapture);

  // A capture window of this video: connected to driver 0 with every callback cleared, or
  // destroyed again and NULL.
  HWND OpenCaptureWindow(DWORD dwStyle, int nWidth, int nHeight, HWND hParent);
  // Clears the callbacks, ends any capture, disconnects the driver and destroys the window.
  void CloseCaptureWindow();
  // A driver dialog, then the image size: a new width restarts the picture at the new size.
  void ShowSizeDialog(BOOL (*pfnShow)(HWND));

  HWND m_hCapture = nullptr;       // the window of the last Init or Start, while it exists
  std::vector<BYTE> m_frozenFrame;  // the frame shown while paused; empty when none
  BOOL m_bFreezePending = FALSE;   // the next frame becomes the frozen frame
  CString m_strRecordPath;
};
