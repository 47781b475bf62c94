/*
 * Forwards each public call to the matching virtual slot through one of two private templates, one
 * for slots with a result and one for void slots. Both switch the module state, let Usable judge
 * the handle and only then go through the member pointer, so a public method adds just the slot
 * and its neutral result. The object holds nothing but the check function given at construction;
 * it keeps no record of videos and owns none.
 */
#include "video/interface/VideoCalls.h"

#include <utility>

#include "framework/ModuleState.h"

// AfxGetStaticModuleState is compiled into every module that links this file, so the state
// switched to is that of the library whose exports use these calls.
template <class Result, class... SlotArgs, class... Args>
Result CVideoCalls::Call(CVideoInterface* pVideo, Result neutral,
                         Result (CVideoInterface::*pSlot)(SlotArgs...), Args&&... args) const {
  // Has to come first: the guard lives until the function returns, so the handle check and the
  // slot both run under this library's state, and the caller's state comes back on the refusal
  // path too.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!Usable(pVideo)) return neutral;
  // The pointer names a virtual member, so the call dispatches to the back end's override.
  // SlotArgs and Args are deduced apart, which lets an argument convert to the slot's parameter
  // type.
  return (pVideo->*pSlot)(std::forward<Args>(args)...);
}

// A void slot has no neutral value to pass, so the slot pointer comes second; that position is
// what separates this overload from the one above.
template <class... SlotArgs, class... Args>
void CVideoCalls::Call(CVideoInterface* pVideo, void (CVideoInterface::*pSlot)(SlotArgs...),
                       Args&&... args) const {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (Usable(pVideo)) (pVideo->*pSlot)(std::forward<Args>(args)...);
}

// The order matters: NULL is refused before the library's check runs, so a check never receives
// it.
BOOL CVideoCalls::Usable(CVideoInterface* pVideo) const {
  return pVideo != nullptr && (m_pfnCheck == nullptr || m_pfnCheck(pVideo));
}

BOOL CVideoCalls::Init(CVideoInterface* pVideo) const {
  return Call(pVideo, FALSE, &CVideoInterface::Init);
}
BOOL CVideoCalls::Start(CVideoInterface* pVideo, CWnd* pView, int nMode) const {
  return Call(pVideo, FALSE, &CVideoInterface::Start, pView, nMode);
}
BOOL CVideoCalls::Stop(CVideoInterface* pVideo) const {
  return Call(pVideo, FALSE, &CVideoInterface::Stop);
}
BOOL CVideoCalls::GetImage(CVideoInterface* pVideo, BYTE* pBuffer) const {
  return Call(pVideo, FALSE, &CVideoInterface::GetImage, pBuffer);
}
void CVideoCalls::Release(CVideoInterface* pVideo) const {
  Call(pVideo, &CVideoInterface::Release);
}
BOOL CVideoCalls::SaveBMPFile(CVideoInterface* pVideo, CString strPath) const {
  return Call(pVideo, FALSE, &CVideoInterface::SaveBMPFile, strPath);
}
BOOL CVideoCalls::SaveJPGFile(CVideoInterface* pVideo, CString strPath) const {
  return Call(pVideo, FALSE, &CVideoInterface::SaveJPGFile, strPath);
}
BOOL CVideoCalls::Pause(CVideoInterface* pVideo, BOOL bPause) const {
  return Call(pVideo, FALSE, &CVideoInterface::Pause, bPause);
}
void CVideoCalls::FullScreen(CVideoInterface* pVideo, BOOL bOn) const {
  Call(pVideo, &CVideoInterface::FullScreen, bOn);
}
void CVideoCalls::VideoSetting(CVideoInterface* pVideo) const {
  Call(pVideo, &CVideoInterface::VideoSetting);
}
// The neutral 0 equals VIDEO_PAINT_OVERLAY, so a caller cannot tell a refused handle from that
// mode.
int CVideoCalls::GetPanintMode(CVideoInterface* pVideo) const {
  return Call(pVideo, 0, &CVideoInterface::GetPanintMode);
}
void CVideoCalls::VedeoScroll(CVideoInterface* pVideo, double x, double y) const {
  Call(pVideo, &CVideoInterface::VedeoScroll, x, y);
}
// Result is deduced from both the neutral value and the slot's return type, so a bare 0, an int,
// would not compile here.
COLORREF CVideoCalls::GetColorKey(CVideoInterface* pVideo) const {
  return Call(pVideo, COLORREF{0}, &CVideoInterface::GetColorKey);
}
void CVideoCalls::SaveVideo(CVideoInterface* pVideo, CString strPath) const {
  Call(pVideo, &CVideoInterface::SaveVideo, strPath);
}
void CVideoCalls::StopSave(CVideoInterface* pVideo) const {
  Call(pVideo, &CVideoInterface::StopSave);
}
CString CVideoCalls::GetDeviceName(CVideoInterface* pVideo) const {
  return Call(pVideo, CString(), &CVideoInterface::GetDeviceName);
}
int CVideoCalls::GetWidth(CVideoInterface* pVideo) const {
  return Call(pVideo, 0, &CVideoInterface::GetWidth);
}
int CVideoCalls::GetHeight(CVideoInterface* pVideo) const {
  return Call(pVideo, 0, &CVideoInterface::GetHeight);
}
BOOL CVideoCalls::IsInit(CVideoInterface* pVideo) const {
  return Call(pVideo, FALSE, &CVideoInterface::IsInit);
}
BOOL CVideoCalls::IsStart(CVideoInterface* pVideo) const {
  return Call(pVideo, FALSE, &CVideoInterface::IsStart);
}
BOOL CVideoCalls::IsPause(CVideoInterface* pVideo) const {
  return Call(pVideo, FALSE, &CVideoInterface::IsPause);
}
BOOL CVideoCalls::IsFullScreen(CVideoInterface* pVideo) const {
  return Call(pVideo, FALSE, &CVideoInterface::IsFullScreen);
}
BOOL CVideoCalls::IsSaving(CVideoInterface* pVideo) const {
  return Call(pVideo, FALSE, &CVideoInterface::IsSaving);
}
// A refused handle gives 0.0, not the 1.0 a new video starts with, so a caller that multiplies by
// it gets zero.
double CVideoCalls::GetTimes(CVideoInterface* pVideo) const {
  return Call(pVideo, 0.0, &CVideoInterface::GetTimes);
}
void CVideoCalls::SetCapture(CVideoInterface* pVideo, BOOL bInUse) const {
  Call(pVideo, &CVideoInterface::SetCapture, bInUse);
}
BOOL CVideoCalls::IsCapture(CVideoInterface* pVideo) const {
  return Call(pVideo, FALSE, &CVideoInterface::IsCapture);
}
void CVideoCalls::SetPaintCallback(CVideoInterface* pVideo, VideoPaintCallback pfn, void* pContext) const {
  Call(pVideo, &CVideoInterface::SetPaintCallback, pfn, pContext);
}
