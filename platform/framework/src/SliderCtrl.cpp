// CSliderCtrl: the trackbar control.
#include "framework/SliderCtrl.h"

// Creates the system's trackbar window as a child control, after registering the common control
// classes once, on the first call.
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  static const bool registered = [] {
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_BAR_CLASSES};
    return ::InitCommonControlsEx(&icc) != FALSE;
  }();
  (void)registered;
  return CWnd::CreateEx(0, TRACKBAR_CLASSW, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}
