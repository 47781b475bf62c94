/*
 * Owns one tool per embedded type and forwards the host's events to all of them in dispatch order.
 * The manager does not pick the receiver of a mouse event: SetTypeFlag tells the tools which type
 * is active, and they decide whether to act. Init must come before tool commands, because a
 * command is matched through the type a tool learns there. Hanging the tools blocks mouse input
 * and commands, while drawing, Reset and UnDo still reach them.
 */
#include "managers/ToolsManagers.h"

#include <algorithm>

#include "library/LibraryModule.h"
#include "library/ObjectFactories.h"
#include "library/ToolDescribe.h"
#include "managers/ManagedTools.h"
#include "resources/resource.h"

namespace {

// The cursor of a window with no active tool.
constexpr UINT kArrowCursorIcon = IDI_CURSOR_ARROW;

}  // namespace

// The tools are made once, here, so a row registered later adds nothing to this manager.
// m_embeddedTools and m_embeddedTypes grow together, so one index serves both; a type without a
// factory is left out of both.
CToolsManager::CToolsManager(bool bVideoView)
    : m_nActiveType(-1), m_bToolsActive(TRUE), m_pWnd(nullptr), m_bVideoView(bVideoView) {
  for (int type : measurix::ManagedToolDispatchOrder()) {
    if (bVideoView && type == measurix::kMagnifierType) continue;
    const measurix::ManagedToolFactory create = measurix::FindManagedTool(type);
    if (create == nullptr) continue;
    std::unique_ptr<CDrawTool> tool(create());
    if (tool == nullptr) continue;
    // m_arrTools only borrows the pointer. Moving the unique_ptr leaves the tool at the same
    // address, so the entry stays valid while m_embeddedTools holds the tool.
    m_arrTools.Add(tool.get());
    m_embeddedTools.push_back(std::move(tool));
    m_embeddedTypes.push_back(type);
  }
}

CToolsManager::~CToolsManager() = default;

CToolsManagerImage::CToolsManagerImage() : CToolsManager(false) {}

CToolsManagerVideo::CToolsManagerVideo() : CToolsManager(true) {}

void CToolsManager::SetWindowCursor(UINT nIconID) const {
  if (m_pWnd == nullptr) return;
  const HWND hwnd = m_pWnd->GetSafeHwnd();
  if (hwnd == nullptr) return;
  // Icons loaded from a module are shared and never destroyed, so the class may keep it.
  const HICON icon = LoadIconW(measurix::LibraryInstance(), MAKEINTRESOURCEW(nIconID));
  if (icon == nullptr) return;
  // The cursor belongs to the window class, so other windows of that class get it too.
  SetClassLongPtrW(hwnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(icon));
}

CDrawTool* CToolsManager::FindToolByCommand(UINT nID) const {
  for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i) {
    CDrawTool* tool = m_arrTools[i];
    const S_ToolDescribe* row = measurix::FindToolDescribe(tool->GetType());
    if (row != nullptr && row->nCmdID == nID) return tool;
  }
  return nullptr;
}

void CToolsManager::Init(CWnd* pWnd, int nPrepareDC, CResultList* pList) {
  m_pWnd = pWnd;
  SetWindowCursor(kArrowCursorIcon);

  // The tools learn their types in type order, the magnifier (type 1) first.
  std::vector<size_t> byType(m_embeddedTools.size());
  // The sort moves indexes, not tools, so the dispatch order is kept. With all 17 types embedded,
  // the magnifier has index 14 and type 7 has index 15, so byType starts 14, 0, 1, 2, 3, 4, 15.
  for (size_t i = 0; i < byType.size(); ++i) byType[i] = i;
  std::stable_sort(byType.begin(), byType.end(), [this](size_t a, size_t b) {
    return m_embeddedTypes[a] < m_embeddedTypes[b];
  });
  const int videoView = m_bVideoView ? 1 : 0;
  for (size_t i : byType) {
    const int type = m_embeddedTypes[i];
    CResultList* list = type == measurix::kMagnifierType ? nullptr : pList;
    m_embeddedTools[i]->Init(pWnd, nPrepareDC, type, list, videoView);
  }
  for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i) m_arrTools[i]->SetTypeFlag(m_nActiveType);
}

// m_nActiveType is kept, so ActiveTools resumes with the same tool selected.
void CToolsManager::HangTools() { m_bToolsActive = FALSE; }

void CToolsManager::ActiveTools() { m_bToolsActive = TRUE; }

void CToolsManager::OnLButtonDown(CPoint pt) {
  if (!m_bToolsActive) return;
  for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i) m_arrTools[i]->OnLButtonDown(pt);
}

void CToolsManager::OnLButtonUp(CPoint pt) {
  if (!m_bToolsActive) return;
  for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i) m_arrTools[i]->OnLButtonUp(pt);
}

void CToolsManager::OnMouseMove(CDC* pDC, int x, int y, int nFlag) {
  if (!m_bToolsActive) return;
  for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i) m_arrTools[i]->OnMouseMove(pDC, x, y, nFlag);
}

