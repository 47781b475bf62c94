// Mosaicor's application object, and its initialisation when the library is loaded.
#include <windows.h>

#include <framework/framework.h>

namespace {

class CMosaicorApp : public CWinApp {
 public:
  CMosaicorApp() : CWinApp(L"Mosaicor_EN") {}
  BOOL InitInstance() override { return CWinApp::InitInstance(); }
};

CMosaicorApp theMosaicorApp;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    ::DisableThreadLibraryCalls(hInstance);
    theMosaicorApp.m_hInstance = hInstance;
    return theMosaicorApp.InitInstance();
  }
  return TRUE;
}
