/*
 * Shows the live video and lays the tools' drawing over it. The back end's paint mode decides the
 * route: a separate overlay window refreshed by a timer, a callback from the back end, or a
 * colour-keyed fill of the view itself; all three end in DrawOverlay. Mouse and process events
 * first fetch a still frame if a tool asks for one, then go to both tools, then refresh the
 * overlay. m_bRedrawn carries the news of a refresh to the next mouse move, and calibration runs
 * from OnCalibration until OnUpdateCalibration finds its dialog closed.
 */
#include "documents/VideoView.h"

#include <algorithm>
#include <cmath>

#include "MainFrameResource.h"
#include "app/mainframe/MainFrame.h"
#include "documents/PropSheetCalib.h"
#include "documents/ToolPicture.h"
#include "documents/VideoDoc.h"
#include "documents/ViewTools.h"
#include "settings/LengthUnits.h"
#include "settings/SettingsStore.h"
#include "tools/api/CalibToolApi.h"
#include "tools/api/DrawToolApi.h"
#include "tools/api/ResultListApi.h"
#include "tools/api/ToolDllApi.h"
#include "tools/api/ToolsManagerApi.h"
#include "utils/DibBmpFile.h"
#include "video/manager/Feedwright.h"

namespace {

constexpr int kRulerStart = 200;
constexpr int kMaxClientWidth = 640;
constexpr int kMaxClientHeight = 480;
// The view's client area is this much larger than the zoomed picture when it fits.
constexpr int kClientMargin = 3;

}  // namespace

IMPLEMENT_DYNCREATE(CVideoView, CToolView)

BEGIN_MESSAGE_MAP(CVideoView, CToolView)
  ON_WM_DESTROY()
  ON_WM_MOVE()
  ON_WM_SIZE()
  ON_WM_TIMER()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_COMMAND(ID_VIDEO_START, &CVideoView::OnVideoStart)
  ON_UPDATE_COMMAND_UI(ID_VIDEO_START, &CVideoView::OnUpdateVideoStart)
  ON_COMMAND(ID_VIDEO_PAUSE, &CVideoView::OnVideoPause)
  ON_UPDATE_COMMAND_UI(ID_VIDEO_PAUSE, &CVideoView::OnUpdateVideoPause)
  ON_COMMAND(ID_VIDEO_STOP, &CVideoView::OnVideoStop)
  ON_UPDATE_COMMAND_UI(ID_VIDEO_STOP, &CVideoView::OnUpdateVideoStop)
  ON_COMMAND(ID_FULLSCREEN, &CVideoView::OnFullScreen)
  ON_UPDATE_COMMAND_UI(ID_FULLSCREEN, &CVideoView::OnUpdateFullScreen)
  ON_COMMAND(ID_VIDEO_SETTINGS, &CVideoView::OnVideoSettings)
  ON_COMMAND(ID_UNDO, &CVideoView::OnUndo)
  ON_COMMAND(ID_PROCESS, &CVideoView::OnProcessCommand)
  ON_COMMAND(ID_RULER, &CVideoView::OnRuler)
  ON_COMMAND(ID_CALIBRATION, &CVideoView::OnCalibration)
  ON_UPDATE_COMMAND_UI(ID_CALIBRATION, &CVideoView::OnUpdateCalibration)
  ON_COMMAND(ID_COLOR, &CVideoView::OnColor)
  ON_UPDATE_COMMAND_UI(ID_RULER, &CVideoView::OnUpdateRuler)
  ON_COMMAND_RUNTIME_RANGE(&CVideoView::VideoToolRange, &CVideoView::OnToolCommand)
  ON_UPDATE_COMMAND_UI_RUNTIME_RANGE(&CVideoView::VideoToolRange, &CVideoView::OnUpdateToolCommand)
  ON_NOTIFY(NM_CUSTOMDRAW, IDC_IMAGE_WIDTH_SLIDER, &CVideoView::OnSliderCustomDraw)
END_MESSAGE_MAP()

