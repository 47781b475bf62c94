// The exports of Framelet: module names, the module manager and the video wrappers.
#include "video/vfw/Framelet.h"

#include "framework/ModuleState.h"
#include "framework/Person.h"
#include "utils/ImageConverterModule.h"
#include "video/interface/VideoCalls.h"
#include "video/vfw/FrameletModule.h"
#include "video/vfw/VFWVideo.h"
#include "video/vfw/resources/resource.h"

namespace {

const CVideoCalls g_calls;

CString LoadModuleString(UINT nID) {
  CString text;
  text.LoadString(nID);
  return text;
}

}  // namespace

CStringArray* QV_VFWVideo_GetModuleNames() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CStringArray& names = FrameletModuleNames();
  names.RemoveAll();
  names.Add(LoadModuleString(IDS_MODULE_NAME));
  return &names;
}

CVideoArray* QV_VFWVideo_CreateManager() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // GDI+ runs for the stills of the manager's videos while the manager lives.
  ImageConverterModuleStartup();
  return new CVideoArray;
}

void QV_VFWVideo_Delete(CVideoArray* pManager) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!pManager) return;
  for (INT_PTR i = 0; i < pManager->GetSize(); ++i) delete pManager->GetAt(i);
  pManager->RemoveAll();
  delete pManager;
  ImageConverterModuleShutdown();
}

CVideoInterface* QV_VFWVideo_GetVideo(CVideoArray* pManager) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!pManager) return nullptr;
  auto* pVideo = new CVFWVideo;
  if (pVideo->Init()) {
    pManager->Add(pVideo);
    return pVideo;
  }
  delete pVideo;
  AfxGetPersonSeam()->MessageBox(GetForegroundWindow(), LoadModuleString(IDS_NO_DEVICES),
                                 LoadModuleString(IDS_ERROR_CAPTION), MB_OK);
  return nullptr;
}

CString QV_VFWVideo_GetManagerName(CVideoArray* pManager) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!pManager) return CString();
  return CString(L"VFWVideo");
}

BOOL QV_VFWVideo_Init(CVideoInterface* pVideo) { return g_calls.Init(pVideo); }
BOOL QV_VFWVideo_Start(CVideoInterface* pVideo, CWnd* pView, int nMode) {
  return g_calls.Start(pVideo, pView, nMode);
}
BOOL QV_VFWVideo_Stop(CVideoInterface* pVideo) { return g_calls.Stop(pVideo); }
BOOL QV_VFWVideo_GetImage(CVideoInterface* pVideo, BYTE* pBuffer) {
  return g_calls.GetImage(pVideo, pBuffer);
}
void QV_VFWVideo_Release(CVideoInterface* pVideo) { g_calls.Release(pVideo); }
BOOL QV_VFWVideo_SaveBMPFile(CVideoInterface* pVideo, CString strPath) {
  return g_calls.SaveBMPFile(pVideo, strPath);
}
BOOL QV_VFWVideo_SaveJPGFile(CVideoInterface* pVideo, CString strPath) {
  return g_calls.SaveJPGFile(pVideo, strPath);
}
BOOL QV_VFWVideo_Pause(CVideoInterface* pVideo, BOOL bPause) { return g_calls.Pause(pVideo, bPause); }
void QV_VFWVideo_FullScreen(CVideoInterface* pVideo, BOOL bOn) { g_calls.FullScreen(pVideo, bOn); }
void QV_VFWVideo_VideoSetting(CVideoInterface* pVideo) { g_calls.VideoSetting(pVideo); }
int QV_VFWVideo_GetPanintMode(CVideoInterface* pVideo) { return g_calls.GetPanintMode(pVideo); }
void QV_VFWVideo_VedeoScroll(CVideoInterface* pVideo, double x, double y) {
  g_calls.VedeoScroll(pVideo, x, y);
}
COLORREF QV_VFWVideo_GetColorKey(CVideoInterface* pVideo) { return g_calls.GetColorKey(pVideo); }
void QV_VFWVideo_SaveVideo(CVideoInterface* pVideo, CString strPath) {
  g_calls.SaveVideo(pVideo, strPath);
}
void QV_VFWVideo_StopSave(CVideoInterface* pVideo) { g_calls.StopSave(pVideo); }
CString QV_VFWVideo_GetDeviceName(CVideoInterface* pVideo) { return g_calls.GetDeviceName(pVideo); }
int QV_VFWVideo_GetWidth(CVideoInterface* pVideo) { return g_calls.GetWidth(pVideo); }
int QV_VFWVideo_GetHeight(CVideoInterface* pVideo) { return g_calls.GetHeight(pVideo); }
BOOL QV_VFWVideo_IsInit(CVideoInterface* pVideo) { return g_calls.IsInit(pVideo); }
BOOL QV_VFWVideo_IsStart(CVideoInterface* pVideo) { return g_calls.IsStart(pVideo); }
BOOL QV_VFWVideo_IsPause(CVideoInterface* pVideo) { return g_calls.IsPause(pVideo); }
BOOL QV_VFWVideo_IsFullScreen(CVideoInterface* pVideo) { return g_calls.IsFullScreen(pVideo); }
BOOL QV_VFWVideo_IsSaving(CVideoInterface* pVideo) { return g_calls.IsSaving(pVideo); }
double QV_VFWVideo_GetTimes(CVideoInterface* pVideo) { return g_calls.GetTimes(pVideo); }
void QV_VFWVideo_SetCapture(CVideoInterface* pVideo, BOOL bInUse) {
  g_calls.SetCapture(pVideo, bInUse);
}
BOOL QV_VFWVideo_IsCapture(CVideoInterface* pVideo) { return g_calls.IsCapture(pVideo); }
void QV_VFWVideo_SetPaintCallback(CVideoInterface* pVideo, VideoPaintCallback pfn, void* pContext) {
  g_calls.SetPaintCallback(pVideo, pfn, pContext);
}
