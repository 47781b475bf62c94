#pragma once
// CColorDialog: the system's colour dialog (ChooseColorW), asked through the person seam
// (framework/Person.h). DoModal gives IDOK when a colour was chosen (GetColor), IDCANCEL
// otherwise. The sixteen custom colours are shared by every colour dialog of the program.

#include "framework/Dialog.h"

#include <commdlg.h>

class FRAMEWORK_API CColorDialog : public CDialog {
  DECLARE_DYNAMIC(CColorDialog)
public:
  // clrInit: the colour selected at the start (CC_RGBINIT is added); dwFlags: further CC_ flags
  // (CC_FULLOPEN opens the custom colour part at once).
  explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);

  INT_PTR DoModal() override;
  COLORREF GetColor() const { return m_cc.rgbResult; }
  static COLORREF* GetSavedCustomColors();

  CHOOSECOLORW m_cc;
};
