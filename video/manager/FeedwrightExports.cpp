// The exports of Feedwright: the one manager of the process over Graphlet and Framelet, and
// the video wrappers.
#include "video/manager/Feedwright.h"

#include "framework/ModuleState.h"
#include "video/dshow/GraphletExports.h"
#include "video/interface/VideoCalls.h"
#include "video/interface/VideoWrapperList.h"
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

DEFINE_VIDEO_WRAPPERS(QV_Video_, g_calls)
