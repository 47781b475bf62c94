/*
 * Attaches the slider to its control and gives it its range and start when the dialog is
 * initialised.
 */
#include "app/mainframe/FrameBars.h"

BEGIN_MESSAGE_MAP(CDBarAppend, CDialogBar)
  ON_MESSAGE(WM_INITDIALOG, &CDBarAppend::OnInitDialog)
END_MESSAGE_MAP()

void CDBarAppend::DoDataExchange(CDataExchange* pDX) {
  CDialogBar::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_IMAGE_WIDTH_SLIDER, m_sliderWidth);
}

LRESULT CDBarAppend::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = HandleInitDialog(wParam, lParam);
  // The range goes first, since a slider clamps its position to the range in force.
  m_sliderWidth.SetRange(kImageWidthMin, kImageWidthMax);
  m_sliderWidth.SetPos(kImageWidthStart);
  return result;
}
