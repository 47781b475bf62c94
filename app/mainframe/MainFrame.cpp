/*
 * Builds the main window with its toolbars, menus and bars, and keeps them in step with the
 * documents open in it. The templates must be set before the window is created, because creation
 * puts the library popups into the templates' menus. Library resources are read by switching the
 * current resource module for a while. Sizing, moving and activating children feed the bars'
 * places, the slider and the activation order, from which the overlay's obstacles are computed. A
 * device removal starts a timer that looks for lost cameras and, through the documents' flags,
 * changes the idle message.
 */
#include "app/mainframe/MainFrame.h"

#include <commctrl.h>
#include <dbt.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/mainframe/BarPlacement.h"
#include "app/mainframe/LibraryCommands.h"
#include "documents/ImageView.h"
#include "documents/VideoDoc.h"
#include "documents/VideoView.h"
#include "tools/api/ResultListApi.h"
#include "startup/SaveSettings.h"
#include "platform/standins/grainlyze/GrainlyzeApi.h"

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_MOVE()
  ON_WM_CLOSE()
  ON_COMMAND(IDC_SHOW_IMAGE_BAR, &CMainFrame::OnShowImageBar)
  ON_COMMAND(IDC_SHOW_RESULT_BAR, &CMainFrame::OnShowResultBar)
  ON_COMMAND(IDC_SHOW_APPEND_BAR, &CMainFrame::OnShowAppendBar)
  ON_UPDATE_COMMAND_UI(IDC_SHOW_IMAGE_BAR, &CMainFrame::OnUpdateShowImageBar)
  ON_UPDATE_COMMAND_UI(IDC_SHOW_RESULT_BAR, &CMainFrame::OnUpdateShowResultBar)
  ON_UPDATE_COMMAND_UI(IDC_SHOW_APPEND_BAR, &CMainFrame::OnUpdateShowAppendBar)
  // The bars handle these buttons themselves; the entries keep them enabled.
  ON_COMMAND(IDC_BUTTON_BROWSE, &CMainFrame::OnBarButton)
  ON_COMMAND(IDC_RESULT_BAR_DELETE, &CMainFrame::OnBarButton)
  ON_COMMAND(IDC_RESULT_BAR_DELETE_ALL, &CMainFrame::OnBarButton)
  ON_COMMAND_RUNTIME_RANGE(&CMainFrame::AnalysisRange, &CMainFrame::OnAnalysisCommand)
  ON_UPDATE_COMMAND_UI_RUNTIME_RANGE(&CMainFrame::AnalysisRange, &CMainFrame::OnUpdateAnalysisCommand)
  ON_MESSAGE(WM_DEVICECHANGE, &CMainFrame::OnDeviceChange)
  ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

// The video hears of its camera's going a moment after the system announces it: it is looked
// at every half second, for five seconds at most.
constexpr UINT_PTR kCameraLookTimer = 0x4C4B;
constexpr UINT kCameraLookMilliseconds = 500;
constexpr int kCameraLooks = 10;

const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

constexpr DWORD kToolBarStyle =
    WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
constexpr DWORD kDialogBarStyle = CBRS_RIGHT | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_HIDE_INPLACE;

// A library toolbar's bar style and docking alignment for its nDockSide.
struct DockSide {
  DWORD dwBarStyle;
  DWORD dwAlign;
};
// Maps 0 to left, 2 to right and 3 to bottom; 1 and all other numbers end at the top, so each
// description yields a usable side.
DockSide DockSideOf(int nDockSide) {
  switch (nDockSide) {
    case 0: return {CBRS_LEFT, CBRS_ALIGN_LEFT};
    case 2: return {CBRS_RIGHT, CBRS_ALIGN_RIGHT};
    case 3: return {CBRS_BOTTOM, CBRS_ALIGN_BOTTOM};
    default: return {CBRS_TOP, CBRS_ALIGN_TOP};
  }
}

// The open documents of a template, taken before any of them is closed.
std::vector<CDocument*> DocumentsOf(CDocTemplate* pTemplate) {
  std::vector<CDocument*> documents;
  if (pTemplate == nullptr) return documents;
  // Closing a document takes it out of the template's list, so a loop that closes while walking
  // that list would lose its place; OnClose walks this copy instead.
  POSITION pos = pTemplate->GetFirstDocPosition();
  while (pos != nullptr) documents.push_back(pTemplate->GetNextDoc(pos));
  return documents;
}

