/*
 * Holds what the image and video views share: a tools manager and a calibration tool that receive
 * the same scale, zoom, mouse and drawing calls. The derived view decides when to call these
 * helpers and supplies the result list. Calibration switches the manager off while the calibration
 * tool works, and the picture lent to tools stays owned here until FreePicture takes it back.
 */
#include "documents/ToolView.h"

#include "documents/ViewTools.h"
#include "tools/api/CalibToolApi.h"
#include "tools/api/DrawToolApi.h"
#include "tools/api/ToolDllApi.h"
#include "tools/api/ToolsManagerApi.h"

namespace {

constexpr int kDefaultAppendValue = 10;

}  // namespace

IMPLEMENT_DYNAMIC(CToolView, CScrollView)

CToolView::CToolView(HTOOLOBJECT hToolsManager)
    : m_hToolsManager(hToolsManager),
      m_hCalibTool(QV_ToolDll_CreateCalibTool()),
      m_crPrimary(StoredToolColours().cPrimary),
      m_crExtend(StoredToolColours().cExtend),
      m_nAppendValue(kDefaultAppendValue),
      m_bButtonDown(FALSE),
      m_bCalibrating(FALSE),
      m_bRedrawn(FALSE),
      m_imageData{1, nullptr, 0, 0},
      m_bRuler(FALSE) {
  m_brBackground.CreateSolidBrush(RGB(255, 255, 255));
  SetUpRuler(m_shapeCross);
}

CToolView::~CToolView() {
  // The picture goes first, because detaching it needs tool handles that still exist.
  FreePicture();
  QV_ToolDll_DeleteObject(m_hToolsManager);
  QV_ToolDll_DeleteObject(m_hCalibTool);
}

BOOL CToolView::PreCreateWindow(CREATESTRUCTW& cs) {
  if (!CScrollView::PreCreateWindow(cs)) return FALSE;
  // The constructor has already made the brush, so it exists before the window class that uses it
  // is asked for.
  cs.lpszClass = ViewClassOn(m_brBackground);
  return TRUE;
}

void CToolView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
  ShowActivatedViewInResultBar(this, bActivate, pActivateView);
}

void CToolView::FreePicture() {
  // The tools were given a pointer into m_pictureBits, so they must let go of it before the vector
  // is emptied.
  for (const HTOOLOBJECT& hTool : m_picturedTools) QV_DrawTool_DetachImage(hTool);
  m_picturedTools.clear();
  m_pictureBits.clear();
  // Clearing alone keeps the capacity; a frame can be megabytes, so the memory is asked back too.
  m_pictureBits.shrink_to_fit();
  m_imageData = S_ImageData{1, nullptr, 0, 0};
}

CPoint CToolView::ToLogical(CPoint point) { return ViewToLogical(this, point); }

void CToolView::PassInfoToBothTools(double dX, double dY, const CString& strUnit) {
  QV_ToolsManager_SetInfo(m_hToolsManager, m_crPrimary, m_crExtend, m_nAppendValue, dX, dY, strUnit);
  QV_DrawTool_SetInfo(m_hCalibTool, m_crPrimary, m_crExtend, m_nAppendValue, dX, dY, strUnit);
  // The ruler takes the same scale as the tools, so that both measure alike.
  m_shapeCross.m_dScaleX = dX;
  m_shapeCross.m_dScaleY = dY;
}

void CToolView::SetToolsZoom(double dZoom) {
  QV_ToolsManager_SetTimes(m_hToolsManager, dZoom);
  QV_DrawTool_SetTimes(m_hCalibTool, dZoom);
}

void CToolView::DrawTools(CDC* pDC) {
  QV_ToolsManager_OnDraw(m_hToolsManager, pDC);
  QV_DrawTool_OnDraw(m_hCalibTool, pDC);
}

void CToolView::DrawSelectedResults(CDC* pDC) {
  // The leading :: is needed: without it the name would find this member, not the free function
  // from ViewTools.
  if (m_pDocument != nullptr) ::DrawSelectedResults(m_hToolsManager, m_hCalibTool, DocumentResultList(), pDC);
}

void CToolView::MoveToolsMouse(CDC* pDC, CPoint pt) {
  QV_ToolsManager_OnMouseMove(m_hToolsManager, pDC, pt.x, pt.y, m_bRedrawn);
  QV_DrawTool_OnMouseMove(m_hCalibTool, pDC, pt.x, pt.y, m_bRedrawn);
  // Cleared only after both tools have been told; clearing it between the two calls would hide the
  // redraw from the calibration tool.
  m_bRedrawn = FALSE;
}

void CToolView::PressToolsButton(CPoint pt) {
  QV_ToolsManager_OnLButtonDown(m_hToolsManager, pt);
  QV_DrawTool_OnLButtonDown(m_hCalibTool, pt);
  if (m_bRuler) m_shapeCross.OnLButtonDown(pt.x, pt.y);
}

void CToolView::ReleaseToolsButton(CPoint pt) {
  QV_ToolsManager_OnLButtonUp(m_hToolsManager, pt);
  QV_DrawTool_OnLButtonUp(m_hCalibTool, pt);
  if (m_bRuler) m_shapeCross.OnLButtonUp(pt.x, pt.y);
}

void CToolView::ProcessTools() {
  QV_ToolsManager_Process(m_hToolsManager);
  QV_DrawTool_Process(m_hCalibTool);
}

void CToolView::UndoTools() {
  QV_ToolsManager_UnDo(m_hToolsManager);
  QV_DrawTool_UnDo(m_hCalibTool);
}

void CToolView::BeginCalibration(const CString& strLabel) {
  QV_CalibTool_CreateCalibDlg(m_hCalibTool, this, strLabel);
  QV_DrawTool_SetTypeFlag(m_hCalibTool, 0);
  // The manager is suspended and reset before the flag is set. While the flag stands, the video
  // view's mouse handling does not wake the manager again, and its command update watches for the
  // end of the dialog.
  QV_ToolsManager_HangTools(m_hToolsManager);
  QV_ToolsManager_Reset(m_hToolsManager);
  m_bCalibrating = TRUE;
}

void CToolView::EndCalibration() {
  QV_DrawTool_SetTypeFlag(m_hCalibTool, 1);
  QV_ToolsManager_ActiveTools(m_hToolsManager);
  m_bCalibrating = FALSE;
}

void CToolView::OnRuler() {
  m_bRuler = !m_bRuler;
  Invalidate(TRUE);
}

void CToolView::OnUpdateRuler(CCmdUI* pCmdUI) { pCmdUI->SetRadio(m_bRuler); }

void CToolView::OnUpdateToolCommand(CCmdUI* pCmdUI) { QV_ToolsManager_OnCommandUpdate(m_hToolsManager, pCmdUI); }
