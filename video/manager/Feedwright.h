#pragma once
// The exports of Feedwright (Feedwright_CH.dll, Feedwright_EN.dll), the video manager: the
// manager's life, its module names, the choice of a video and the enabling of back ends, and
// the video wrappers QV_Video_* (one per slot of CVideoInterface, each under the library's
// module state). A wrapper calls through only a video that the manager handed out and whose
// back end still lives; any other handle, NULL included, gets the neutral result.

#include <framework/framework.h>

#include "video/interface/VideoInterface.h"

extern "C" {

// Makes the manager when there is none; a second call does nothing.
void QV_VideoManager_InitVideoManager();
// Releases the back ends and deletes the manager, when there is one.
void QV_VideoManager_ReleaseVideoManager();
// Feedwright's module name, then Framelet's, then Graphlet's (owned by Feedwright); NULL
// without a manager.
CStringArray* QV_VideoManager_GetModuleNames();
// Dialog 158 and the chosen video; NULL without a manager, when nothing is usable, on Cancel,
// or when the chosen back end makes no video.
CVideoInterface* QV_VideoManager_GetVideo();
// The number of entries dialog 158 would offer; 0 without a manager.
int QV_VideoManager_GetUsableVideoNum();
// Dialog 14000 "Video Manager"; nothing without a manager or while a video is started or held.
void QV_VideoManager_VideoManagerConfig();

BOOL QV_Video_Init(CVideoInterface* pVideo);
BOOL QV_Video_Start(CVideoInterface* pVideo, CWnd* pView, int nMode);
BOOL QV_Video_Stop(CVideoInterface* pVideo);
BOOL QV_Video_GetImage(CVideoInterface* pVideo, BYTE* pBuffer);
void QV_Video_Release(CVideoInterface* pVideo);
BOOL QV_Video_SaveBMPFile(CVideoInterface* pVideo, CString strPath);
BOOL QV_Video_SaveJPGFile(CVideoInterface* pVideo, CString strPath);
BOOL QV_Video_Pause(CVideoInterface* pVideo, BOOL bPause);
void QV_Video_FullScreen(CVideoInterface* pVideo, BOOL bOn);
void QV_Video_VideoSetting(CVideoInterface* pVideo);
int QV_Video_GetPanintMode(CVideoInterface* pVideo);
void QV_Video_VedeoScroll(CVideoInterface* pVideo, double x, double y);
COLORREF QV_Video_GetColorKey(CVideoInterface* pVideo);
void QV_Video_SaveVideo(CVideoInterface* pVideo, CString strPath);
void QV_Video_StopSave(CVideoInterface* pVideo);
CString QV_Video_GetDeviceName(CVideoInterface* pVideo);
int QV_Video_GetWidth(CVideoInterface* pVideo);
int QV_Video_GetHeight(CVideoInterface* pVideo);
BOOL QV_Video_IsInit(CVideoInterface* pVideo);
BOOL QV_Video_IsStart(CVideoInterface* pVideo);
BOOL QV_Video_IsPause(CVideoInterface* pVideo);
BOOL QV_Video_IsFullScreen(CVideoInterface* pVideo);
BOOL QV_Video_IsSaving(CVideoInterface* pVideo);
double QV_Video_GetTimes(CVideoInterface* pVideo);
void QV_Video_SetCapture(CVideoInterface* pVideo, BOOL bInUse);
BOOL QV_Video_IsCapture(CVideoInterface* pVideo);
void QV_Video_SetPaintCallback(CVideoInterface* pVideo, VideoPaintCallback pfn, void* pContext);

}  // extern "C"
