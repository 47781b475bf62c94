#pragma once
// CVideoCalls: the one form of the exported video wrappers (Feedwright's QV_Video_*, Framelet's
// QV_VFWVideo_*). Each call switches to the module state of the library it is linked into, tests
// the handle, calls the slot and restores the caller's module state; a handle it refuses gets the
// neutral result (FALSE, 0, 0.0, an empty name, or nothing done).

#include "video/interface/VideoInterface.h"

class CVideoCalls {
public:
  // The exporting library's test of a handle that is not NULL: TRUE when it may be called
  // through. Without one every handle that is not NULL is called through.
  typedef BOOL (*HandleCheck)(CVideoInterface* pVideo);

  explicit CVideoCalls(HandleCheck pfnCheck = nullptr) : m_pfnCheck(pfnCheck) {}

  BOOL Init(CVideoInterface* pVideo) const;
  BOOL Start(CVideoInterface* pVideo, CWnd* pView, int nMode) const;
  BOOL Stop(CVideoInterface* pVideo) const;
  BOOL GetImage(CVideoInterface* pVideo, BYTE* pBuffer) const;
  void Release(CVideoInterface* pVideo) const;
  BOOL SaveBMPFile(CVideoInterface* pVideo, CString strPath) const;
  BOOL SaveJPGFile(CVideoInterface* pVideo, CString strPath) const;
  BOOL Pause(CVideoInterface* pVideo, BOOL bPause) const;
  void FullScreen(CVideoInterface* pVideo, BOOL bOn) const;
  void VideoSetting(CVideoInterface* pVideo) const;
  int GetPanintMode(CVideoInterface* pVideo) const;
  void VedeoScroll(CVideoInterface* pVideo, double x, double y) const;
  COLORREF GetColorKey(CVideoInterface* pVideo) const;
  void SaveVideo(CVideoInterface* pVideo, CString strPath) const;
  void StopSave(CVideoInterface* pVideo) const;
  CString GetDeviceName(CVideoInterface* pVideo) const;
  int GetWidth(CVideoInterface* pVideo) const;
  int GetHeight(CVideoInterface* pVideo) const;
  BOOL IsInit(CVideoInterface* pVideo) const;
  BOOL IsStart(CVideoInterface* pVideo) const;
  BOOL IsPause(CVideoInterface* pVideo) const;
  BOOL IsFullScreen(CVideoInterface* pVideo) const;
  BOOL IsSaving(CVideoInterface* pVideo) const;
  double GetTimes(CVideoInterface* pVideo) const;
  void SetCapture(CVideoInterface* pVideo, BOOL bInUse) const;
  BOOL IsCapture(CVideoInterface* pVideo) const;
  void SetPaintCallback(CVideoInterface* pVideo, VideoPaintCallback pfn, void* pContext) const;

private:
  template <class Result, class... SlotArgs, class... Args>
  Result Call(CVideoInterface* pVideo, Result neutral, Result (CVideoInterface::*pSlot)(SlotArgs...),
              Args&&... args) const;
  template <class... SlotArgs, class... Args>
  void Call(CVideoInterface* pVideo, void (CVideoInterface::*pSlot)(SlotArgs...), Args&&... args) const;
  BOOL Usable(CVideoInterface* pVideo) const;

  HandleCheck m_pfnCheck;
};
