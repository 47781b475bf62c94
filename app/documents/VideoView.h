#pragma once
// The view of a live-video document. The video back end paints the live picture into a window
// of its own inside the view; the view hangs the video tools manager and the calibration tool
// on itself, hands them the mouse and the commands, and draws the tools, the selected results
// of the document's list and the cross-hair ruler over the picture in the way the back end's
// paint mode asks (a transparent overlay window kept over the picture, a colour key on the
// view, or the back end's own paint callback). It also starts, pauses, stops and enlarges the
// video and composes the live frame with its drawings into one picture.

#include <vector>

#include <framework/framework.h>

#include "app/overlay/WndDraw.h"
#include "documents/ToolView.h"

class CVideoDoc;
class CVideoInterface;

class CVideoView : public CToolView {
  DECLARE_DYNCREATE(CVideoView)
public:
  // The timer that keeps the overlay window over the picture, and its period.
  static constexpr UINT_PTR kOverlayTimer = 0;
  static constexpr UINT kOverlayTimerMilliseconds = 100;

  CVideoView();
  ~CVideoView() override;

  CVideoDoc* GetDocument() const;

  // The live frame at its full size with the tools and the selected results drawn over it:
  // bottom-up 24-bit rows (blue, green, red) padded to 4 bytes. FALSE when the video gives no
  // frame (no size, or GetImage refused).
  BOOL ComposePicture(int& nWidth, int& nHeight, std::vector<BYTE>& bits);
  // Hands the document's scale (its label's calibration, 1.0 x 1.0 without one) in its unit,
  // the tool colours and the image width to the tools and the ruler, then the video's zoom.
  void SetInfo();
  // The zoom to the tools and the ruler; the overlays are redrawn.
  void SetZoom(double dZoom);
  // Redraws the overlays the way the paint mode asks.
  void UpdateOverlay();
  // Sizes the frame for the video, starts it and lets nothing erase its picture.
  void StartVideo();

  // The overlay-drawing routine: the tools, the calibration tool, the ruler when shown and the
  // selected results of the document's list, into pDC. The paint callback's form of it takes
  // the view as context.
  void DrawOverlay(CDC* pDC);
  static void CALLBACK DrawOverlayCallback(CDC* pDC, void* pContext);

  CVideoInterface* m_pVideo;
  int m_nMaxClientWidth;
  int m_nMaxClientHeight;
  CWndDraw m_wndDraw;

protected:
  HTOOLOBJECT DocumentResultList() const override;
  void OnInitialUpdate() override;
  void OnDraw(CDC* pDC) override;
  BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;

  // Gives the current frame as 32-bit pixels to the tools that ask for it before nEvent; the
  // video is not read when none asks.
  void FetchPictureFor(int nEvent);
  // The video's zoom; 1.0 when the video gives none (a refused handle answers 0).
  double VideoZoom() const;
  // S: the video's size at its zoom, rounded.
  CSize ZoomedVideoSize() const;
  // Steps 2 to 4 of the start: the frame sized for S (at most m_nMaxClient*), at the top left of
  // the MDI client; the scroll sizes S and the zoom.
  void FitFrameToVideo();
  // Steps 1 to 3 of SetInfo.
  void PassScaleToTools();
  void OnProcess();
  void OnSliderChange();
  void OnOverlayTimer();

  afx_msg void OnDestroy();
  afx_msg void OnMove(int x, int y);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnVideoStart();
  afx_msg void OnUpdateVideoStart(CCmdUI* pCmdUI);
  afx_msg void OnVideoPause();
  afx_msg void OnUpdateVideoPause(CCmdUI* pCmdUI);
  afx_msg void OnVideoStop();
  afx_msg void OnUpdateVideoStop(CCmdUI* pCmdUI);
  afx_msg void OnFullScreen();
  afx_msg void OnUpdateFullScreen(CCmdUI* pCmdUI);
  afx_msg void OnVideoSettings();
  afx_msg void OnUndo();
  afx_msg void OnProcessCommand();
  // The calibration wizard, then the calibration dialog for the label it chose.
  afx_msg void OnCalibration();
  // Checked while calibrating; once the calibration dialog has gone, the calibrated label's
  // row takes its pixel sizes and the tools are back.
  afx_msg void OnUpdateCalibration(CCmdUI* pCmdUI);
  afx_msg void OnColor();
  afx_msg void OnToolCommand(UINT nID);
  afx_msg void OnSliderCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
  // Measurix's video command range, asked of the library once, as 16-bit ids.
  static void VideoToolRange(UINT& nFirst, UINT& nLast);

  DECLARE_MESSAGE_MAP()
};
