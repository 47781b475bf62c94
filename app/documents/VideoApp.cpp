#include "documents/VideoApp.h"

IMPLEMENT_DYNAMIC(CVideoApp, CWinApp)

CVideoApp* AfxGetVideoApp() {
  CWinApp* pApp = AfxGetApp();
  return pApp != nullptr && pApp->IsKindOf(RUNTIME_CLASS(CVideoApp)) ? static_cast<CVideoApp*>(pApp) : nullptr;
}
