// CColorDialog through the person seam.
#include "framework/ColorDialog.h"

#include "framework/Person.h"

// Prepares the colour chooser's structure in the constructor and passes it to the person seam in
// DoModal, which turns the answer into IDOK or IDCANCEL.
IMPLEMENT_DYNAMIC(CColorDialog, CDialog)

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : CDialog(0, pParentWnd), m_cc() {
  m_cc.lStructSize = sizeof(m_cc);
  m_cc.rgbResult = clrInit;
  // Without CC_RGBINIT the chooser would ignore the initial colour in rgbResult.
  m_cc.Flags = dwFlags | CC_RGBINIT;
  m_cc.lpCustColors = GetSavedCustomColors();
}

COLORREF* CColorDialog::GetSavedCustomColors() {
  // One static array serves all dialogs, so custom colours last from one dialog to the next until
  // the process ends.
  static COLORREF colors[16] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
  return colors;
}

INT_PTR CColorDialog::DoModal() {
  // Owned by the parent's top-level window, else by the window the user works in.
  HWND hOwner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : ::GetActiveWindow();
  m_cc.hwndOwner = hOwner != nullptr ? ::GetAncestor(hOwner, GA_ROOT) : nullptr;
  return AfxGetPersonSeam()->ChooseColor(&m_cc) ? IDOK : IDCANCEL;
}
