#pragma once
// CButtonST: a push button drawn in colours of its own, a background and a text colour for
// each of its looks: the pointer over it (in), the pointer elsewhere (out) and the keyboard
// focus on it (focus, which wins over the other two). Attach it to a dialog's button with
// DDX_Control; declare the button BS_OWNERDRAW in the template, so that the system draws
// nothing of its own in between. Clicks, keys and notifications stay the system button's.

#include <framework/framework.h>

class CButtonST : public CButton {
  DECLARE_DYNAMIC(CButtonST)
public:
  enum {
    BTNST_COLOR_BK_IN = 0,
    BTNST_COLOR_FG_IN,
    BTNST_COLOR_BK_OUT,
    BTNST_COLOR_FG_OUT,
    BTNST_COLOR_BK_FOCUS,
    BTNST_COLOR_FG_FOCUS,
    BTNST_MAX_COLORS
  };
  enum { BTNST_OK = 0, BTNST_INVALIDINDEX = 1 };

  CButtonST();
  ~CButtonST() override;

  // One of the six colours; the button is repainted at once when bRepaint.
  DWORD SetColor(BYTE byColorIndex, COLORREF crColor, BOOL bRepaint = TRUE);
  DWORD GetColor(BYTE byColorIndex, COLORREF* pcrColor) const;
  // The system's button face and text colours for every look.
  DWORD SetDefaultColors(BOOL bRepaint = TRUE);

  // The look the button shows now, as the index of its background colour.
  BYTE GetCurrentBkIndex() const;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
  void Paint(HDC hDC);
  void Repaint();

  COLORREF m_crColors[BTNST_MAX_COLORS];
  BOOL m_bMouseOnButton;
};
