// The TWAIN user-interface program: dialog 102, modal, in the mode its command line names; the
// program ends with the dialog. TWINORA_FAMILY, a build setting, names the chip family whose
// keys the build reads (the shipped build: the Zentra5 family).
#include <framework/framework.h>

#include "stillcapture/twainui/TwinoraDlg.h"

#ifndef TWINORA_FAMILY
#error TWINORA_FAMILY names the chip family of the build
#endif

class CTwinoraApp : public CWinApp {
public:
  CTwinoraApp() : CWinApp(L"Twinora") {}

  BOOL InitInstance() override {
    CTwinoraDlg dialog(TWINORA_FAMILY, twinora::ParseMode(twinora::ArgumentOf(::GetCommandLineW())));
    dialog.DoModal();
    return FALSE;
  }
};

CTwinoraApp theApp;