HMENU SharedMenuOf(CDocTemplate* pTemplate) {
  auto* pMulti = dynamic_cast<CMultiDocTemplate*>(pTemplate);
  return pMulti != nullptr ? pMulti->m_hMenuShared : nullptr;
}

}  // namespace

CMainFrame::CMainFrame()
    : m_hInstance(AfxGetInstanceHandle()),
      m_hToolsModule(::LoadLibraryW(L"Measurix_EN.dll")),
      m_hAnalysisModule(::LoadLibraryW(L"Grainlyze_EN.dll")) {
  FillMenuIcons(m_arrMenuIcons);
}

// The modules are freed last, after the toolbars and popups made from their resources.
CMainFrame::~CMainFrame() {
  for (INT_PTR i = 0; i < m_arrToolBars.GetSize(); ++i) delete m_arrToolBars[i];
  m_arrToolBars.RemoveAll();
  m_libraryMenus.Release();
  for (INT_PTR i = 0; i < m_arrBitmaps.GetSize(); ++i) delete m_arrBitmaps[i];
  m_arrBitmaps.RemoveAll();
  if (m_hToolsModule != nullptr) ::FreeLibrary(m_hToolsModule);
  if (m_hAnalysisModule != nullptr) ::FreeLibrary(m_hAnalysisModule);
}

// Call this before the frame window is created: OnCreate reaches the document menus through these
// two templates, and a null one leaves its menu without library popups. The pointers are only
// borrowed; the frame does not delete them.
void CMainFrame::SetDocumentTemplates(CDocTemplate* pVideoTemplate, CDocTemplate* pImageTemplate) {
  m_pVideoTemplate = pVideoTemplate;
  m_pImageTemplate = pImageTemplate;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTW& cs) { return CMDIFrameWnd::PreCreateWindow(cs); }

// Each -1 makes the creation of the frame fail. Missing library toolbars or menus do not: their
// helpers report nothing, so the program starts without them.
int CMainFrame::OnCreate(LPCREATESTRUCTW lpCreateStruct) {
  if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  EnableDocking(CBRS_ALIGN_ANY);

  if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, kToolBarStyle | CBRS_TOP, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
      !m_wndToolBar.LoadToolBar(IDR_MAINFRAME)) {
    return -1;
  }
  m_wndToolBar.EnableDocking(CBRS_ALIGN_TOP);
  m_wndToolBar.LoadTrueColorToolBar(32, IDB_TOOLBAR_NORMAL, IDB_TOOLBAR_HOT, IDB_TOOLBAR_DISABLED);
  DockControlBar(&m_wndToolBar);

  CreateLibraryToolBars();
  InsertLibraryMenus();
  SetMenuIcons();

  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
      !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators)))) {
    return -1;
  }

  if (!m_wndSideBar.Create(this, IDD_SIDEBAR, kDialogBarStyle, IDD_SIDEBAR) ||
      !m_wndBarResult.Create(this, IDD_BAR_RESULT, kDialogBarStyle, IDD_BAR_RESULT) ||
      !m_wndBarImage.Create(this, IDD_BAR_IMAGE, kDialogBarStyle, IDD_BAR_IMAGE) ||
      !m_wndBarAppend.Create(this, IDD_BAR_APPEND, kDialogBarStyle, IDD_BAR_APPEND)) {
    return -1;
  }
  CControlBar* const floating[] = {&m_wndBarResult, &m_wndBarImage, &m_wndBarAppend};
  // FloatControlBar needs a bar for which docking has been enabled once. Setting it back to 0
  // afterwards leaves no side to dock at, so the user can drag these bars but not dock them.
  for (CControlBar* pBar : floating) pBar->EnableDocking(CBRS_ALIGN_LEFT);
  RepositionFloatingBars(TRUE);
  for (CControlBar* pBar : floating) pBar->EnableDocking(0);
  return 0;
}

