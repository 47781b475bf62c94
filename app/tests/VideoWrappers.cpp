// The video wrappers QV_Video_* of the program's video manager, in their one shared form
// (CVideoCalls), for the documents under test: they call through whatever video a test hands
// the document, where the manager's own would call only videos it handed out itself.
#include "video/interface/VideoCalls.h"
#include "video/manager/Feedwright.h"

namespace {
const CVideoCalls g_testVideoCalls;
}  // namespace

BOOL QV_Video_Init(CVideoInterface* pVideo) { return g_testVideoCalls.Init(pVideo); }
BOOL QV_Video_Start(CVideoInterface* pVideo, CWnd* pView, int nMode) { return g_testVideoCalls.Start(pVideo, pView, nMode); }
BOOL QV_Video_Stop(CVideoInterface* pVideo) { return g_testVideoCalls.Stop(pVideo); }
BOOL QV_Video_GetImage(CVideoInterface* pVideo, BYTE* pBuffer) { return g_testVideoCalls.GetImage(pVideo, pBuffer); }
void QV_Video_Release(CVideoInterface* pVideo) { g_testVideoCalls.Release(pVideo); }
BOOL QV_Video_SaveBMPFile(CVideoInterface* pVideo, CString strPath) { return g_testVideoCalls.SaveBMPFile(pVideo, strPath); }
BOOL QV_Video_SaveJPGFile(CVideoInterface* pVideo, CString strPath) { return g_testVideoCalls.SaveJPGFile(pVideo, strPath); }
BOOL QV_Video_Pause(CVideoInterface* pVideo, BOOL bPause) { return g_testVideoCalls.Pause(pVideo, bPause); }
void QV_Video_FullScreen(CVideoInterface* pVideo, BOOL bOn) { g_testVideoCalls.FullScreen(pVideo, bOn); }
void QV_Video_VideoSetting(CVideoInterface* pVideo) { g_testVideoCalls.VideoSetting(pVideo); }
int QV_Video_GetPanintMode(CVideoInterface* pVideo) { return g_testVideoCalls.GetPanintMode(pVideo); }
void QV_Video_VedeoScroll(CVideoInterface* pVideo, double x, double y) { g_testVideoCalls.VedeoScroll(pVideo, x, y); }
COLORREF QV_Video_GetColorKey(CVideoInterface* pVideo) { return g_testVideoCalls.GetColorKey(pVideo); }
void QV_Video_SaveVideo(CVideoInterface* pVideo, CString strPath) { g_testVideoCalls.SaveVideo(pVideo, strPath); }
void QV_Video_StopSave(CVideoInterface* pVideo) { g_testVideoCalls.StopSave(pVideo); }
CString QV_Video_GetDeviceName(CVideoInterface* pVideo) { return g_testVideoCalls.GetDeviceName(pVideo); }
int QV_Video_GetWidth(CVideoInterface* pVideo) { return g_testVideoCalls.GetWidth(pVideo); }
int QV_Video_GetHeight(CVideoInterface* pVideo) { return g_testVideoCalls.GetHeight(pVideo); }
BOOL QV_Video_IsInit(CVideoInterface* pVideo) { return g_testVideoCalls.IsInit(pVideo); }
BOOL QV_Video_IsStart(CVideoInterface* pVideo) { return g_testVideoCalls.IsStart(pVideo); }
BOOL QV_Video_IsPause(CVideoInterface* pVideo) { return g_testVideoCalls.IsPause(pVideo); }
BOOL QV_Video_IsFullScreen(CVideoInterface* pVideo) { return g_testVideoCalls.IsFullScreen(pVideo); }
BOOL QV_Video_IsSaving(CVideoInterface* pVideo) { return g_testVideoCalls.IsSaving(pVideo); }
double QV_Video_GetTimes(CVideoInterface* pVideo) { return g_testVideoCalls.GetTimes(pVideo); }
void QV_Video_SetCapture(CVideoInterface* pVideo, BOOL bInUse) { g_testVideoCalls.SetCapture(pVideo, bInUse); }
BOOL QV_Video_IsCapture(CVideoInterface* pVideo) { return g_testVideoCalls.IsCapture(pVideo); }
void QV_Video_SetPaintCallback(CVideoInterface* pVideo, VideoPaintCallback pfn, void* pContext) {
  g_testVideoCalls.SetPaintCallback(pVideo, pfn, pContext);
}
