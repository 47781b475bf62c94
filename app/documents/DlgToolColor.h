#pragma once
// The tool colour dialog: the primary colour (lines, marks, captions) and the extended colour
// (extension lines, arrows, dimension texts) of the measuring tools, each on a colour button
// that opens the system's colour dialog, with a sample drawn by Measurix's drawing exports.
// The colours come from the stored tool colours and are written back when the window goes,
// after OK and after Cancel alike; the views take them only after OK.

#include <framework/framework.h>
#include <kits/ButtonST.h>

class CDlgToolColor : public CDialog {
public:
  // The sample area (a static control): whenever it is painted, the dialog draws the sample
  // into it, so that a repaint of the control alone does not wipe the sample.
  class CSampleArea : public CWnd {
  public:
    CDlgToolColor* m_pOwner = nullptr;

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  };

  explicit CDlgToolColor(CWnd* pParentWnd = nullptr);

  CButtonST m_btnPrimary;
  CButtonST m_btnExtend;
  CSampleArea m_wndSample;
  COLORREF m_crPrimary;
  COLORREF m_crExtend;

  // The sample, on the client area of the sample control.
  void DrawSample();
  // The radius of the circle mark and the half side of the square mark for a label whose
  // text measures cx x cy.
  static double CircleMarkRadius(CSize text);
  static int SquareMarkHalfSide(CSize text);
  // The half diagonal of the diamond mark.
  static int DiamondMarkReach(CSize text);

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnPrimaryColor();
  afx_msg void OnExtendColor();
  afx_msg void OnPaint();
  afx_msg void OnDestroy();

  DECLARE_MESSAGE_MAP()

private:
  // The colour dialog fully open at *pcr; *pcr takes its choice on OK. The button shows *pcr
  // in its three looks either way, and the sample is redrawn.
  void PickColour(COLORREF* pcr, CButtonST& button);
};