// Makes one toolbar for each description, Measurix's first, and docks it by its nDockSide. The
// scope object puts the resource module back at each exit, including the early return.
void CMainFrame::CreateLibraryToolBars() {
  CResourceHandleScope remembered(AfxGetResourceHandle());
  struct Source {
    CToolBarDescriptionArray* pDescriptions;
    HINSTANCE hModule;
  } const sources[] = {{QV_ToolDll_GetToolsToolBar(), m_hToolsModule},
                       {QV_ImageAnalysis_GetToolBar(), m_hAnalysisModule}};
  for (const Source& source : sources) {
    if (source.pDescriptions == nullptr) continue;
    for (INT_PTR i = 0; i < source.pDescriptions->GetSize(); ++i) {
      const S_ToolBarDescription* description = source.pDescriptions->GetAt(i);
      if (description == nullptr) continue;
      AfxSetResourceHandle(source.hModule);
      const DockSide side = DockSideOf(description->nDockSide);
      auto pBar = std::make_unique<CTrueColorToolBar>();
      if (!pBar->CreateEx(this, TBSTYLE_FLAT, kToolBarStyle | side.dwBarStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
          !pBar->LoadToolBar(description->nToolBarID)) {
        // This also drops the next library's toolbars: a failure at Measurix's second bar keeps
        // the first and makes none of Grainlyze's.
        return;  // the remaining descriptions are skipped
      }
      pBar->LoadTrueColorToolBar(32, description->nBitmapNormal, description->nBitmapHot,
                                 description->nBitmapDisabled);
      pBar->EnableDocking(side.dwAlign);
      // nPlacement matters only at the top: values below 6 share the main toolbar's row, the
      // others are docked without a rectangle. RecalcLayout comes before GetWindowRect, which
      // would otherwise give the place from before the last docking.
      if (side.dwAlign == CBRS_ALIGN_TOP && description->nPlacement < 6) {
        // On the main toolbar's row, just right of it.
        RecalcLayout();
        CRect rect;
        m_wndToolBar.GetWindowRect(&rect);
        rect.OffsetRect(1, 0);
        const DWORD dwStyle = m_wndToolBar.GetBarStyle();
        const UINT nDockBar = (dwStyle & CBRS_ALIGN_TOP)      ? AFX_IDW_DOCKBAR_TOP
                              : (dwStyle & CBRS_ALIGN_BOTTOM) ? AFX_IDW_DOCKBAR_BOTTOM
                              : (dwStyle & CBRS_ALIGN_LEFT)   ? AFX_IDW_DOCKBAR_LEFT
                                                              : AFX_IDW_DOCKBAR_RIGHT;
        DockControlBar(pBar.get(), nDockBar, &rect);
      } else {
        DockControlBar(pBar.get());
      }
      m_arrToolBars.Add(pBar.release());
    }
  }
}

HMENU CMainFrame::ImageMenu() const { return SharedMenuOf(m_pImageTemplate); }
HMENU CMainFrame::VideoMenu() const { return SharedMenuOf(m_pVideoTemplate); }

// Measurix comes first, so its popup takes the lower position when both libraries ask for the same
// nPosition. Both describers see each popup, also the other library's.
void CMainFrame::InsertLibraryMenus() {
  m_libraryMenus.Insert(::GetMenu(m_hWnd), ImageMenu(), VideoMenu(),
                        {{QV_ToolDll_GetToolsMenu(), m_hToolsModule}, {QV_ImageAnalysis_GetMenu(), m_hAnalysisModule}},
                        {&QV_ToolDll_DescribeMenu, &QV_ImageAnalysis_DescribeMenu});
}

void CMainFrame::SetMenuIcons() {
  // Wrappers that do not own the menus: the frame's window and the templates destroy them.
  CMenu* const menus[] = {CMenu::FromHandle(::GetMenu(m_hWnd)), CMenu::FromHandle(ImageMenu()),
                          CMenu::FromHandle(VideoMenu())};
  CResourceHandleScope program(m_hInstance);
  ::SetMenuIcons(m_arrMenuIcons, menus, static_cast<int>(std::size(menus)), m_arrBitmaps);
}

void CMainFrame::OnDestroy() {
  // Before the window's menu goes with the window: the library popups also stand in the
  // templates' menus, so they leave every menu and are destroyed once here.
  m_libraryMenus.Release();
  CMDIFrameWnd::OnDestroy();
}

// For the tooltip of a library command, shows the prompt in the status bar and lets the base class
// fetch the text while the library's module is current, so that it is looked up there.
BOOL CMainFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const NMHDR* pNMHDR = reinterpret_cast<const NMHDR*>(lParam);
  if (pNMHDR != nullptr && pNMHDR->code == TTN_NEEDTEXTW) {
    UINT nID = static_cast<UINT>(pNMHDR->idFrom);
    const auto* pTip = reinterpret_cast<const NMTTDISPINFOW*>(pNMHDR);
    // With TTF_IDISHWND set, idFrom holds the tool's window handle instead of an id, so the id is
    // asked of that window; otherwise no range would match.
    if (pTip->uFlags & TTF_IDISHWND) nID = static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(pNMHDR->idFrom)));
    const CommandRange tools =
        MeasurixTooltipRange(QV_ToolDll_GetImageBeginCommandID(), QV_ToolDll_GetImageEndCommandID(),
                             QV_ToolDll_GetVideoBeginCommandID(), QV_ToolDll_GetVideoEndCommandID());
    const CommandRange analysis =
        AnalysisCommandRange(QV_ImageAnalysis_GetBeginCommandID(), QV_ImageAnalysis_GetEndCommandID());
    // Measurix is asked first, so an id inside both ranges counts as its own. A module that failed
    // to load is null and takes the ordinary path below.
    HINSTANCE hModule = tools.Contains(nID) ? m_hToolsModule : analysis.Contains(nID) ? m_hAnalysisModule : nullptr;
    if (hModule != nullptr) {
      CResourceHandleScope library(hModule);
      CString prompt;
      prompt.LoadString(nID);
      // The toolbars exist before the status bar is created, hence the check. A prompt that cannot
      // be loaded stays empty and clears the pane.
      if (m_wndStatusBar.GetSafeHwnd() != nullptr) m_wndStatusBar.SetPaneText(0, PromptAfterLineBreak(prompt));
      return CMDIFrameWnd::OnNotify(wParam, lParam, pResult);
    }
  }
  return CMDIFrameWnd::OnNotify(wParam, lParam, pResult);
}

