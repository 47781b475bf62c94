// CFrameWnd: frames from resources, their view, title, menu and layout, the command route
// through the active view, and self-deletion.
#include "framework/FrameWnd.h"

#include "framework/Document.h"
#include "framework/ModuleState.h"
#include "framework/View.h"
#include "framework/StatusBar.h"
#include "framework/WinApp.h"

#include <commctrl.h>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_CLOSE()
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
  ON_WM_ACTIVATE()
  ON_WM_INITMENUPOPUP()
  ON_WM_DROPFILES()
  ON_MESSAGE(WM_IDLEUPDATECMDUI, &CFrameWnd::OnIdleUpdateCmdUI)
  ON_WM_SHOWWINDOW()
  ON_MESSAGE(WM_SETMESSAGESTRING, &CFrameWnd::OnSetMessageString)
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, &CFrameWnd::OnToolTipText)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, &CFrameWnd::OnUpdateKeyIndicator)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, &CFrameWnd::OnUpdateKeyIndicator)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, &CFrameWnd::OnUpdateKeyIndicator)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd::CFrameWnd()
    : m_bAutoMenuEnable(TRUE), m_nWindow(-1), m_nIDHelp(0), m_hAccelTable(nullptr), m_nIdleFlags(0),
      m_hMenuDefault(nullptr), m_pViewActive(nullptr) {}

CFrameWnd::~CFrameWnd() {
  if (m_hAccelTable != nullptr) ::DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCWSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
  HMENU hMenu = nullptr;
  if (lpszMenuName != nullptr) {
    hMenu = ::LoadMenuW(AfxGetResourceHandle(), lpszMenuName);
    if (hMenu == nullptr) {
      PostNcDestroy();
      return FALSE;
    }
  }
  m_strTitle = lpszWindowName;
  // rectDefault stands for CW_USEDEFAULT in both position and size.
  const bool bDefault = rect.left == CW_USEDEFAULT;
  const BOOL bCreated =
      CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
               bDefault ? CW_USEDEFAULT : rect.right - rect.left, bDefault ? CW_USEDEFAULT : rect.bottom - rect.top,
               pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, hMenu, pContext);
  if (!bCreated && hMenu != nullptr) ::DestroyMenu(hMenu);
  return bCreated;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  HINSTANCE hInst = AfxGetResourceHandle();
  // The frame's title is the first line of its string.
  CString strFull;
  if (strFull.LoadString(nIDResource)) {
    const int nEnd = strFull.Find(L'\n');
    m_strTitle = nEnd < 0 ? strFull : strFull.Left(nEnd);
  }
  // The frame's icon, when the program has one of that id.
  LPCWSTR lpszClass = nullptr;
  if (HICON hIcon = ::LoadIconW(hInst, MAKEINTRESOURCEW(nIDResource))) {
    lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                    reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), hIcon);
  }
  const CString strTitle = m_strTitle;
  const bool bMenu = ::FindResourceW(hInst, MAKEINTRESOURCEW(nIDResource), RT_MENU) != nullptr;
  if (!Create(lpszClass, strTitle, dwDefaultStyle, rectDefault, pParentWnd,
              bMenu ? MAKEINTRESOURCEW(nIDResource) : nullptr, 0, pContext)) {
    return FALSE;  // the frame has deleted itself
  }
  m_hMenuDefault = ::GetMenu(m_hWnd);
  LoadAccelTable(MAKEINTRESOURCEW(nIDResource));
  if (pContext == nullptr) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(LPCWSTR lpszResourceName) {
  if (m_hAccelTable != nullptr) return FALSE;
  m_hAccelTable = ::LoadAcceleratorsW(AfxGetResourceHandle(), lpszResourceName);
  return m_hAccelTable != nullptr;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTW& cs) {
  if (cs.lpszClass == nullptr) {
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                       reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  }
  return TRUE;
}

void CFrameWnd::PostNcDestroy() { delete this; }

int CFrameWnd::OnCreate(LPCREATESTRUCTW lpcs) {
  return OnCreateHelper(lpcs, static_cast<CCreateContext*>(lpcs->lpCreateParams));
}

