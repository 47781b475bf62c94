// The exported functions of Graphlet. They keep the caller's module state: the slots that show
// dialogs switch to the library's themselves.
#include "video/dshow/GraphletExports.h"

#include "utils/ImageConverterModule.h"
#include "video/dshow/Graphlet.h"
#include "video/dshow/GraphletModule.h"
#include "video/dshow/resources/resource.h"

CStringArray* QV_DShowVideo_GetModuleNames() {
  CStringArray& names = graphlet::ModuleNames();
  names.RemoveAll();
  names.Add(graphlet::LoadLibraryString(IDS_MODULE_NAME));
  return &names;
}

// GDI+ runs while a manager lives: the videos' JPEG stills need it, and it may not be started
// or stopped inside the library's load and unload.
CVideoArray* QV_Graphlet_CreateManager() {
  ImageConverterModuleStartup();
  return new CVideoArray;
}

void QV_Graphlet_Delete(CVideoArray* pManager) {
  if (pManager == nullptr) return;
  for (INT_PTR i = 0; i < pManager->GetSize(); ++i) delete pManager->GetAt(i);
  delete pManager;
  ImageConverterModuleShutdown();
}

CVideoInterface* QV_Graphlet_GetVideo(CVideoArray* pManager) {
  if (pManager == nullptr) return nullptr;
  Graphlet* pVideo = new Graphlet;
  if (!pVideo->Init()) {
    delete pVideo;
    AfxGetPersonSeam()->MessageBox(::GetForegroundWindow(), graphlet::LoadLibraryString(IDS_NO_DEVICE), L"Error", MB_OK);
    return nullptr;
  }
  pManager->Add(pVideo);
  return pVideo;
}

CString QV_Graphlet_GetManagerName(CVideoArray* pManager) {
  return pManager == nullptr ? CString() : CString(L"DShowDisplay");
}
