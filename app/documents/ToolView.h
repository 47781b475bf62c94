#pragma once
// The base of the image view and the video view: the Measurix tools manager and calibration
// tool a view hangs on itself, their colours and line width, the cross-hair ruler, the picture
// handed to the tools, and the calls every such view makes on both tools at once.

#include <vector>

#include <framework/framework.h>

#include "app/ruler/ShapeCross.h"
#include "tools/api/ToolHandle.h"
#include "tools/record/ObjectResult.h"

class CToolView : public CScrollView {
  DECLARE_DYNAMIC(CToolView)
public:
  ~CToolView() override;

  HTOOLOBJECT m_hToolsManager;
  HTOOLOBJECT m_hCalibTool;
  CBrush m_brBackground;
  COLORREF m_crPrimary;
  COLORREF m_crExtend;
  int m_nAppendValue;
  BOOL m_bButtonDown;
  BOOL m_bCalibrating;
  BOOL m_bRedrawn;
  S_ImageData m_imageData;
  CShapeCross m_shapeCross;
  BOOL m_bRuler;

protected:
  // Takes the tools manager the view's kind makes; the calibration tool is made here.
  explicit CToolView(HTOOLOBJECT hToolsManager);

  // The result list of the view's document; none without a document.
  virtual HTOOLOBJECT DocumentResultList() const = 0;

  BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
  // An activated view gives its document to the result bar.
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

  // Events a tool may want the picture before: 0 set-up, 1 button down, 2 button up, 3 Process.
  enum PictureEvent { kEventSetUp = 0, kEventButtonDown = 1, kEventButtonUp = 2, kEventProcess = 3 };
  // Takes the picture back from every tool it was given to and frees it.
  void FreePicture();
  // The point of a mouse message in the scrolled view's logical coordinates.
  CPoint ToLogical(CPoint point);

  // Both tools told the scale (the ruler too) in strUnit, the colours and the line width.
  void PassInfoToBothTools(double dX, double dY, const CString& strUnit);
  // Both tools drawn at dZoom.
  void SetToolsZoom(double dZoom);
  // Both tools drawn into pDC.
  void DrawTools(CDC* pDC);
  // Every selected result of the document's list drawn into pDC with both tools.
  void DrawSelectedResults(CDC* pDC);
  // The mouse at pt to both tools, told whether the view was redrawn since the last move.
  void MoveToolsMouse(CDC* pDC, CPoint pt);
  // The left button at pt to both tools and, when shown, the ruler.
  void PressToolsButton(CPoint pt);
  void ReleaseToolsButton(CPoint pt);
  void ProcessTools();
  void UndoTools();
  // The calibration dialog for strLabel; the measuring tools are suspended and cleared until
  // EndCalibration.
  void BeginCalibration(const CString& strLabel);
  void EndCalibration();

  afx_msg void OnRuler();
  afx_msg void OnUpdateRuler(CCmdUI* pCmdUI);
  afx_msg void OnUpdateToolCommand(CCmdUI* pCmdUI);

  std::vector<BYTE> m_pictureBits;           // the pixels m_imageData points at
  std::vector<HTOOLOBJECT> m_picturedTools;  // the tools that hold a reference to them
};