int CFrameWnd::OnCreateHelper(LPCREATESTRUCTW lpcs, CCreateContext* pContext) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  if (!OnCreateClient(lpcs, pContext)) return -1;
  // The status bar made after this (in a derived OnCreate) starts with the idle message.
  PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
  // The layout once the children are there.
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCTW, CCreateContext* pContext) {
  if (pContext != nullptr && pContext->m_pNewViewClass != nullptr) {
    if (CreateView(pContext, AFX_IDW_PANE_FIRST) == nullptr) return FALSE;
  }
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  CObject* pObject = pContext->m_pNewViewClass->CreateObject();
  if (pObject == nullptr) return nullptr;
  CWnd* pView = static_cast<CWnd*>(pObject);
  const bool bView = pView->IsKindOf(RUNTIME_CLASS(CView));
  if (bView) static_cast<CView*>(pView)->m_bDeleteWithWindow = TRUE;
  if (!pView->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext)) {
    // A view that never got its window is deleted here; one that did went with it.
    if (pView->GetSafeHwnd() == nullptr && !bView) delete pView;
    return nullptr;
  }
  // The view's sunken edge replaces the frame's.
  if (pView->GetExStyle() & WS_EX_CLIENTEDGE) ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
  return pView;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  CView* pView = GetActiveView();
  if (pView == nullptr) {
    CWnd* pWnd = CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST));
    if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CView))) {
      pView = static_cast<CView*>(pWnd);
      SetActiveView(pView, FALSE);
    }
  }
  if (bMakeVisible) {
    // Every view of the frame gets its first update before it is shown.
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    if (pView != nullptr) pView->OnActivateView(TRUE, pView, pView);
    const int nCmdShow = -1;
    ActivateFrame(nCmdShow);
    if (pView != nullptr) pView->OnActivateFrame(WA_ACTIVE, this);
  }
  if (pDoc != nullptr) pDoc->UpdateFrameCounts();
  OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
  if (nCmdShow == -1) {
    if (!IsWindowVisible()) {
      nCmdShow = SW_SHOWNORMAL;
    } else if (::IsIconic(m_hWnd)) {
      nCmdShow = SW_RESTORE;
    }
  }
  BringWindowToTop();
  if (nCmdShow != -1) {
    ShowWindow(nCmdShow);
    BringWindowToTop();
  }
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  CView* pViewOld = m_pViewActive;
  if (pViewNew == pViewOld) return;
  m_pViewActive = nullptr;
  if (pViewOld != nullptr && bNotify) pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
  m_pViewActive = pViewNew;
  if (pViewNew != nullptr && bNotify) pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument() {
  CView* pView = GetActiveView();
  return pView ? pView->GetDocument() : nullptr;
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if ((GetStyle() & FWS_ADDTOTITLE) == 0) return;
  CDocument* pDocument = GetActiveDocument();
  if (bAddToTitle && pDocument != nullptr) {
    UpdateFrameTitleForDocument(pDocument->GetTitle());
  } else {
    UpdateFrameTitleForDocument(nullptr);
  }
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCWSTR lpszDocName) {
  CString strText;
  CString strDoc;
  if (lpszDocName != nullptr) {
    strDoc = lpszDocName;
    if (m_nWindow > 0) {
      CString strNumber;
      strNumber.Format(L":%d", m_nWindow);
      strDoc += strNumber;
    }
  }
  if (GetStyle() & FWS_PREFIXTITLE) {
    if (lpszDocName != nullptr) strText = strDoc + L" - ";
    strText += m_strTitle;
  } else {
    strText = m_strTitle;
    if (lpszDocName != nullptr) strText += L" - " + strDoc;
  }
  // Only a changed caption is set, so that it does not flicker at idle time.
  CString strOld;
  GetWindowText(strOld);
  if (strOld != strText) SetWindowText(strText);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
  if (hMenuAlt == nullptr) hMenuAlt = m_hMenuDefault;
  if (hMenuAlt != nullptr && ::GetMenu(m_hWnd) != hMenuAlt) ::SetMenu(m_hWnd, hMenuAlt);
}

void CFrameWnd::RecalcLayout(BOOL) {
  m_nIdleFlags &= ~(idleLayout | idleNotify);
  RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active view (and through it its document and template) first, then the frame's own
  // tables, then the application.
  CView* pView = GetActiveView();
  if (pView != nullptr && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp* pApp = AfxGetApp();
  return pApp != nullptr && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable != nullptr) {
    return ::TranslateAcceleratorW(m_hWnd, m_hAccelTable, pMsg) != 0;
  }
  return FALSE;
}

