#pragma once
// CScrollView: a view larger than its window. SetScrollSizes gives the size of the whole
// picture (in the mapping mode's logical units), the page and line steps of the scroll bars;
// the bars appear while the window is smaller than the picture, and OnPrepareDC moves the
// viewport origin by the scroll position, so OnDraw always draws in logical coordinates.

#include "framework/View.h"

class FRAMEWORK_API CScrollView : public CView {
  DECLARE_DYNAMIC(CScrollView)
public:
  static const SIZE sizeDefault;  // {0, 0}: a tenth (line) or the window (page)

  // nMapMode MM_TEXT (pixels) and the other fixed mapping modes.
  void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                      const SIZE& sizeLine = sizeDefault);
  CPoint GetScrollPosition() const;        // logical units
  CPoint GetDeviceScrollPosition() const;  // pixels
  // Scrolls there directly (not through OnScrollBy), as the program's own move.
  void ScrollToPosition(POINT pt);         // logical units
  CSize GetTotalSize() const { return m_totalLog; }
  void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
  int GetMapMode() const { return m_nMapMode; }

  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;

protected:
  CScrollView();

  // Shows, hides and sets the scroll bars for the window's size.
  void UpdateBars();
  BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);

  int m_nMapMode;
  CSize m_totalLog, m_totalDev, m_pageDev, m_lineDev;
  BOOL m_bInsideUpdate;

  DECLARE_MESSAGE_MAP()

private:
  void ScrollByCode(int nBar, UINT nSBCode);
};
