#pragma once
// CVideoBase: the state every video object shares and the accessor slots (16 to 27) implemented once;
// each back end derives its video class from it and implements slots 1 to 15.

#include "video/interface/VideoInterface.h"

class CVideoBase : public CVideoInterface {
public:
  CString GetDeviceName() override;
  int GetWidth() override;
  int GetHeight() override;
  BOOL IsInit() override;
  BOOL IsStart() override;
  BOOL IsPause() override;
  BOOL IsFullScreen() override;
  BOOL IsSaving() override;
  double GetTimes() override;
  void SetCapture(BOOL bInUse) override;
  BOOL IsCapture() override;
  void SetPaintCallback(VideoPaintCallback pfn, void* pContext) override;

protected:
  CVideoBase() = default;
  CVideoBase(const CVideoBase&) = delete;
  CVideoBase& operator=(const CVideoBase&) = delete;

  CString m_strDeviceName;  // shown to the user and used as the video document's title
  CWnd* m_pView = nullptr;  // host view given to the last Start
  int m_nMode = 0;          // mode given to the last Start; 1: the view is a scroll view
  int m_nWidth = 0;         // picture size in pixels
  int m_nHeight = 0;
  double m_dTimes = 1.0;    // display zoom factor: no back end changes it, the host multiplies by it
  BOOL m_bInit = FALSE;     // the source was probed successfully
  BOOL m_bStart = FALSE;    // live picture running
  BOOL m_bPause = FALSE;    // live picture frozen
  BOOL m_bFullScreen = FALSE;  // full screen is the renderer window's state, so this stays FALSE
  BOOL m_bCapture = FALSE;  // held by a host document
  BOOL m_bSaving = FALSE;   // recording to a file
  VideoPaintCallback m_pfnPaint = nullptr;  // kept for the host; no back end draws through it
  void* m_pPaintContext = nullptr;
};
