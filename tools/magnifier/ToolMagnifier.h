#pragma once
// The magnifier: while the left button is held on a picture view, a 150 x 150 child window
// centred on the mouse shows the 75 x 75 pixels around it, taken from a copy of the view made
// at the press, enlarged twice. It measures nothing and keeps no record.

#include "library/DrawTool.h"

class CToolMagnifier : public CDrawTool {
 public:
  CToolMagnifier();
  ~CToolMagnifier() override;

  void OnLButtonDown(CPoint pt) override;
  void OnLButtonUp(CPoint pt) override;
  void OnMouseMove(CDC* pDC, int x, int y, int nFlag) override;
  void MouseMoveRefresh(CDC* pDC, int nFlag) override;
  void OnDraw(CDC* pDC) override;
  BOOL Process() override;
  void UnDo() override;
  void Reset() override;
  void DrawObjectResult(CDC* pDC, CObjectResult* pResult) override;
  CObjectResult* GetObjectResult() override;
  void DescribeResult(CObjectResult* pResult) override;
  BOOL IsNeedProcess() override;
  BOOL IsNeedImage(int nEvent) override;

 protected:
  // Child id of the magnifying window.
  static constexpr UINT kMagnifierId = 1234;

  // Copies the host window's whole picture into m_bmpSnapshot.
  void CaptureHostPicture();
  // The magnifying window's rectangle centred on pt (host client coordinates).
  CRect MagnifierRect(CPoint pt) const;
  // Moves the glass to pt and paints the enlarged snapshot around pt into it.
  void Show(CPoint pt);
  bool IsOpen() const;
  // Closes the glass and gives the mouse cursor back.
  void Close();
  void ReleaseSnapshot();

  CWnd m_wndMagnifier;
  CRect m_rcMagnifier;
  CBitmap m_bmpSnapshot;
  CDC m_dcSnapshot;
  BOOL m_bCursorShown;
  // Where the host's client area starts in its window picture (the snapshot's origin is the
  // window's top-left corner).
  CPoint m_ptClientOrigin;
};