CVideoView::CVideoView()
    : CToolView(QV_ToolDll_CreateToolsManagerVideo()),
      m_pVideo(nullptr),
      m_nMaxClientWidth(kMaxClientWidth),
      m_nMaxClientHeight(kMaxClientHeight) {
  // A provisional place; OnInitialUpdate moves the ruler to the middle of the client area once the
  // window has its size.
  m_shapeCross.m_nX = kRulerStart;
  m_shapeCross.m_nY = kRulerStart;
}

CVideoView::~CVideoView() = default;

CVideoDoc* CVideoView::GetDocument() const { return static_cast<CVideoDoc*>(m_pDocument); }

HTOOLOBJECT CVideoView::DocumentResultList() const {
  const CVideoDoc* pDoc = GetDocument();
  return pDoc != nullptr ? pDoc->m_hResultList : HTOOLOBJECT{};
}

void CVideoView::OnInitialUpdate() {
  CScrollView::OnInitialUpdate();
  // A scroll view needs a mapping mode and a size before it can be used; StartVideo replaces this
  // placeholder with the video's size.
  SetScrollSizes(MM_TEXT, CSize(100, 100));
  CVideoDoc* pDoc = GetDocument();
  m_pVideo = pDoc != nullptr ? pDoc->m_pVideo : nullptr;
  QV_ToolsManager_Init(m_hToolsManager, this, 1, DocumentResultList());
  QV_DrawTool_Init(m_hCalibTool, this, 1, 0, HTOOLOBJECT{}, 1);
  FetchPictureFor(kEventSetUp);
  // Read before SetInfo, which passes this line width on to the tools.
  m_nAppendValue = ImageWidthSliderPosition();
  SetInfo();
  StartVideo();
  const int nMode = QV_Video_GetPanintMode(m_pVideo);
  // Sets up who repaints the overlay. The overlay window needs a timer to follow the view, the
  // callback mode is painted at the back end's call, and the colour-key mode needs nothing here
  // because UpdateOverlay draws straight into the view.
  if (nMode == VIDEO_PAINT_OVERLAY) {
    m_wndDraw.CreateOver(this);
    m_wndDraw.m_pfnPaint = &CVideoView::DrawOverlayCallback;
    m_wndDraw.m_pPaintUser = this;
    KillTimer(kOverlayTimer);
    SetTimer(kOverlayTimer, kOverlayTimerMilliseconds);
  } else if (nMode == VIDEO_PAINT_CALLBACK) {
    QV_Video_SetPaintCallback(m_pVideo, &CVideoView::DrawOverlayCallback, this);
  }
  m_shapeCross.m_pOwner = this;
  // Measured after StartVideo has fitted the frame, so the centre belongs to the final client
  // area.
  GetClientRect(&m_shapeCross.m_rcClient);
  m_shapeCross.m_nX = m_shapeCross.m_rcClient.CenterPoint().x;
  m_shapeCross.m_nY = m_shapeCross.m_rcClient.CenterPoint().y;
  UpdateOverlay();
}

double CVideoView::VideoZoom() const {
  const double dZoom = QV_Video_GetTimes(m_pVideo);
  // The tools and the ruler divide by the zoom.
  return std::isfinite(dZoom) && dZoom > 0.0 ? dZoom : 1.0;
}

CSize CVideoView::ZoomedVideoSize() const {
  const double dZoom = VideoZoom();
  const auto zoomed = [dZoom](int nSide) {
    // Adding 0.5 rounds to the nearest pixel: 641 at zoom 0.5 gives 320.5 + 0.5 = 321. The cap at
    // INT_MAX / 2 keeps the conversion to int defined and leaves room for the margin added later.
    const double d = dZoom * std::max(0, nSide) + 0.5;
    return static_cast<int>(std::min(d, static_cast<double>(INT_MAX / 2)));
  };
  return CSize(zoomed(QV_Video_GetWidth(m_pVideo)), zoomed(QV_Video_GetHeight(m_pVideo)));
}

