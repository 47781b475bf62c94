#pragma once
// The exports of Framelet (Framelet_CH.dll and Framelet_EN.dll), the Video-for-Windows back end: its module names,
// its module manager of videos, and the video wrappers QV_VFWVideo_* (one per slot of
// CVideoInterface, each under the library's module state; NULL gets the neutral result).
#include "framework/StringArray.h"
#include "video/interface/VideoInterface.h"

extern "C" {
// Empties the library's module-name array, adds "Framelet_EN 1.3.0.1" (Framelet_CH:
// "Framelet_CH 1.3.0.1") and returns it (the library owns it).
CStringArray* QV_VFWVideo_GetModuleNames();
// A new, empty module manager.
CVideoArray* QV_VFWVideo_CreateManager();
// Deletes every video of the manager, then the manager; NULL is ignored.
void QV_VFWVideo_Delete(CVideoArray* pManager);
// A new video, probed (Init) and appended to the manager; NULL, after the message "Can't Find
// Devices!", when the probe fails; NULL for a NULL manager.
CVideoInterface* QV_VFWVideo_GetVideo(CVideoArray* pManager);
// "VFWVideo"; "" for NULL.
CString QV_VFWVideo_GetManagerName(CVideoArray* pManager);

BOOL QV_VFWVideo_Init(CVideoInterface* pVideo);
BOOL QV_VFWVideo_Start(CVideoInterface* pVideo, CWnd* pView, int nMode);
BOOL QV_VFWVideo_Stop(CVideoInterface* pVideo);
BOOL QV_VFWVideo_GetImage(CVideoInterface* pVideo, BYTE* pBuffer);
void QV_VFWVideo_Release(CVideoInterface* pVideo);
BOOL QV_VFWVideo_SaveBMPFile(CVideoInterface* pVideo, CString strPath);
BOOL QV_VFWVideo_SaveJPGFile(CVideoInterface* pVideo, CString strPath);
BOOL QV_VFWVideo_Pause(CVideoInterface* pVideo, BOOL bPause);
void QV_VFWVideo_FullScreen(CVideoInterface* pVideo, BOOL bOn);
void QV_VFWVideo_VideoSetting(CVideoInterface* pVideo);
int QV_VFWVideo_GetPanintMode(CVideoInterface* pVideo);
void QV_VFWVideo_VedeoScroll(CVideoInterface* pVideo, double x, double y);
COLORREF QV_VFWVideo_GetColorKey(CVideoInterface* pVideo);
void QV_VFWVideo_SaveVideo(CVideoInterface* pVideo, CString strPath);
void QV_VFWVideo_StopSave(CVideoInterface* pVideo);
CString QV_VFWVideo_GetDeviceName(CVideoInterface* pVideo);
int QV_VFWVideo_GetWidth(CVideoInterface* pVideo);
int QV_VFWVideo_GetHeight(CVideoInterface* pVideo);
BOOL QV_VFWVideo_IsInit(CVideoInterface* pVideo);
BOOL QV_VFWVideo_IsStart(CVideoInterface* pVideo);
BOOL QV_VFWVideo_IsPause(CVideoInterface* pVideo);
BOOL QV_VFWVideo_IsFullScreen(CVideoInterface* pVideo);
BOOL QV_VFWVideo_IsSaving(CVideoInterface* pVideo);
double QV_VFWVideo_GetTimes(CVideoInterface* pVideo);
void QV_VFWVideo_SetCapture(CVideoInterface* pVideo, BOOL bInUse);
BOOL QV_VFWVideo_IsCapture(CVideoInterface* pVideo);
void QV_VFWVideo_SetPaintCallback(CVideoInterface* pVideo, VideoPaintCallback pfn, void* pContext);
}