// The library must know its ids by the first call: that answer is kept for the whole run, whereas
// OnNotify asks anew for each tooltip.
void CMainFrame::AnalysisRange(UINT& nFirst, UINT& nLast) {
  // Asked of the library once, when the message map is first used.
  static const CommandRange range =
      AnalysisCommandRange(QV_ImageAnalysis_GetBeginCommandID(), QV_ImageAnalysis_GetEndCommandID());
  nFirst = range.nFirst;
  nLast = range.nLast;
}

void CMainFrame::OnAnalysisCommand(UINT nID) {
  // Handed over before each command, because the image bar can change the save folder between two
  // of them.
  QV_ImageAnalysis_SetDir(g_strSaveDirectory);
  QV_ImageAnalysis_OnCommand(nID);
}

void CMainFrame::OnUpdateAnalysisCommand(CCmdUI* pCmdUI) { QV_ImageAnalysis_OnCommandUpdate(pCmdUI); }

void CMainFrame::OnBarButton() {}

void CMainFrame::OnShowImageBar() { ShowControlBar(&m_wndBarImage, TRUE, FALSE); }
void CMainFrame::OnShowResultBar() { ShowControlBar(&m_wndBarResult, TRUE, FALSE); }
void CMainFrame::OnShowAppendBar() { ShowControlBar(&m_wndBarAppend, TRUE, FALSE); }
void CMainFrame::OnUpdateShowImageBar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_wndBarImage.IsWindowVisible()); }
void CMainFrame::OnUpdateShowResultBar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_wndBarResult.IsWindowVisible()); }
void CMainFrame::OnUpdateShowAppendBar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_wndBarAppend.IsWindowVisible()); }