void CVideoView::FitFrameToVideo() {
  const CSize size = ZoomedVideoSize();
  CFrameWnd* pFrame = GetParentFrame();
  if (pFrame != nullptr) {
    CRect rcFrame, rcClient;
    pFrame->GetWindowRect(&rcFrame);
    GetClientRect(&rcClient);
    // A zoomed width of 320 asks for 323; one of 1280 is held at the 640 maximum, and the rest is
    // reached by scrolling.
    const int cx = std::min(static_cast<int>(size.cx) + kClientMargin, m_nMaxClientWidth);
    const int cy = std::min(static_cast<int>(size.cy) + kClientMargin, m_nMaxClientHeight);
    // Adds the change wanted in the client area to the frame's present size, so borders and
    // caption are kept: a frame 400 wide around a client of 380 that should be 323 becomes 343.
    pFrame->SetWindowPos(nullptr, 0, 0, rcFrame.Width() + cx - rcClient.Width(), rcFrame.Height() + cy - rcClient.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
  }
  SetScrollSizes(MM_TEXT, size);
  SetZoom(VideoZoom());
}

void CVideoView::StartVideo() {
  // So small a range needs no scroll bars in a larger client area, so they take no space from the
  // client area that the first fit measures.
  SetScrollSizes(MM_TEXT, CSize(10, 10));
  FitFrameToVideo();
  const BOOL bStarted = QV_Video_Start(m_pVideo, this, 1);
  // The back end may have learnt the video's size only now, and which camera it shows: the
  // window is named after that camera, so that two cameras' windows can be told apart.
  FitFrameToVideo();
  CVideoDoc* pDoc = GetDocument();
  // A video that has started again runs on its camera: the camera found gone is back.
  if (pDoc != nullptr && bStarted) pDoc->m_bCameraFoundGone = FALSE;
  if (CMainFrame* pMain = DocumentMainFrame()) pMain->RefreshCameraMessage();
  const CString strCamera = QV_Video_GetDeviceName(m_pVideo);
  if (pDoc != nullptr && !strCamera.IsEmpty() && strCamera != pDoc->GetTitle()) pDoc->SetTitle(strCamera);
  // Nothing may erase the live picture.
  ::SetClassLongPtrW(m_hWnd, GCLP_HBRBACKGROUND, 0);
  // The first child window, where there is one, gets the same treatment. The brush belongs to the
  // window class, so the change reaches other windows of that class too.
  if (HWND hPicture = ::GetWindow(m_hWnd, GW_CHILD)) ::SetClassLongPtrW(hPicture, GCLP_HBRBACKGROUND, 0);
  UpdateOverlay();
}

void CVideoView::PassScaleToTools() {
  CVideoDoc* pDoc = GetDocument();
  S_CalibData calib{CString(), 1.0, 1.0};
  long nUnit = 0;
  if (pDoc != nullptr) {
    // With no row for the label both sizes are 1.0, the same fallback as in CaptureStill.
    if (!pDoc->FindCalibration(pDoc->m_strScaleName, calib)) {
      calib.dX = 1.0;
      calib.dY = 1.0;
    }
    nUnit = pDoc->m_nUnit;
  }
  // Calibrations are kept in micrometres; the tools receive them converted to the document's unit
  // together with that unit's text.
  PassInfoToBothTools(FromMicrometres(calib.dX, nUnit), FromMicrometres(calib.dY, nUnit), UnitText(nUnit));
}

void CVideoView::SetInfo() {
  PassScaleToTools();
  SetZoom(VideoZoom());
}

void CVideoView::SetZoom(double dZoom) {
  // Tools and ruler must share one zoom, or their marks would drift apart on the same picture.
  SetToolsZoom(dZoom);
  m_shapeCross.m_dZoom = dZoom;
  UpdateOverlay();
}

void CVideoView::UpdateOverlay() {
  const int nMode = QV_Video_GetPanintMode(m_pVideo);
  if (nMode == VIDEO_PAINT_COLORKEY && m_hWnd != nullptr) {
    CClientDC dc(this);
    OnPrepareDC(&dc);
    const CSize total = GetTotalSize();
    // The video shows wherever the key colour stands, so the whole scroll area is filled with it
    // first. This also wipes the old drawing before the new one is laid on top.
    dc.FillSolidRect(0, 0, total.cx, total.cy, QV_Video_GetColorKey(m_pVideo));
    DrawOverlay(&dc);
  } else if (nMode == VIDEO_PAINT_OVERLAY && m_wndDraw.GetSafeHwnd() != nullptr) {
    if (CMainFrame* pMain = DocumentMainFrame()) {
      // Collected anew at each refresh, since other windows may have moved. The overlay window
      // keeps only a pointer to the main frame's array.
      pMain->CollectOverlayObstacles(GetParentFrame());
      m_wndDraw.m_pObstacles = &pMain->m_arrObstacles;
    }
    m_wndDraw.Invalidate(FALSE);
  }
  // Tells the tools at the next mouse move that their earlier drawing may have been painted over;
  // MoveToolsMouse clears it.
  m_bRedrawn = TRUE;
}

void CVideoView::DrawOverlay(CDC* pDC) {
  const int nMode = QV_Video_GetPanintMode(m_pVideo);
  int nRedrawn = 0;
  if (nMode == VIDEO_PAINT_OVERLAY || nMode == VIDEO_PAINT_COLORKEY) nRedrawn = m_bRedrawn;
  else if (nMode == VIDEO_PAINT_CALLBACK) nRedrawn = 1;
  // The order sets what lies on top: tools first, then the ruler, and the selected results last.
  DrawTools(pDC);
  QV_ToolsManager_MouseMoveRefresh(m_hToolsManager, pDC, nRedrawn);
  QV_DrawTool_MouseMoveRefresh(m_hCalibTool, pDC, nRedrawn);
  if (m_bRuler) m_shapeCross.Draw(pDC);
  DrawSelectedResults(pDC);
}

void CALLBACK CVideoView::DrawOverlayCallback(CDC* pDC, void* pContext) {
  // The static entry point for both the overlay window and the back end; the context is the view
  // that registered itself.
  if (pDC != nullptr && pContext != nullptr) static_cast<CVideoView*>(pContext)->DrawOverlay(pDC);
}

void CVideoView::OnDraw(CDC* pDC) {
  UpdateOverlay();
  PaintMarginsBlack(this, pDC);
}

BOOL CVideoView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  const CPoint ptScroll = GetScrollPosition();
  QV_Video_VedeoScroll(m_pVideo, ptScroll.x, ptScroll.y);
  return CScrollView::OnScrollBy(sizeScroll, bDoScroll);
}

