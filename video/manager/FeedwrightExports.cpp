// The exports of Feedwright: the one manager of the process over Graphlet and Framelet, and
// the video wrappers.
#include "video/manager/Feedwright.h"

#include "framework/ModuleState.h"
#include "video/dshow/GraphletExports.h"
#include "video/interface/VideoCalls.h"
#include "video/manager/VideoManager.h"
#include "video/manager/resources/resource.h"
#include "video/vfw/Framelet.h"

namespace {

const CVideoBackEnd kGraphlet = {&QV_DShowVideo_GetModuleNames, &QV_Graphlet_CreateManager, &QV_Graphlet_Delete,
                                 &QV_Graphlet_GetVideo, &QV_Graphlet_GetManagerName};
const CVideoBackEnd kFramelet = {&QV_VFWVideo_GetModuleNames, &QV_VFWVideo_CreateManager, &QV_VFWVideo_Delete,
                                 &QV_VFWVideo_GetVideo, &QV_VFWVideo_GetManagerName};

CVideoManager* g_pVideoManager = nullptr;

// A handle the host holds may belong to a video its back end has deleted since (after the
// "Video Manager" dialog, or after release): only the manager's own list is called through.
BOOL IsLiveVideo(CVideoInterface* pVideo) {
  return g_pVideoManager != nullptr && g_pVideoManager->IsHandedOut(pVideo);
}

const CVideoCalls g_calls(&IsLiveVideo);

}  // namespace

void QV_VideoManager_InitVideoManager() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (g_pVideoManager != nullptr) return;
  CString strOwnName;
  strOwnName.LoadString(IDS_MODULE_NAME);
  g_pVideoManager = new CVideoManager(strOwnName, kGraphlet, kFramelet);
  g_pVideoManager->Initialize();
}

void QV_VideoManager_ReleaseVideoManager() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  delete g_pVideoManager;
  g_pVideoManager = nullptr;
}

CStringArray* QV_VideoManager_GetModuleNames() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return g_pVideoManager != nullptr ? &g_pVideoManager->m_strModuleNames : nullptr;
}

CVideoInterface* QV_VideoManager_GetVideo() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return g_pVideoManager != nullptr ? g_pVideoManager->GetVideo() : nullptr;
}

int QV_VideoManager_GetUsableVideoNum() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return g_pVideoManager != nullptr ? g_pVideoManager->GetUsableVideoNum() : 0;
}

void QV_VideoManager_VideoManagerConfig() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (g_pVideoManager != nullptr) g_pVideoManager->VideoManagerConfig();
}

BOOL QV_Video_Init(CVideoInterface* pVideo) { return g_calls.Init(pVideo); }
BOOL QV_Video_Start(CVideoInterface* pVideo, CWnd* pView, int nMode) { return g_calls.Start(pVideo, pView, nMode); }
BOOL QV_Video_Stop(CVideoInterface* pVideo) { return g_calls.Stop(pVideo); }
BOOL QV_Video_GetImage(CVideoInterface* pVideo, BYTE* pBuffer) { return g_calls.GetImage(pVideo, pBuffer); }
void QV_Video_Release(CVideoInterface* pVideo) { g_calls.Release(pVideo); }
BOOL QV_Video_SaveBMPFile(CVideoInterface* pVideo, CString strPath) { return g_calls.SaveBMPFile(pVideo, strPath); }
BOOL QV_Video_SaveJPGFile(CVideoInterface* pVideo, CString strPath) { return g_calls.SaveJPGFile(pVideo, strPath); }
BOOL QV_Video_Pause(CVideoInterface* pVideo, BOOL bPause) { return g_calls.Pause(pVideo, bPause); }
void QV_Video_FullScreen(CVideoInterface* pVideo, BOOL bOn) { g_calls.FullScreen(pVideo, bOn); }
void QV_Video_VideoSetting(CVideoInterface* pVideo) { g_calls.VideoSetting(pVideo); }
int QV_Video_GetPanintMode(CVideoInterface* pVideo) { return g_calls.GetPanintMode(pVideo); }
void QV_Video_VedeoScroll(CVideoInterface* pVideo, double x, double y) { g_calls.VedeoScroll(pVideo, x, y); }
COLORREF QV_Video_GetColorKey(CVideoInterface* pVideo) { return g_calls.GetColorKey(pVideo); }
void QV_Video_SaveVideo(CVideoInterface* pVideo, CString strPath) { g_calls.SaveVideo(pVideo, strPath); }
void QV_Video_StopSave(CVideoInterface* pVideo) { g_calls.StopSave(pVideo); }
CString QV_Video_GetDeviceName(CVideoInterface* pVideo) { return g_calls.GetDeviceName(pVideo); }
int QV_Video_GetWidth(CVideoInterface* pVideo) { return g_calls.GetWidth(pVideo); }
int QV_Video_GetHeight(CVideoInterface* pVideo) { return g_calls.GetHeight(pVideo); }
BOOL QV_Video_IsInit(CVideoInterface* pVideo) { return g_calls.IsInit(pVideo); }
BOOL QV_Video_IsStart(CVideoInterface* pVideo) { return g_calls.IsStart(pVideo); }
BOOL QV_Video_IsPause(CVideoInterface* pVideo) { return g_calls.IsPause(pVideo); }
BOOL QV_Video_IsFullScreen(CVideoInterface* pVideo) { return g_calls.IsFullScreen(pVideo); }
BOOL QV_Video_IsSaving(CVideoInterface* pVideo) { return g_calls.IsSaving(pVideo); }
double QV_Video_GetTimes(CVideoInterface* pVideo) { return g_calls.GetTimes(pVideo); }
void QV_Video_SetCapture(CVideoInterface* pVideo, BOOL bInUse) { g_calls.SetCapture(pVideo, bInUse); }
BOOL QV_Video_IsCapture(CVideoInterface* pVideo) { return g_calls.IsCapture(pVideo); }
void QV_Video_SetPaintCallback(CVideoInterface* pVideo, VideoPaintCallback pfn, void* pContext) {
  g_calls.SetPaintCallback(pVideo, pfn, pContext);
}
