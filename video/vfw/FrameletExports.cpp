// The exports of Framelet: module names, the module manager and the video wrappers.
#include "video/vfw/Framelet.h"

#include "framework/ModuleState.h"
#include "framework/Person.h"
#include "utils/ImageConverterModule.h"
#include "video/interface/VideoCalls.h"
#include "video/interface/VideoWrapperList.h"
#include "video/vfw/FrameletModule.h"
#include "video/vfw/VFWVideo.h"
#include "video/vfw/resources/resource.h"

namespace {

const CVideoCalls g_calls;

// Callers switch to the library's module state first, so that LoadString searches its own
// resources. An id that is not found gives an empty text.
CString LoadModuleString(UINT nID) {
  CString text;
  text.LoadString(nID);
  return text;
}

}  // namespace

CStringArray* QV_VFWVideo_GetModuleNames() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CStringArray& names = FrameletModuleNames();
  // Emptied first, so a repeated call still returns one name.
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
  // Returning here also skips the shutdown below, which must pair with the startup in
  // QV_VFWVideo_CreateManager.
  if (!pManager) return;
  // The videos are deleted while GDI+ still runs for their stills.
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
    // Only a video whose probe succeeded is listed; from then on QV_VFWVideo_Delete deletes it.
    pManager->Add(pVideo);
    return pVideo;
  }
  // Deleted before the message box, which dispatches messages while it is open.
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

DEFINE_VIDEO_WRAPPERS(QV_VFWVideo_, g_calls)