// WM_SIZE and WM_MOVE can arrive while OnCreate is still making bars; the call then does nothing
// until all five windows exist. A bar the user dragged away returns to its computed place at the
// next size or move.
void CMainFrame::RepositionFloatingBars(BOOL bAtCreation) {
  CControlBar* const bars[] = {&m_wndSideBar, &m_wndStatusBar, &m_wndBarResult, &m_wndBarImage, &m_wndBarAppend};
  for (CControlBar* pBar : bars) {
    if (pBar->GetSafeHwnd() == nullptr) return;  // not all made yet
  }
  CRect rcSide, rcStatus, rcResult, rcImage, rcAppend;
  m_wndSideBar.GetWindowRect(&rcSide);
  m_wndStatusBar.GetWindowRect(&rcStatus);
  m_wndBarResult.GetClientRect(&rcResult);
  m_wndBarImage.GetClientRect(&rcImage);
  m_wndBarAppend.GetClientRect(&rcAppend);
  const FloatingBarPlaces places =
      PlaceFloatingBars(rcSide, rcStatus, rcResult.Size(), rcImage.Size(), rcAppend.Size(),
                        bAtCreation ? BarPlacementTime::kCreation : BarPlacementTime::kSizeOrMove);
  FloatControlBar(&m_wndBarResult, places.ptResult, CBRS_ALIGN_TOP);
  FloatControlBar(&m_wndBarImage, places.ptImage, CBRS_ALIGN_TOP);
  FloatControlBar(&m_wndBarAppend, places.ptAppend, CBRS_ALIGN_TOP);
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
  CMDIFrameWnd::OnSize(nType, cx, cy);
  // Comes after the base class, whose layout moves the side and status bars; before it the
  // floating bars would be placed by old rectangles.
  RepositionFloatingBars(FALSE);
}

void CMainFrame::OnMove(int x, int y) {
  CMDIFrameWnd::OnMove(x, y);
  RepositionFloatingBars(FALSE);
}

void CMainFrame::OnClose() {
  for (CDocTemplate* pTemplate : {m_pVideoTemplate, m_pImageTemplate}) {
    for (CDocument* pDocument : DocumentsOf(pTemplate)) {
      const std::vector<CDocument*> open = DocumentsOf(pTemplate);
      // Closing one document may have closed others of the copied list, whose pointers are then
      // dead. The fresh list is searched by address only, so no such document is touched.
      if (std::find(open.begin(), open.end(), pDocument) != open.end()) pDocument->OnCloseDocument();
    }
  }
  // A document whose question was answered No stays open, and so does the program.
  if (!DocumentsOf(m_pVideoTemplate).empty() || !DocumentsOf(m_pImageTemplate).empty()) return;
  CMDIFrameWnd::OnClose();
}

// Widths outside the slider's range are clamped: 250 shows as 100 and 1 as 4. Does nothing before
// the slider's window exists.
void CMainFrame::SetImageWidthSlider(int nWidth) {
  if (m_wndBarAppend.m_sliderWidth.GetSafeHwnd() == nullptr) return;
  m_wndBarAppend.m_sliderWidth.SetPos(std::clamp(nWidth, kImageWidthMin, kImageWidthMax));
}

void CMainFrame::BindResultBar(CDocument* pDocument) {
  const HTOOLOBJECT hList = CDBarResult::ResultListOf(pDocument);
  if (hList.pObject == nullptr) return;
  QV_ResultList_AddEventHandleFun(hList, &CDBarResult::OnResultListEvent, &m_wndBarResult);
}

// Brings the result bar, the slider and the activation order in line with the active child. With
// no active child the result bar gets a null document, while slider and order stay as they were.
void CMainFrame::RefreshActiveChild() {
  CMDIChildWnd* pChild = MDIGetActive();
  CDocument* pDocument = pChild != nullptr ? pChild->GetActiveDocument() : nullptr;
  if (m_wndBarResult.GetSafeHwnd() != nullptr) m_wndBarResult.SetDocument(pDocument);
  if (pDocument == nullptr || pDocument->GetFirstViewPosition() == nullptr) return;
  // The slider shows the image width of the window now active, not of the one before.
  POSITION pos = pDocument->GetFirstViewPosition();
  CView* pView = pDocument->GetNextView(pos);
  if (auto* pVideoView = dynamic_cast<CVideoView*>(pView)) {
    SetImageWidthSlider(pVideoView->m_nAppendValue);
  } else if (auto* pImageView = dynamic_cast<CImageView*>(pView)) {
    SetImageWidthSlider(pImageView->m_nAppendValue);
  }
  NoteActivation(m_arrChildFrames, pChild);
}

// Tells whether pWnd is the frame of a view of an open document. It compares addresses and never
// follows pWnd, so it may be asked about a window that is already destroyed.
BOOL CMainFrame::IsDocumentFrame(CWnd* pWnd) const {
  if (pWnd == nullptr) return FALSE;
  for (CDocTemplate* pTemplate : {m_pVideoTemplate, m_pImageTemplate}) {
    for (CDocument* pDocument : DocumentsOf(pTemplate)) {
      POSITION pos = pDocument->GetFirstViewPosition();
      while (pos != nullptr) {
        CView* pView = pDocument->GetNextView(pos);
        if (pView != nullptr && pView->GetParentFrame() == pWnd) return TRUE;
      }
    }
  }
  return FALSE;
}