void CVideoView::FetchPictureFor(int nEvent) {
  // Copying a frame is costly, so without a tool asking for this event nothing is fetched and the
  // earlier picture stays attached.
  std::vector<HTOOLOBJECT> asking = ToolsAskingForPicture(m_hToolsManager, m_hCalibTool, nEvent);
  if (asking.empty()) return;
  // A tool keeps only a reference: none may keep the one about to be freed.
  FreePicture();
  const int nWidth = QV_Video_GetWidth(m_pVideo);
  const int nHeight = QV_Video_GetHeight(m_pVideo);
  std::vector<BYTE> frame(VideoFrameBytes(nWidth, nHeight));
  if (frame.empty()) return;
  QV_Video_GetImage(m_pVideo, frame.data());
  m_pictureBits = FrameToToolPixels(frame.data(), nWidth, nHeight);
  // The tools get the address of the vector's own storage, so m_pictureBits must not be resized or
  // replaced until FreePicture has detached them.
  m_imageData = S_ImageData{1, m_pictureBits.data(), nWidth, nHeight};
  for (const HTOOLOBJECT& hTool : asking) QV_DrawTool_AttachImage(hTool, m_imageData);
  // Remembers who holds the picture; FreePicture detaches exactly these tools.
  m_picturedTools = std::move(asking);
}

