#pragma once
// Graphlet: the DirectShow back end's video object. Slots 1 to 15 of the video interface over
// one graph administrator (CAdminDShow), which chooses the device and builds the graphs.

#include <framework/framework.h>

#include "video/interface/VideoBase.h"

class CAdminDShow;

class Graphlet : public CVideoBase {
public:
  // Joins the library's instance registry.
  Graphlet();
  // Leaves the registry and deletes the administrator (which tears its graph down); the
  // device list goes with the last administrator of the library.
  ~Graphlet() override;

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

  // The hooks' side. The view's window while the video is started and the view is visible,
  // else NULL.
  HWND GetShownViewWindow() const;
  // The current graph's video window leaves full-screen mode, when it is in it.
  void LeaveFullScreen();

  CAdminDShow* GetAdmin() const { return m_pAdmin; }

private:
  // The administrator's device names, rebuilt without change notifications.
  void RefreshDeviceNames();

  CString m_strRecordPath;  // last recording path
  CAdminDShow* m_pAdmin;    // owned; NULL until Init and after Release
  BOOL m_bReuseChoice;      // the next first start takes the remembered device, no chooser
  BOOL m_bFirstStart;       // the next Start chooses a device and builds the preview graph
};