// Refills m_arrObstacles in screen coordinates: the frame's strips, then the floating bars, then
// the document windows activated after pChildFrame. If pChildFrame is not in the activation list,
// no document window is added.
void CMainFrame::CollectOverlayObstacles(CWnd* pChildFrame) {
  m_arrObstacles.RemoveAll();
  CRect rcFrame, rcStatus, rcSide;
  GetWindowRect(&rcFrame);
  m_wndStatusBar.GetWindowRect(&rcStatus);
  m_wndSideBar.GetWindowRect(&rcSide);
  AddFrameStrips(rcFrame, rcStatus, rcSide, m_arrObstacles);
  // The floating window of a bar is its grandparent.
  for (CControlBar* pBar : {static_cast<CControlBar*>(&m_wndBarAppend), static_cast<CControlBar*>(&m_wndBarImage),
                            static_cast<CControlBar*>(&m_wndBarResult)}) {
    if (pBar->GetSafeHwnd() == nullptr || !pBar->IsFloating()) continue;
    CRect rcFloating;
    pBar->GetParent()->GetParent()->GetWindowRect(&rcFloating);
    m_arrObstacles.Add(rcFloating);
  }
  // The activation list can hold frames closed since; they are dropped before the loop below calls
  // GetWindowRect on the rest. Walking backwards keeps the indexes still to come right after
  // RemoveAt.
  for (INT_PTR i = m_arrChildFrames.GetSize() - 1; i >= 0; --i) {
    if (!IsDocumentFrame(static_cast<CWnd*>(m_arrChildFrames[i]))) m_arrChildFrames.RemoveAt(i);
  }
  CPtrArray above;
  ChildrenAbove(m_arrChildFrames, pChildFrame, above);
  for (INT_PTR i = 0; i < above.GetSize(); ++i) {
    CRect rcChild;
    static_cast<CWnd*>(above[i])->GetWindowRect(&rcChild);
    m_arrObstacles.Add(rcChild);
  }
}

LRESULT CMainFrame::OnDeviceChange(WPARAM wParam, LPARAM) {
  if (wParam == DBT_DEVICEREMOVECOMPLETE) {
    // A further removal during the looks sets the count to ten again and restarts the same timer.
    m_nCameraLooks = kCameraLooks;
    SetTimer(kCameraLookTimer, kCameraLookMilliseconds, nullptr);
  }
  return TRUE;
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kCameraLookTimer) {
    Default();
    return;
  }
  BOOL bFound = FALSE;
  for (CDocument* pDoc : DocumentsOf(m_pVideoTemplate)) {
    auto* pVideoDoc = dynamic_cast<CVideoDoc*>(pDoc);
    if (pVideoDoc == nullptr || !pVideoDoc->CameraGone()) continue;
    pVideoDoc->m_bCameraFoundGone = TRUE;
    bFound = TRUE;
  }
  if (bFound) RefreshCameraMessage();
  // The first find ends the looks. Without one the count falls from 10 to 0 at the tenth tick,
  // about five seconds after the removal.
  if (bFound || --m_nCameraLooks <= 0) KillTimer(kCameraLookTimer);
}

// Setting the idle message makes the frame ask GetMessageString for its text, which picks the
// camera notice while an open video document is marked.
void CMainFrame::RefreshCameraMessage() {
  if (m_wndStatusBar.GetSafeHwnd() != nullptr) SetMessageText(AFX_IDS_IDLEMESSAGE);
}

void CMainFrame::GetMessageString(UINT nID, CString& rMessage) const {
  if (nID == AFX_IDS_IDLEMESSAGE) {
    for (CDocument* pDoc : DocumentsOf(m_pVideoTemplate)) {
      const auto* pVideoDoc = dynamic_cast<const CVideoDoc*>(pDoc);
      if (pVideoDoc != nullptr && pVideoDoc->m_bCameraFoundGone) {
        rMessage.LoadString(m_hInstance, IDS_CAMERA_GONE);
        return;
      }
    }
  }
  CMDIFrameWnd::GetMessageString(nID, rMessage);
}
