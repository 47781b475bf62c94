// The two exports through which the image-analysis library reaches Mosaicor.
#include <windows.h>
#include <commctrl.h>

#include <framework/framework.h>

#include "imagecombo/DlgImageCombo.h"
#include "utils/ImageConverterModule.h"

namespace {

CStringArray& MosaicorModuleNames() {
  static CStringArray names;
  return names;
}

}  // namespace

extern "C" CStringArray* QV_ImageCombo_GetModuleNames() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CStringArray& names = MosaicorModuleNames();
  names.RemoveAll();
  names.Add(L"Mosaicor_EN 1.3.0.1");
  return &names;
}

extern "C" void QV_ImageCombo_OnCommand(CString strFolder) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
  ::InitCommonControlsEx(&controls);
  // The converters of the dialog, its thumbnail list and its pictures live within this call.
  ImageConverterModuleStartup();
  {
    CDlgImageCombo dialog(strFolder, nullptr);
    dialog.DoModal();
  }
  ImageConverterModuleShutdown();
}