void CFrameWnd::OnDestroy() {
  // A menu that is not the frame's own (a template's shared menu) is given back before the
  // window goes, so that the window destroys only its own.
  if (m_hMenuDefault != nullptr && ::GetMenu(m_hWnd) != m_hMenuDefault) ::SetMenu(m_hWnd, m_hMenuDefault);
  CWnd::OnDestroy();
}

void CFrameWnd::OnClose() {
  CWinApp* pApp = AfxGetApp();
  if (pApp != nullptr && pApp->m_pMainWnd == this) {
    // The main frame: every document is asked, then closed, before the program ends.
    if (!pApp->SaveAllModified()) return;
    pApp->CloseAllDocuments(FALSE);
    if (pApp->m_pMainWnd == nullptr) {
      ::PostQuitMessage(0);
      return;
    }
    DestroyWindow();
    return;
  }
  CDocument* pDocument = GetActiveDocument();
  if (pDocument != nullptr && !pDocument->CanCloseFrame(this)) return;
  // The document's last frame closes the document (which destroys the frame).
  if (pDocument != nullptr && pDocument->m_bAutoDelete) {
    BOOL bOtherFrame = FALSE;
    for (POSITION pos = pDocument->GetFirstViewPosition(); pos != nullptr;) {
      if (pDocument->GetNextView(pos)->GetParentFrame() != this) {
        bOtherFrame = TRUE;
        break;
      }
    }
    if (!bOtherFrame) {
      pDocument->OnCloseDocument();
      return;
    }
    pDocument->PreCloseFrame(this);
  }
  DestroyWindow();
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
  // The focus goes on to the active view.
  if (m_pViewActive != nullptr && m_pViewActive->GetSafeHwnd() != nullptr) {
    m_pViewActive->SetFocus();
  } else {
    CWnd::OnSetFocus(pOldWnd);
  }
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CWnd::OnActivate(nState, pWndOther, bMinimized);
  // The view that was active inside the frame is told again when the frame comes back: a view
  // activated while another window was active (an MDI child opened from a floating bar) learns
  // it only now. An MDI frame's view is its active child's.
  CView* pActiveView = GetActiveView();
  if (pActiveView == nullptr) {
    CFrameWnd* pActiveFrame = GetActiveFrame();
    if (pActiveFrame != nullptr && pActiveFrame != this) pActiveView = pActiveFrame->GetActiveView();
  }
  if (pActiveView == nullptr) return;
  if (nState != WA_INACTIVE && !bMinimized) pActiveView->OnActivateView(TRUE, pActiveView, pActiveView);
  pActiveView->OnActivateFrame(nState, this);
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
  if (bSysMenu || pPopupMenu == nullptr) return;
  CCmdUI::UpdateMenu(pPopupMenu, this, m_bAutoMenuEnable);
}

void CFrameWnd::OnDropFiles(HDROP hDropInfo) {
  ::SetActiveWindow(m_hWnd);
  const UINT nFiles = ::DragQueryFileW(hDropInfo, 0xFFFFFFFF, nullptr, 0);
  CWinApp* pApp = AfxGetApp();
  for (UINT iFile = 0; iFile < nFiles && pApp != nullptr; ++iFile) {
    const UINT nLength = ::DragQueryFileW(hDropInfo, iFile, nullptr, 0);
    CString strPath;
    ::DragQueryFileW(hDropInfo, iFile, strPath.GetBuffer(static_cast<int>(nLength)), nLength + 1);
    strPath.ReleaseBuffer();
    pApp->OpenDocumentFile(strPath);
  }
  ::DragFinish(hDropInfo);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  if (m_nIdleFlags & idleMenu) {
    m_nIdleFlags &= ~idleMenu;
    OnUpdateFrameMenu(nullptr);
  }
  if (m_nIdleFlags & idleTitle) {
    m_nIdleFlags &= ~idleTitle;
    OnUpdateFrameTitle(TRUE);
  }
  if (m_nIdleFlags & idleLayout) RecalcLayout(m_nIdleFlags & idleNotify);
  IdleUpdateFloatingBars(wParam);
  return 0;
}
