#pragma once
// CTrueColorToolBar: a toolbar whose pictures come from 24-bit bitmap strips, one cell of
// nBtnWidth pixels per button, for the normal, hot (mouse over it) and disabled looks. Pixels
// of RGB(255, 0, 255) in a strip are transparent. The buttons themselves come from
// LoadToolBar as for any toolbar; the strips replace its pictures.

#include <framework/framework.h>

class CTrueColorToolBar : public CToolBar {
  DECLARE_DYNAMIC(CTrueColorToolBar)
public:
  CTrueColorToolBar();
  ~CTrueColorToolBar() override;

  // The normal strip, then the hot one (when not 0), then the disabled one (when not 0), each
  // only when the ones before it were loaded; FALSE at the first that fails.
  BOOL LoadTrueColorToolBar(int nBtnWidth, UINT uToolBar, UINT uToolBarHot = 0, UINT uToolBarDisabled = 0);
  // One strip of the current resource module as the image list of uToolBarType
  // (TB_SETIMAGELIST, TB_SETHOTIMAGELIST or TB_SETDISABLEDIMAGELIST); FALSE when the bitmap
  // is missing or holds no whole cell.
  BOOL SetTrueColorToolBar(UINT uToolBarType, UINT uToolBar, int nBtnWidth);

private:
  HIMAGELIST m_hImageLists[3];  // normal, hot, disabled: owned
};
