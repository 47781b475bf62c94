/*
 * Each method turns into one or two TBM_ messages to the control's window. The object keeps no
 * copy of the range, position or steps, so the getters ask the control each time, and the window
 * must exist before any of them is used.
 */
#pragma once
// CSliderCtrl: the system's trackbar control ("msctls_trackbar32"), made with Create or
// attached from a dialog or dialog bar (DDX_Control): range, position, ticks and steps.

#include "framework/Wnd.h"

#include <commctrl.h>

class FRAMEWORK_API CSliderCtrl : public CWnd {
  DECLARE_DYNAMIC(CSliderCtrl)
public:
  CSliderCtrl() = default;

  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // The minimum goes first without a repaint, and bRedraw travels with the maximum, so the control
  // is drawn at most once, with both limits in place.
  void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE) {
    SendMessage(TBM_SETRANGEMIN, FALSE, nMin);
    SendMessage(TBM_SETRANGEMAX, bRedraw, nMax);
  }
  void GetRange(int& nMin, int& nMax) const {
    nMin = GetRangeMin();
    nMax = GetRangeMax();
  }
  int GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN, 0, 0)); }
  int GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX, 0, 0)); }
  void SetRangeMin(int nMin, BOOL bRedraw = FALSE) { SendMessage(TBM_SETRANGEMIN, bRedraw, nMin); }
  void SetRangeMax(int nMax, BOOL bRedraw = FALSE) { SendMessage(TBM_SETRANGEMAX, bRedraw, nMax); }
  // The position is kept within the range by the control.
  int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS, 0, 0)); }
  void SetPos(int nPos) { SendMessage(TBM_SETPOS, TRUE, nPos); }
  int GetLineSize() const { return static_cast<int>(SendMessage(TBM_GETLINESIZE, 0, 0)); }
  // Returns the previous step, which a caller can keep to restore later.
  int SetLineSize(int nSize) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, nSize)); }
  int GetPageSize() const { return static_cast<int>(SendMessage(TBM_GETPAGESIZE, 0, 0)); }
  int SetPageSize(int nSize) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, nSize)); }
  // Takes effect only on a control with the TBS_AUTOTICKS style; SetTic places single ticks
  // without it.
  void SetTicFreq(int nFreq) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(nFreq), 0); }
  BOOL SetTic(int nTic) { return static_cast<BOOL>(SendMessage(TBM_SETTIC, 0, nTic)); }
  // The ticks at both ends of the range stay.
  void ClearTics(BOOL bRedraw = FALSE) { SendMessage(TBM_CLEARTICS, bRedraw, 0); }
};