void CVideoView::OnMouseMove(UINT, CPoint point) {
  const CPoint pt = ToLogical(point);
  if (m_bRuler) {
    // While the ruler takes the mouse the measuring tools are suspended, so that dragging it does
    // not also draw a measurement.
    if (m_shapeCross.OnMouseMove(pt.x, pt.y)) {
      QV_ToolsManager_HangTools(m_hToolsManager);
    } else if (!m_bCalibrating) {
      // A calibration run keeps the tools suspended until it ends.
      QV_ToolsManager_ActiveTools(m_hToolsManager);
    }
  }
  const bool bOverlay = QV_Video_GetPanintMode(m_pVideo) == VIDEO_PAINT_OVERLAY && m_wndDraw.GetSafeHwnd() != nullptr;
  // Feedback must go to the surface that carries the drawing: the overlay window if it is in use,
  // otherwise the view.
  CClientDC dc(bOverlay ? static_cast<CWnd*>(&m_wndDraw) : this);
  if (bOverlay) {
    // The overlay shows its picture from the scroll position on.
    const CPoint ptScroll = GetDeviceScrollPosition();
    // Shifts the origin by the scroll position: scrolled down by 120, a logical y of 150 lands at
    // 30 in the overlay window.
    dc.SetViewportOrg(-ptScroll.x, -ptScroll.y);
  } else {
    OnPrepareDC(&dc);
  }
  // These refreshes must come before MoveToolsMouse, which clears m_bRedrawn.
  QV_ToolsManager_MouseMoveRefresh(m_hToolsManager, &dc, m_bRedrawn);
  QV_DrawTool_MouseMoveRefresh(m_hCalibTool, &dc, m_bRedrawn);
  MoveToolsMouse(&dc, pt);
  Default();
}

void CVideoView::OnLButtonDown(UINT, CPoint point) {
  // A second press before the release is ignored, so the tools get one press for one release.
  if (m_bButtonDown) return;
  m_bButtonDown = TRUE;
  // Captures the mouse so that the release arrives even when it happens outside the view.
  SetCapture();
  // The picture is fetched before the press is passed on, so that a tool asking for it already has
  // it when it handles the press.
  FetchPictureFor(kEventButtonDown);
  const CPoint pt = ToLogical(point);
  PressToolsButton(pt);
  UpdateOverlay();
  if (CFrameWnd* pFrame = GetParentFrame()) pFrame->BringWindowToTop();
  Default();
}

void CVideoView::OnLButtonUp(UINT, CPoint point) {
  // Releases the capture only if this view holds it, leaving another window's capture alone.
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  FetchPictureFor(kEventButtonUp);
  const CPoint pt = ToLogical(point);
  ReleaseToolsButton(pt);
  UpdateOverlay();
  m_bButtonDown = FALSE;
  Default();
}

void CVideoView::OnLButtonDblClk(UINT, CPoint) {
  OnFullScreen();
  Default();
}

void CVideoView::OnRButtonDown(UINT, CPoint) {
  OnProcess();
  Default();
}

void CVideoView::OnProcess() {
  if (m_bCalibrating) SetZoom(VideoZoom());
  // Same order as for the buttons: picture first, then the tools' work, then the overlay showing
  // its outcome.
  FetchPictureFor(kEventProcess);
  ProcessTools();
  UpdateOverlay();
}

void CVideoView::OnProcessCommand() { OnProcess(); }

void CVideoView::OnDestroy() {
  KillTimer(kOverlayTimer);
  // The back end must not call into a view that is gone.
  if (QV_Video_GetPanintMode(m_pVideo) == VIDEO_PAINT_CALLBACK) QV_Video_SetPaintCallback(m_pVideo, nullptr, nullptr);
  // The overlay window paints through a pointer to this view, so it is destroyed while the view
  // still exists.
  if (m_wndDraw.GetSafeHwnd() != nullptr) m_wndDraw.DestroyWindow();
  Default();
}

void CVideoView::OnMove(int, int) {
  Default();
  // Runs for the view's own moves and for those the child frame passes on; the overlay window must
  // be realigned after both.
  m_wndDraw.Realign();
}

void CVideoView::OnSize(UINT nType, int cx, int cy) {
  CScrollView::OnSize(nType, cx, cy);
  m_wndDraw.Realign();
}

void CVideoView::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kOverlayTimer) {
    OnOverlayTimer();
    return;
  }
  Default();
}

