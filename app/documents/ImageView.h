#pragma once
// The view of a still-image document: the picture, decoded once, shown at a zoom between the
// one that makes it 640 pixels wide and 1.0, with the selected results of the document's list
// drawn on it and black beside and below it. The view hangs the image tools manager and the
// calibration tool on itself, hands them the mouse, the commands and the picture, shows the
// cross-hair ruler, and composes the picture with its drawings at full size for the document's
// Save As commands.

#include <vector>

#include <framework/framework.h>

#include "documents/ToolView.h"

class CImageDoc;
class CResultList;

class CImageView : public CToolView {
  DECLARE_DYNCREATE(CImageView)
public:
  CImageView();
  ~CImageView() override;

  CImageDoc* GetDocument() const;

  // The tool colours, the image width and the document's scales and unit to both tools, the
  // scales to the ruler; the window is repainted.
  void RefreshToolInfo();
  // Rebuilds the memory picture at the current zoom with the selected results on it.
  void RenderResults();
  // The picture at its own size, whatever the zoom, with the selected results and the
  // measurement in progress drawn on it (not the ruler): bottom-up 24-bit rows (blue, green,
  // red) padded to 4 bytes. FALSE when the view holds no picture.
  BOOL ComposeImage(int& nWidth, int& nHeight, std::vector<BYTE>& bits);
  // The tools' image width (the calibration tool's while calibrating) to m_nAppendValue and
  // the main frame's slider (clamped there to 4..100).
  void SyncWidthSlider();

  // The result list's callback (pUser: the document): any change redraws the memory picture
  // of the document's first view, when it has one.
  static void OnResultListChanged(int nEvent, int nResultID, void* pUser, CResultList* pList);

  CDC m_dcMemory;
  CBitmap m_bmpMemory;
  double m_dZoom;
  int m_nImageWidth;
  int m_nImageHeight;
  int m_nShowWidth;
  int m_nShowHeight;

protected:
  HTOOLOBJECT DocumentResultList() const override;
  void OnInitialUpdate() override;
  void OnDraw(CDC* pDC) override;

  // Gives the picture (shared, not copied) to the tools that ask for it before nEvent.
  void AttachPictureFor(int nEvent);
  // Decodes the document's bytes into m_imageData; FALSE (nothing held) when they make no
  // picture or one too large to hold.
  BOOL DecodePicture();
  // The frame at the top left of the MDI client, sized for a client area of the picture's size
  // up to 640 x 480.
  void FitFrameToPicture();
  // The new zoom to the scroll sizes, the tools and the ruler; the memory picture is rebuilt.
  void ApplyZoom(double dZoom);
  // Draws the pixel buffer stretched onto (0, 0, cx, cy) of pDC.
  void DrawPixels(CDC* pDC, int cx, int cy) const;
  void PassInfoToTools();

  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnToolCommand(UINT nID);
  afx_msg void OnCalibration();
  afx_msg void OnUpdateCalibration(CCmdUI* pCmdUI);
  afx_msg void OnColor();
  afx_msg void OnZoomIn();
  afx_msg void OnZoomOut();
  afx_msg void OnProcess();
  afx_msg void OnUndo();
  afx_msg void OnUpdateUndo(CCmdUI* pCmdUI);
  afx_msg void OnWidthSliderDraw(NMHDR* pNMHDR, LRESULT* pResult);
  // Measurix's image command range, asked of the library once, as 16-bit ids.
  static void ImageToolRange(UINT& nFirst, UINT& nLast);

  DECLARE_MESSAGE_MAP()

private:
  void ReleaseMemoryPicture();

  HGDIOBJ m_hOldMemoryBitmap = nullptr;
};
