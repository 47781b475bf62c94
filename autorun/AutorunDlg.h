#pragma once
// The disc menu's window: a borderless picture of the background with the current page's
// buttons on it. A click in a button's band shows the second page, opens a setup package
// beside the program or ends the menu.
#include <framework/framework.h>

#include "autorun/MenuPages.h"

class CAutorunDlg : public CDialog {
public:
  CAutorunDlg();
  ~CAutorunDlg() override;

  int GetPage() const { return m_nPage; }
  // What the window shows: the icon centred when minimised (bIconic), else the background
  // with the buttons of the current page at their places.
  void Draw(CDC* pDC, const CRect& rcClient, BOOL bIconic);

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg LRESULT OnQueryDragIcon(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

private:
  void Perform(const autorun::MenuButton& button);
  void ComposePage(CDC* pDC, const CRect& rcClient);

  int m_nPage;
  HICON m_hIcon;
  HICON m_hSmallIcon;
  CBitmap m_bmpBackground;
};