void CVideoView::OnOverlayTimer() {
  CWnd* pMain = AfxGetMainWnd();
  // Nothing needs following while the main window is minimised.
  if (pMain != nullptr && pMain->GetSafeHwnd() != nullptr && ::IsIconic(pMain->GetSafeHwnd())) return;
  m_wndDraw.Realign();
  UpdateOverlay();
  CFrameWnd* pFrame = GetParentFrame();
  if (m_wndDraw.GetSafeHwnd() == nullptr || pFrame == nullptr) return;
  CRect rcView, rcFrame;
  GetWindowRect(&rcView);
  pFrame->GetWindowRect(&rcFrame);
  // A frame's border and caption normally put the view lower than the frame's top edge. When the
  // two tops coincide the overlay is hidden, and it returns once they differ.
  if (rcView.top == rcFrame.top) {
    if (m_wndDraw.IsWindowVisible()) m_wndDraw.ShowWindow(SW_HIDE);
  } else if (!m_wndDraw.IsWindowVisible()) {
    m_wndDraw.ShowWindow(SW_SHOW);
    // Showing a window with SW_SHOW also activates it, so the focus is handed back to the main
    // window.
    if (pMain != nullptr && pMain->GetSafeHwnd() != nullptr && pMain->IsWindowVisible()) pMain->SetFocus();
  }
}

void CVideoView::OnVideoStart() {
  // A stopped video goes through the full start, a paused one just resumes, and a running one is
  // left as it is.
  if (!QV_Video_IsStart(m_pVideo)) {
    StartVideo();
  } else if (QV_Video_IsPause(m_pVideo)) {
    QV_Video_Pause(m_pVideo, FALSE);
  }
}

void CVideoView::OnUpdateVideoStart(CCmdUI* pCmdUI) {
  pCmdUI->SetCheck(QV_Video_IsStart(m_pVideo) && !QV_Video_IsPause(m_pVideo));
}

void CVideoView::OnVideoPause() { QV_Video_Pause(m_pVideo, TRUE); }

void CVideoView::OnUpdateVideoPause(CCmdUI* pCmdUI) { pCmdUI->SetCheck(QV_Video_IsPause(m_pVideo)); }

void CVideoView::OnVideoStop() {
  if (QV_Video_IsStart(m_pVideo)) QV_Video_Stop(m_pVideo);
}

void CVideoView::OnUpdateVideoStop(CCmdUI* pCmdUI) { pCmdUI->SetCheck(!QV_Video_IsStart(m_pVideo)); }

void CVideoView::OnFullScreen() { QV_Video_FullScreen(m_pVideo, !QV_Video_IsFullScreen(m_pVideo)); }

void CVideoView::OnUpdateFullScreen(CCmdUI* pCmdUI) { pCmdUI->SetCheck(QV_Video_IsFullScreen(m_pVideo)); }

void CVideoView::OnVideoSettings() {
  QV_Video_VideoSetting(m_pVideo);
  // The dialog may have changed the video's size or zoom, so both are read again for the tools and
  // the scroll range; the frame keeps its size.
  SetZoom(VideoZoom());
  SetScrollSizes(MM_TEXT, ZoomedVideoSize());
}

void CVideoView::OnUndo() {
  UndoTools();
  UpdateOverlay();
}

void CVideoView::OnCalibration() {
  if (m_bCalibrating) return;
  CPropSheetCalib sheet(this);
  const INT_PTR nResult = sheet.DoModal();
  // The wizard changes the stored labels at once, whatever its end.
  if (CVideoDoc* pDoc = GetDocument()) pDoc->LoadCalibrations();
  // Finish on the delete page chooses no label: there is nothing to calibrate.
  if (nResult == ID_WIZFINISH && !sheet.GetLabel().IsEmpty()) {
    BeginCalibration(sheet.GetLabel());
  }
  if (CMainFrame* pMain = DocumentMainFrame()) pMain->RefreshActiveChild();
}

