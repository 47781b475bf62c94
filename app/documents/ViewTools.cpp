#include "documents/ViewTools.h"

#include "app/mainframe/MainFrame.h"
#include "tools/api/DrawToolApi.h"
#include "tools/api/ResultListApi.h"
#include "tools/api/ToolsManagerApi.h"

CMainFrame* DocumentMainFrame() {
  CWnd* pMain = AfxGetMainWnd();
  if (pMain == nullptr || !pMain->IsKindOf(RUNTIME_CLASS(CMainFrame))) return nullptr;
  return static_cast<CMainFrame*>(pMain);
}

int ImageWidthSliderPosition() {
  CMainFrame* pMain = DocumentMainFrame();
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
  if (CToolHandleArray* pTools = QV_ToolsManager_IsNeedImage(hToolsManager, nEvent)) {
    for (INT_PTR i = 0; i < pTools->GetSize(); ++i) asking.push_back(pTools->GetAt(i));
  }
  if (QV_DrawTool_IsNeedImage(hCalibTool, nEvent)) asking.push_back(hCalibTool);
  return asking;
}

CPoint ViewToLogical(CScrollView* pView, CPoint point) {
  CClientDC dc(pView);
  pView->OnPrepareDC(&dc);
  dc.DPtoLP(&point);
  return point;
}
