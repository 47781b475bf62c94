/*
 * Helpers that keep no state of their own: a call works on the view, device context, tool handles
 * or buffer it is given, or looks the main window up afresh. Mouse points and margins both rely on
 * the scroll view's prepared device context, so they share one logical coordinate system with the
 * picture. Results are drawn by the tools manager and the calibration tool in turn, and
 * DrawIntoRgb24 runs a caller's drawing routine off screen and reads the pixels back.
 */
#include "documents/ViewTools.h"

#include "app/mainframe/MainFrame.h"
#include "app/ruler/ShapeCross.h"
#include "documents/DlgToolColor.h"
#include "tools/api/DrawToolApi.h"
#include "tools/api/ResultListApi.h"
#include "tools/api/ToolsManagerApi.h"
#include "utils/DibBmpFile.h"

namespace {
constexpr COLORREF kRulerColour = RGB(255, 0, 125);
}  // namespace

CMainFrame* DocumentMainFrame() {
  CWnd* pMain = AfxGetMainWnd();
  // The run-time check must come first, since static_cast itself verifies nothing.
  if (pMain == nullptr || !pMain->IsKindOf(RUNTIME_CLASS(CMainFrame))) return nullptr;
  return static_cast<CMainFrame*>(pMain);
}

int ImageWidthSliderPosition() {
  CMainFrame* pMain = DocumentMainFrame();
  // The slider object exists before its window does, so the handle is tested before GetPos sends
  // it a message.
  if (pMain == nullptr || pMain->m_wndBarAppend.m_sliderWidth.GetSafeHwnd() == nullptr) return 0;
  return pMain->m_wndBarAppend.m_sliderWidth.GetPos();
}

S_ToolColours StoredToolColours() {
  try {
    return ReadToolColours();
  } catch (CDBException&) {
    // The program does not start without its settings; a view made without them keeps the
    // colours of a new installation.
    return S_ToolColours();
  }
}

void DrawSelectedResults(HTOOLOBJECT hToolsManager, HTOOLOBJECT hCalibTool, HTOOLOBJECT hResultList, CDC* pDC) {
  const int nCount = QV_ResultList_GetSize(hResultList);
  for (int i = 0; i < nCount; ++i) {
    CObjectResult* pResult = QV_ResultList_GetAt(hResultList, i);
    if (pResult == nullptr || !pResult->m_bSelected) continue;
    QV_ToolsManager_DrawObjectResult(hToolsManager, pDC, pResult);
    QV_DrawTool_DrawObjectResult(hCalibTool, pDC, pResult);
  }
}

std::vector<HTOOLOBJECT> ToolsAskingForPicture(HTOOLOBJECT hToolsManager, HTOOLOBJECT hCalibTool, int nEvent) {
  // The library refills its array with every call: copy it before asking anything else.
  std::vector<HTOOLOBJECT> asking;
  // A null array means that no tool of the manager asks. The calibration tool is asked separately
  // and comes last in the list.
  if (CToolHandleArray* pTools = QV_ToolsManager_IsNeedImage(hToolsManager, nEvent)) {
    for (INT_PTR i = 0; i < pTools->GetSize(); ++i) asking.push_back(pTools->GetAt(i));
  }
  if (QV_DrawTool_IsNeedImage(hCalibTool, nEvent)) asking.push_back(hCalibTool);
  return asking;
}

CPoint ViewToLogical(CScrollView* pView, CPoint point) {
  CClientDC dc(pView);
  // OnPrepareDC sets the origin from the scroll position: with one unit per pixel and the view
  // scrolled down by 100, client y 20 becomes 120.
  pView->OnPrepareDC(&dc);
  dc.DPtoLP(&point);
  return point;
}

void SetUpRuler(CShapeCross& ruler) {
  ruler.m_crColor = kRulerColour;
  ruler.m_dScaleX = 1.0;
  ruler.m_dScaleY = 1.0;
  ruler.m_dZoom = 1.0;
}

LPCWSTR ViewClassOn(const CBrush& brBackground) {
  // The class keeps only the brush handle, so brBackground must outlive the windows made from it.
  return AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr, static_cast<HBRUSH>(brBackground.GetSafeHandle()), nullptr);
}

void PaintMarginsBlack(CScrollView* pView, CDC* pDC) {
  CRect rcClient;
  pView->GetClientRect(&rcClient);
  // The total size is in logical units, so the client area is converted too; pDC must already be
  // prepared for scrolling. A client 800 wide beside a total of 640 gets a strip from 640 to 800.
  pDC->DPtoLP(&rcClient);
  const CSize total = pView->GetTotalSize();
  if (rcClient.right > total.cx) {
    pDC->FillSolidRect(CRect(total.cx, rcClient.top, rcClient.right, rcClient.bottom), RGB(0, 0, 0));
  }
  if (rcClient.bottom > total.cy) {
    pDC->FillSolidRect(CRect(rcClient.left, total.cy, rcClient.right, rcClient.bottom), RGB(0, 0, 0));
  }
}

BOOL DrawIntoRgb24(int cx, int cy, std::vector<BYTE>& bits, const std::function<void(CDC* pDC)>& draw) {
  HDC hScreen = ::GetDC(nullptr);
  HDC hMemory = ::CreateCompatibleDC(hScreen);
  // Made compatible with the screen, because a new memory DC is monochrome and would give a
  // monochrome bitmap.
  HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, cx, cy);
  ::ReleaseDC(nullptr, hScreen);
  if (hMemory == nullptr || hBitmap == nullptr) {
    if (hBitmap != nullptr) ::DeleteObject(hBitmap);
    if (hMemory != nullptr) ::DeleteDC(hMemory);
    bits.clear();
    return FALSE;
  }
  HGDIOBJ hOld = ::SelectObject(hMemory, hBitmap);
  {
    CDC dc;
    dc.Attach(hMemory);
    draw(&dc);
    // Detached so that CDC's destructor does not delete hMemory, which is still needed below.
    dc.Detach();
  }
  ::SelectObject(hMemory, hOld);

  BITMAPINFO info{};
  info.bmiHeader = Rgb24DibHeader(cx, cy);
  // GetDIBits needs the bitmap out of every DC, hence the old one is selected back first. Fewer
  // rows than cy count as failure.
  const int nRows = ::GetDIBits(hMemory, hBitmap, 0, static_cast<UINT>(cy), bits.data(), &info, DIB_RGB_COLORS);
  ::DeleteObject(hBitmap);
  ::DeleteDC(hMemory);
  if (nRows != cy) {
    bits.clear();
    return FALSE;
  }
  return TRUE;
}

void ShowActivatedViewInResultBar(CView* pView, BOOL bActivate, CView* pActivateView) {
  // Deactivation, or the activation of another view, leaves the result bar alone.
  if (!bActivate || pActivateView != pView) return;
  if (CMainFrame* pMain = DocumentMainFrame()) pMain->RefreshActiveChild();
}

BOOL PickToolColours(CWnd* pView, COLORREF& crPrimary, COLORREF& crExtend) {
  CDlgToolColor dlg(pView);
  if (dlg.DoModal() != IDOK) return FALSE;
  crPrimary = dlg.m_crPrimary;
  crExtend = dlg.m_crExtend;
  return TRUE;
}