void CToolsManager::MouseMoveRefresh(CDC* pDC, int nFlag) {
  if (!m_bToolsActive) return;
  for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i) m_arrTools[i]->MouseMoveRefresh(pDC, nFlag);
}

// Not gated by m_bToolsActive: hung tools still draw.
void CToolsManager::OnDraw(CDC* pDC) {
  for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i) m_arrTools[i]->OnDraw(pDC);
}

void CToolsManager::OnCommand(UINT nID) {
  if (!m_bToolsActive) return;
  CDrawTool* chosen = FindToolByCommand(nID);
  if (chosen == nullptr) {
    for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i) m_arrTools[i]->OnCommand(nID);
    return;
  }
  const int type = chosen->GetType();
  // A second command for the active tool switches it off; -1 matches no embedded type.
  if (type == m_nActiveType) {
    m_nActiveType = -1;
    SetWindowCursor(kArrowCursorIcon);
  } else {
    m_nActiveType = type;
    for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i) {
      if (m_arrTools[i]->GetType() != type) continue;
      if (const S_ToolDescribe* row = measurix::FindToolDescribe(type))
        SetWindowCursor(row->nCursorIcon);
    }
  }
  // Each tool learns the new active type, then all tools are reset. In the first round only
  // the first tool knows the new type, so the tool that was active (unless it is the first)
  // is reset while it still counts as active and can finish its pending figure (the text
  // tool commits its text). The later rounds find nothing left to reset.
  for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i) {
    // Going from type 3 to 14, round one updates type 2 and resets the line tool while its flag is
    // still 3; round two updates the line tool. With 17 tools this makes 17 x 17 = 289 Reset
    // calls, so a tool's Reset must bear repetition.
    m_arrTools[i]->SetTypeFlag(m_nActiveType);
    Reset();
  }
}

void CToolsManager::OnCommandUpdate(CCmdUI* pCmdUI) {
  if (pCmdUI == nullptr) return;
  // A tool's own item is not disabled here; while the tools are hung it only loses its check mark.
  if (CDrawTool* tool = FindToolByCommand(pCmdUI->m_nID)) {
    const bool checked = m_bToolsActive && tool->GetType() == m_nActiveType;
    pCmdUI->SetCheck(checked ? 1 : 0);
    return;
  }
  if (!m_bToolsActive) {
    pCmdUI->Enable(FALSE);
    return;
  }
  for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i) m_arrTools[i]->OnCommandUpdate(pCmdUI);
}

// The returned array is a member refilled by each call: a caller that keeps the pointer sees the
// next call's content. The tools in it still belong to the manager.
CTypedPtrArray<CPtrArray, CDrawTool*>* CToolsManager::IsNeedImage(int nEvent) {
  m_arrNeedImage.RemoveAll();
  if (m_bToolsActive) {
    for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i) {
      if (m_arrTools[i]->IsNeedImage(nEvent) == 1) m_arrNeedImage.Add(m_arrTools[i]);
    }
  }
  return &m_arrNeedImage;
}

void CToolsManager::DrawObjectResult(CDC* pDC, CObjectResult* pResult) {
  for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i) m_arrTools[i]->DrawObjectResult(pDC, pResult);
}

void CToolsManager::SetInfo(COLORREF crLine, COLORREF crMark, int nAppendValue, double dUnitX,
                            double dUnitY, CString strUnit) {
  for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i)
    m_arrTools[i]->SetInfo(crLine, crMark, nAppendValue, dUnitX, dUnitY, strUnit);
}

void CToolsManager::SetTimes(double dTimes) {
  for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i) m_arrTools[i]->SetTimes(dTimes);
}

BOOL CToolsManager::Process() {
  if (!m_bToolsActive) return FALSE;
  BOOL any = FALSE;
  // Every tool is asked, also after one has answered TRUE.
  for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i) {
    if (m_arrTools[i]->Process()) any = TRUE;
  }
  return any;
}

void CToolsManager::Reset() {
  for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i) m_arrTools[i]->Reset();
}

void CToolsManager::UnDo() {
  for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i) m_arrTools[i]->UnDo();
}

int CToolsManager::GetAppendValue() {
  if (!m_bToolsActive) return 0;
  for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i) {
    // With no tool selected the active type is -1, so no initialised tool matches and the result
    // is 0.
    if (m_arrTools[i]->GetType() == m_nActiveType) return m_arrTools[i]->GetAppendValue();
  }
  return 0;
}

namespace {

// The callback fills two entries of the factory table; each makes a new manager on the heap and
// returns it as a pointer to its base class.
const measurix::ObjectFactoryRegistration kManagerFactories([](measurix::ObjectFactories& f) {
  f.createToolsManagerImage = []() -> CToolsManagerBase* { return new CToolsManagerImage; };
  f.createToolsManagerVideo = []() -> CToolsManagerBase* { return new CToolsManagerVideo; };
});

}  // namespace