// Also ends a calibration: the framework calls this repeatedly while the command is shown, and the
// first call that finds the dialog gone stores the result and wakes the measuring tools.
void CVideoView::OnUpdateCalibration(CCmdUI* pCmdUI) {
  pCmdUI->SetCheck(m_bCalibrating ? 1 : 0);
  if (!m_bCalibrating || QV_CalibTool_IsCalibDlgExist(m_hCalibTool)) return;
  if (QV_CalibTool_IsCalibOK(m_hCalibTool)) {
    const S_CalibData data = QV_CalibTool_GetCalibData(m_hCalibTool);
    // An unusable size is not written, so the stored row keeps its value.
    if (IsUsablePixelSize(data.dX) && IsUsablePixelSize(data.dY)) {
      WriteCalibrationSize(data.strName, data.dX, data.dY);
    } else {
      AfxMessageBox(L"The calibration gave no usable pixel size; \"" + data.strName + L"\" keeps the one it had.",
                    MB_OK | MB_ICONWARNING);
    }
  }
  // Reloaded after the write, so that SetInfo below finds the new pixel size. This also happens
  // when the dialog ended without a result.
  if (CVideoDoc* pDoc = GetDocument()) pDoc->LoadCalibrations();
  if (CMainFrame* pMain = DocumentMainFrame()) pMain->RefreshActiveChild();
  EndCalibration();
  SetInfo();
  pCmdUI->SetCheck(0);
}

void CVideoView::OnColor() {
  if (PickToolColours(this, m_crPrimary, m_crExtend)) SetInfo();
}

void CVideoView::VideoToolRange(UINT& nFirst, UINT& nLast) {
  // Asked of the library once, when the message map is first used.
  static const UINT nBegin = QV_ToolDll_GetVideoBeginCommandID() & 0xFFFF;
  // WM_COMMAND carries a command ID in 16 bits, so only the low half is kept for the comparison.
  static const UINT nEnd = QV_ToolDll_GetVideoEndCommandID() & 0xFFFF;
  nFirst = nBegin;
  nLast = nEnd;
}

void CVideoView::OnToolCommand(UINT nID) { QV_ToolsManager_OnCommand(m_hToolsManager, nID); }

void CVideoView::OnSliderCustomDraw(NMHDR*, LRESULT* pResult) {
  OnSliderChange();
  *pResult = 0;
}

void CVideoView::OnSliderChange() {
  const int nPosition = ImageWidthSliderPosition();
  // Custom-draw notices come with each repaint of the slider, moved or not. Without this test each
  // of them would invalidate the view.
  if (nPosition == m_nAppendValue) return;
  m_nAppendValue = nPosition;
  PassScaleToTools();
  Invalidate();
}

BOOL CVideoView::ComposePicture(int& nWidth, int& nHeight, std::vector<BYTE>& bits) {
  // The outputs start empty and the sizes are set only at the end, so a caller sees 0 x 0 after
  // any failure.
  nWidth = 0;
  nHeight = 0;
  bits.clear();
  const int nVideoWidth = QV_Video_GetWidth(m_pVideo);
  const int nVideoHeight = QV_Video_GetHeight(m_pVideo);
  const std::size_t nBytes = VideoFrameBytes(nVideoWidth, nVideoHeight);
  if (nBytes == 0) return FALSE;
  bits.assign(nBytes, 0);
  if (!QV_Video_GetImage(m_pVideo, bits.data())) {
    bits.clear();
    return FALSE;
  }

  const auto drawOverFrame = [this, nVideoWidth, nVideoHeight, &bits](CDC* pDC) {
    BITMAPINFO info{};
    info.bmiHeader = Rgb24DibHeader(nVideoWidth, nVideoHeight);
    ::SetDIBitsToDevice(pDC->GetSafeHdc(), 0, 0, nVideoWidth, nVideoHeight, 0, 0, 0, nVideoHeight, bits.data(), &info,
                        DIB_RGB_COLORS);
    // The bitmap has one pixel for each video pixel, so the tools draw at zoom 1 here whatever the
    // screen shows. The ruler is left out of the saved picture.
    SetToolsZoom(1.0);
    DrawTools(pDC);
    DrawSelectedResults(pDC);
    // Puts the screen's zoom back for tools and ruler and refreshes the live overlay; without it
    // the tools would go on drawing at zoom 1.
    SetZoom(VideoZoom());
  };
  const BOOL bDrawn = DrawIntoRgb24(nVideoWidth, nVideoHeight, bits, drawOverFrame);
  if (!bDrawn) return FALSE;
  nWidth = nVideoWidth;
  nHeight = nVideoHeight;
  return TRUE;
}
