#pragma once
// The text tool: a box dragged on the view opens an edit window over it; the typed text is
// committed into a record holding the text and the box, and drawn wrapped to the box's width.

#include "library/DrawTool.h"
#include "linetools/HoverBand.h"
#include "texttool/EditWnd.h"

class CToolHandText : public CDrawTool {
 public:
  CToolHandText();
  ~CToolHandText() override;

  void OnLButtonDown(CPoint pt) override;
  void OnLButtonUp(CPoint pt) override;
  void OnMouseMove(CDC* pDC, int x, int y, int nFlag) override;
  void MouseMoveRefresh(CDC* pDC, int nFlag) override;
  void OnDraw(CDC* pDC) override;
  // Commits the typed text; an empty text commits nothing and the box stays open.
  BOOL Process() override;
  // Drops the text being typed.
  void UnDo() override;
  // Commits the text being typed, then closes the edit window.
  void Reset() override;
  void DrawObjectResult(CDC* pDC, CObjectResult* pResult) override;
  CObjectResult* GetObjectResult() override;
  void DescribeResult(CObjectResult* pResult) override;
  BOOL IsNeedProcess() override;
  BOOL IsNeedImage(int nEvent) override;

 protected:
  // Both sides of a box must be at least this many view pixels.
  static constexpr int kMinBoxSide = 20;
  // Child id of the edit window in the host window.
  static constexpr UINT kEditWindowId = 59648;

  // Opens the edit window over the box from m_ptStart to m_ptEnd; FALSE when it cannot.
  BOOL OpenEditWindow();
  void CloseEditWindow();
  bool HasEditWindow() const;
  // The rubber band: the box from m_ptStart to m_ptMouse.
  linetools::CHoverBand::Strokes Band() const;

  CPoint m_ptStart;
  CPoint m_ptEnd;
  BOOL m_bDown;
  BOOL m_bEditing;
  BOOL m_bProcessed;
  CPoint m_ptMouse;
  CEditWnd m_editWnd;
  linetools::CHoverBand m_band;
};
