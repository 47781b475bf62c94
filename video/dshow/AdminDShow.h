#pragma once
// CAdminDShow: the graph administrator of one DirectShow video. It keeps the names of the
// video capture devices to choose from, the capture settings, the installed video
// compressors, and one graph controller at a time: live video (CPreviewController) or
// recording (CCaptureController). The graph it shows lives in the host's view.
//
// Everything runs on the host's GUI thread.

#include <framework/framework.h>

#include <dshow.h>

#include "video/dshow/DXGraph.h"
#include "video/dshow/GraphController.h"
#include "video/dshow/LiveCapture.h"
#include "video/dshow/MsgLink.h"

class CAdminDShow : public CMsgReceiver {
public:
  // Links itself to its capture settings and to the library's device list.
  CAdminDShow();
  // Tears the controller down and deletes it.
  ~CAdminDShow() override;

  // DEVICE_ARRIVED and DEVICE_REMOVED rebuild the device names.
  BOOL ReceiveMessage(UINT nMessage, void* pParam, CMsgStation* pSender) override;
  // NOTIFY_DEVICE_CHANGED from the settings is taken (nothing to do).
  BOOL OnNotify(UINT nCode, CMsgStation* pSender, DWORD dwValue1, DWORD dwValue2) override;

  // The friendly names of the device list's devices, in its order; TRUE when there is one.
  BOOL RefreshDeviceNames();
  // Chooses a device (with the chooser dialog unless bReuse: then the position chosen last)
  // and builds and runs its preview graph. TRUE when the graph runs.
  BOOL ChooseDevice(BOOL bReuse);
  CString GetCurrentDeviceName() const { return m_strCurrentDeviceName; }

  // Whether the camera of the controller's graph is gone.
  BOOL DeviceLost() const;
  // A BMP still of the live video to the path; TRUE when it was written (never once the
  // camera is gone).
  BOOL Snapshot(LPCWSTR pszPath);
  // The controller's graph run, stopped or paused; FALSE when there is no graph. A graph that
  // lost its camera or was not built is built again first, as live video (a recording it cut
  // has ended), and the result is that build's.
  BOOL RunGraph();
  BOOL StopGraph();
  BOOL PauseGraph();

  // The AVI file of the next recording (kept as given).
  void SetRecordPath(LPCWSTR pszPath);
  // The compressor of the next recording by friendly name; empty for none.
  void SetCompressor(LPCWSTR pszName);
  // The friendly names of the installed video compressors.
  void RefreshCompressors();
  // Replaces the live graph by a recording graph into the path; FALSE when already recording
  // or when the graph cannot be built.
  BOOL StartRecording(LPCWSTR pszPath);
  // Replaces the recording graph by a live graph; FALSE when not recording or when the graph
  // cannot be built.
  BOOL StopRecording();
  BOOL IsRecording() const { return m_bRecording; }

  // The view that shows the graphs; given before the first ChooseDevice.
  void SetView(CWnd* pView) { m_pView = pView; }
  CWnd* GetView() const { return m_pView; }
  // The graph shown in the view, or NULL.
  CDXGraph* GetCurrentGraph() const { return m_pCurrentGraph; }
  // The current graph's video window (full screen), or NULL.
  IVideoWindow* GetVideoWindow() const;
  CGraphController* GetController() const { return m_pController; }
  // The capture device's property pages, when a graph has brought it in.
  void ShowDevicePropertyPages();

  CLiveCapture& GetCaptureSettings() { return m_liveCapture; }
  const CArray<CString>& GetDeviceNames() const { return m_deviceNames; }
  const CArray<CString>& GetCompressorNames() const { return m_compressorNames; }
  int GetPictureWidth() const { return m_nPictureWidth; }
  int GetPictureHeight() const { return m_nPictureHeight; }

  // The controllers' side: pGraph's video window goes into the view in place of the current
  // graph's, and its events to the view.
  void MakeCurrentGraph(CDXGraph* pGraph);
  // The current graph's window leaves the view; no current graph.
  void ClearCurrentGraph();

private:
  // A new controller (recording or live) whose graph is built; FALSE when it does not run.
  BOOL BuildController(int nAskFormat);
  void DeleteController();

  CWnd* m_pView = nullptr;
  CDXGraph* m_pCurrentGraph = nullptr;  // owned by the controller
  CLiveCapture m_liveCapture;
  CGraphController* m_pController = nullptr;  // owned
  CArray<CString> m_deviceNames;
  CArray<CString> m_deviceDisplayNames;  // beside the friendly names, in the same order
  BOOL m_bRecording = FALSE;
  int m_nPictureWidth = 0;
  int m_nPictureHeight = 0;
  CArray<CString> m_compressorNames;
  CString m_strCurrentDeviceName;
};
