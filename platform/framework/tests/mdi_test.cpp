// Documents in an MDI program: the template makes document, child frame and view; the main
// frame shows the active document's menu and title; commands go view -> document -> child
// frame -> main frame -> application; closing asks the documents; each menu is destroyed once.
#include <shlobj.h>

#include "AppFixture.h"
#include "testsupport/DialogDriver.h"
#include "testsupport/MouseInput.h"

namespace apptest {

int CTestDoc::s_nAlive = 0;
BOOL CTestDoc::s_bRefuseNew = FALSE;

IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
  ON_COMMAND(ID_TEST_DOC_CMD, &CTestDoc::OnDocCmd)
  ON_COMMAND(ID_TEST_VIEW_CMD, &CTestDoc::OnViewCmd)
  ON_COMMAND(ID_TEST_DISABLED_CMD, &CTestDoc::OnDisabled)
  ON_UPDATE_COMMAND_UI(ID_TEST_DISABLED_CMD, &CTestDoc::OnUpdateDisabled)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
  ON_COMMAND(ID_TEST_VIEW_CMD, &CTestView::OnViewCmd)
  ON_COMMAND(ID_TEST_ACCEL_CMD, &CTestView::OnAccelCmd)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CTestChild, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CTestChild, CMDIChildWnd)
  ON_COMMAND(ID_TEST_FRAME_CMD, &CTestChild::OnFrameCmd)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CTestMainFrame, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(CTestMainFrame, CMDIFrameWnd)
  ON_COMMAND(ID_TEST_FRAME_CMD, &CTestMainFrame::OnFrameCmd)
  ON_COMMAND(ID_TEST_DOC_CMD, &CTestMainFrame::OnDocCmd)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
  ON_COMMAND(ID_TEST_APP_CMD, &CTestApp::OnAppCmd)
  ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
  ON_COMMAND(ID_FILE_NEW, &CTestApp::OnNothing)
END_MESSAGE_MAP()

}  // namespace apptest

namespace {

using namespace apptest;

// Runs the messages until done() holds or about two seconds passed.
template <typename Done>
bool PumpUntil(Done done) {
  for (int i = 0; i < 100 && !done(); ++i) testsupport::PumpMessages(20);
  return done();
}

// An application with the sheet template and a shown main frame.
class MdiTest : public ::testing::Test {
protected:
  void SetUp() override {
    RemoveSettings();
    Handled().clear();
    CTestDoc::s_bRefuseNew = FALSE;
    CTestDoc::s_nAlive = 0;
    m_pTemplate = new CMultiDocTemplate(IDR_TEST_DOCTYPE, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChild),
                                        RUNTIME_CLASS(CTestView));
    m_app.AddDocTemplate(m_pTemplate);
    m_pFrame = new CTestMainFrame;
    ASSERT_TRUE(m_pFrame->LoadFrame(IDR_TEST_MAINFRAME));
    m_app.m_pMainWnd = m_pFrame;
    m_hFrame = m_pFrame->GetSafeHwnd();
    m_hMainMenu = ::GetMenu(m_hFrame);
    m_pFrame->ShowWindow(SW_SHOW);
    Pump();
  }

  void TearDown() override {
    if (::IsWindow(m_hFrame)) ::SendMessageW(m_hFrame, WM_CLOSE, 0, 0);
    Pump();
    RemoveSettings();
  }

  CString FrameTitle() const {
    wchar_t text[256] = {};
    ::GetWindowTextW(m_hFrame, text, 256);
    return CString(text);
  }

  CTestDoc* NewDoc() { return static_cast<CTestDoc*>(m_pTemplate->OpenDocumentFile(nullptr)); }
  static CTestView* FirstView(CDocument* pDoc) {
    POSITION pos = pDoc->GetFirstViewPosition();
    return static_cast<CTestView*>(pDoc->GetNextView(pos));
  }
  void Command(UINT nID) { ::SendMessageW(m_hFrame, WM_COMMAND, nID, 0); }

  CTestApp m_app;
  CMultiDocTemplate* m_pTemplate = nullptr;
  CTestMainFrame* m_pFrame = nullptr;
  HWND m_hFrame = nullptr;
  HMENU m_hMainMenu = nullptr;
};

TEST_F(MdiTest, NewDocumentHasItsChildFrameViewMenuAndTitle) {
  EXPECT_EQ(CString(L"Main"), FrameTitle());
  CTestDoc* pDoc = NewDoc();
  ASSERT_NE(nullptr, pDoc);
  EXPECT_EQ(m_pTemplate, pDoc->GetDocTemplate());
  EXPECT_EQ(CString(L"Sheet1"), pDoc->GetTitle());
  CTestView* pView = FirstView(pDoc);
  ASSERT_NE(nullptr, pView);
  EXPECT_EQ(pDoc, pView->GetDocument());
  EXPECT_EQ(1, pView->m_nInitialUpdates);
  // The first update came with the initial one; UpdateAllViews reaches every view but the sender.
  EXPECT_EQ(std::vector<LPARAM>{0}, pView->m_hints);
  pDoc->UpdateAllViews(nullptr, 7);
  pDoc->UpdateAllViews(pView, 8);
  EXPECT_EQ((std::vector<LPARAM>{0, 7}), pView->m_hints);
  CMDIChildWnd* pChild = m_pFrame->MDIGetActive();
  ASSERT_NE(nullptr, pChild);
  EXPECT_TRUE(pChild->IsKindOf(RUNTIME_CLASS(CTestChild)));
  EXPECT_EQ(static_cast<CFrameWnd*>(pChild), pView->GetParentFrame());
  EXPECT_TRUE(pChild->IsWindowVisible());
  // The template's menu in the main frame, the document's name in both captions.
  EXPECT_EQ(m_pTemplate->m_hMenuShared, ::GetMenu(m_hFrame));
  EXPECT_EQ(CString(L"Main - Sheet1"), FrameTitle());
  CString strChildTitle;
  pChild->GetWindowText(strChildTitle);
  EXPECT_EQ(CString(L"Sheet1"), strChildTitle);

  // A second document becomes active; activating the first again shows its title.
  CTestDoc* pDoc2 = NewDoc();
  ASSERT_NE(nullptr, pDoc2);
  EXPECT_EQ(CString(L"Main - Sheet2"), FrameTitle());
  m_pFrame->MDIActivate(pChild);
  EXPECT_EQ(pChild, m_pFrame->MDIGetActive());
  EXPECT_EQ(CString(L"Main - Sheet1"), FrameTitle());
  EXPECT_EQ(pDoc, m_pFrame->GetActiveDocument());
  EXPECT_EQ(2, CTestDoc::s_nAlive);
  EXPECT_EQ(2, m_app.GetOpenDocumentCount());

  // The last child gone, the frame's own menu and title come back.
  pDoc->OnCloseDocument();
  pDoc2->OnCloseDocument();
  EXPECT_EQ(0, CTestDoc::s_nAlive);
  EXPECT_EQ(nullptr, m_pFrame->MDIGetActive());
  EXPECT_EQ(m_hMainMenu, ::GetMenu(m_hFrame));
  EXPECT_EQ(CString(L"Main"), FrameTitle());
}

TEST_F(MdiTest, CommandsGoViewDocumentChildFrameMainFrameApplication) {
  ASSERT_NE(nullptr, NewDoc());
  struct Case {
    UINT nID;
    const wchar_t* handler;
  };
  // The view and the document both handle the view command: the view is asked first.
  const Case cases[] = {{ID_TEST_VIEW_CMD, L"view"},
                        {ID_TEST_DOC_CMD, L"doc"},
                        {ID_TEST_FRAME_CMD, L"child"},
                        {ID_TEST_APP_CMD, L"app"}};
  for (const Case& c : cases) {
    Handled().clear();
    Command(c.nID);
    ASSERT_EQ(1u, Handled().size()) << c.nID;
    EXPECT_EQ(CString(c.handler), Handled()[0]);
  }
  // A command its update handler disables does not run.
  Handled().clear();
  Command(ID_TEST_DISABLED_CMD);
  EXPECT_TRUE(Handled().empty());
  // Without a document the main frame and the application take them.
  POSITION pos = m_pTemplate->GetFirstDocPosition();
  m_pTemplate->GetNextDoc(pos)->OnCloseDocument();
  Handled().clear();
  Command(ID_TEST_FRAME_CMD);
  Command(ID_TEST_DOC_CMD);
  Command(ID_TEST_APP_CMD);
  Command(ID_TEST_VIEW_CMD);
  ASSERT_EQ(3u, Handled().size());
  EXPECT_EQ(CString(L"main"), Handled()[0]);
  EXPECT_EQ(CString(L"main doc"), Handled()[1]);
  EXPECT_EQ(CString(L"app"), Handled()[2]);
}

TEST_F(MdiTest, TemplateAcceleratorsWorkWhileItsDocumentIsActive) {
  CTestDoc* pDoc = NewDoc();
  ASSERT_NE(nullptr, pDoc);
  HWND hView = FirstView(pDoc)->GetSafeHwnd();
  ::PostMessageW(hView, WM_KEYDOWN, VK_F5, 0);
  Pump();
  ASSERT_EQ(1u, Handled().size());
  EXPECT_EQ(CString(L"accel"), Handled()[0]);
}

TEST_F(MdiTest, RefusedNewDocumentLeavesNoFrameBehind) {
  CTestDoc::s_bRefuseNew = TRUE;
  EXPECT_EQ(nullptr, NewDoc());
  Pump();
  EXPECT_EQ(0, CTestDoc::s_nAlive);
  EXPECT_EQ(nullptr, m_pFrame->MDIGetActive());
  EXPECT_EQ(nullptr, ::GetWindow(m_pFrame->m_hWndMDIClient, GW_CHILD));
  EXPECT_EQ(m_hMainMenu, ::GetMenu(m_hFrame));
}

TEST_F(MdiTest, ClosingAsksModifiedDocumentsAndCancelKeepsThem) {
  CTestDoc* pDoc = NewDoc();
  ASSERT_NE(nullptr, pDoc);
  pDoc->SetModifiedFlag();
  HWND hChild = m_pFrame->MDIGetActive()->GetSafeHwnd();
  {
    CPersonRecorder person;
    person.QueueAnswer(IDCANCEL);  // the child's close
    person.QueueAnswer(IDCANCEL);  // the program's close
    ::SendMessageW(hChild, WM_CLOSE, 0, 0);
    ::SendMessageW(m_hFrame, WM_CLOSE, 0, 0);
    ASSERT_EQ(2u, person.GetPrompts().size());
    EXPECT_EQ(CString(L"Save changes to Sheet1?"), person.GetPrompts()[0].strText);
    EXPECT_EQ(static_cast<UINT>(MB_YESNOCANCEL), person.GetPrompts()[0].nType & MB_TYPEMASK);
  }
  EXPECT_TRUE(::IsWindow(hChild));
  EXPECT_TRUE(::IsWindow(m_hFrame));
  EXPECT_EQ(1, CTestDoc::s_nAlive);
  {
    CPersonRecorder person;
    person.QueueAnswer(IDNO);
    ::SendMessageW(m_hFrame, WM_CLOSE, 0, 0);
    EXPECT_EQ(1u, person.GetPrompts().size());
  }
  EXPECT_FALSE(::IsWindow(m_hFrame));
  EXPECT_EQ(0, CTestDoc::s_nAlive);
  EXPECT_EQ(nullptr, m_app.m_pMainWnd);
}

TEST_F(MdiTest, EachMenuIsDestroyedOnceWhateverIsShownAtTheEnd) {
  ASSERT_NE(nullptr, NewDoc());
  HMENU hShared = m_pTemplate->m_hMenuShared;
  ASSERT_EQ(hShared, ::GetMenu(m_hFrame));
  // The frame goes while the template's menu is shown: it destroys its own, not the template's.
  ::DestroyWindow(m_hFrame);
  Pump();
  EXPECT_FALSE(::IsMenu(m_hMainMenu));
  EXPECT_TRUE(::IsMenu(hShared));
  EXPECT_EQ(0, CTestDoc::s_nAlive);
}

TEST_F(MdiTest, MaximisedChildrenKeepTheMenusApartAndExitClosesTheProgram) {
  CTestDoc* pDoc = NewDoc();
  ASSERT_NE(nullptr, pDoc);
  CMDIChildWnd* pFirst = m_pFrame->MDIGetActive();
  pFirst->MDIMaximize();
  BOOL bMaximized = FALSE;
  EXPECT_EQ(pFirst, m_pFrame->MDIGetActive(&bMaximized));
  EXPECT_TRUE(bMaximized);
  // A new document opens maximised too, with the template's menu.
  CTestDoc* pDoc2 = NewDoc();
  ASSERT_NE(nullptr, pDoc2);
  CMDIChildWnd* pSecond = m_pFrame->MDIGetActive(&bMaximized);
  EXPECT_NE(pFirst, pSecond);
  EXPECT_TRUE(bMaximized);
  EXPECT_EQ(m_pTemplate->m_hMenuShared, ::GetMenu(m_hFrame));
  // Commands still reach the active document's view.
  Handled().clear();
  Command(ID_TEST_VIEW_CMD);
  ASSERT_EQ(1u, Handled().size());
  EXPECT_EQ(CString(L"view"), Handled()[0]);
  pDoc2->OnCloseDocument();
  pDoc->OnCloseDocument();
  EXPECT_EQ(m_hMainMenu, ::GetMenu(m_hFrame));
  // The template's menu was shown with a maximised child's items: it is whole again.
  EXPECT_EQ(1, ::GetMenuItemCount(m_pTemplate->m_hMenuShared));
  // The framework's Exit closes the main frame.
  ASSERT_NE(nullptr, NewDoc());
  Command(ID_APP_EXIT);
  EXPECT_FALSE(::IsWindow(m_hFrame));
  EXPECT_EQ(0, CTestDoc::s_nAlive);
}

TEST_F(MdiTest, OpeningAPathTwiceGivesOneDocumentAndARecentFile) {
  m_app.SetRegistryKey(kRegistryKey);
  m_app.LoadStdProfileSettings(4);
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const CString strPath = CString(temp) + L"framework_mdi.tsh";
  ::CloseHandle(::CreateFileW(strPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  CDocument* pFirst = m_app.OpenDocumentFile(strPath);
  ASSERT_NE(nullptr, pFirst);
  EXPECT_EQ(CString(L"framework_mdi.tsh"), pFirst->GetTitle());
  EXPECT_EQ(pFirst, m_app.OpenDocumentFile(strPath));
  EXPECT_EQ(1, CTestDoc::s_nAlive);
  EXPECT_EQ(pFirst->GetPathName(), (*m_app.m_pRecentFileList)[0]);
  // A file that cannot be read: the standard message, no document.
  {
    CPersonRecorder person;
    EXPECT_EQ(nullptr, m_app.OpenDocumentFile(CString(temp) + L"no_such_sheet.tsh"));
    ASSERT_EQ(1u, person.GetPrompts().size());
    EXPECT_NE(-1, person.GetPrompts()[0].strText.Find(L"no_such_sheet.tsh"));
  }
  EXPECT_EQ(1, CTestDoc::s_nAlive);
  ::DeleteFileW(strPath);
}

TEST_F(MdiTest, DroppedFilesAndTheCommandLineGoToOpenDocumentFile) {
  m_pFrame->DragAcceptFiles(TRUE);
  // A drop of two files, as the shell hands it over.
  const wchar_t files[] = L"C:\\a.tsh\0C:\\b.tsh\0";
  HGLOBAL hDrop = ::GlobalAlloc(GHND, sizeof(DROPFILES) + sizeof(files));
  DROPFILES* pDrop = static_cast<DROPFILES*>(::GlobalLock(hDrop));
  pDrop->pFiles = sizeof(DROPFILES);
  pDrop->fWide = TRUE;
  memcpy(reinterpret_cast<BYTE*>(pDrop) + sizeof(DROPFILES), files, sizeof(files));
  ::GlobalUnlock(hDrop);
  {
    CPersonRecorder person;  // neither file exists: each open reports its failure
    ::SendMessageW(m_hFrame, WM_DROPFILES, reinterpret_cast<WPARAM>(hDrop), 0);
    EXPECT_EQ(2u, person.GetPrompts().size());
  }
  ASSERT_EQ(2u, m_app.m_opened.size());
  EXPECT_EQ(CString(L"C:\\a.tsh"), m_app.m_opened[0]);
  EXPECT_EQ(CString(L"C:\\b.tsh"), m_app.m_opened[1]);

  // No argument: the standard New makes a document, unless the program has its own New.
  CCommandLineInfo none;
  EXPECT_TRUE(m_app.ProcessShellCommand(none));
  EXPECT_EQ(1, CTestDoc::s_nAlive);
  m_app.m_bOwnNew = TRUE;
  EXPECT_TRUE(m_app.ProcessShellCommand(none));
  EXPECT_EQ(1, CTestDoc::s_nAlive);
  CCommandLineInfo open;
  open.ParseParam(L"C:\\c.tsh", FALSE, TRUE);
  {
    CPersonRecorder person;
    EXPECT_FALSE(m_app.ProcessShellCommand(open));
  }
  EXPECT_EQ(CString(L"C:\\c.tsh"), m_app.m_opened.back());
}

TEST_F(MdiTest, ShellFileTypesAreRegisteredFromTheTemplateStrings) {
  m_app.EnableShellOpen();
  m_app.RegisterShellFileTypes(TRUE);
  wchar_t value[512] = {};
  DWORD cb = sizeof(value);
  ASSERT_EQ(ERROR_SUCCESS, ::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Classes\\Framework.TestSheet", nullptr,
                                          RRF_RT_REG_SZ, nullptr, value, &cb));
  EXPECT_EQ(CString(L"Framework Test Sheet"), CString(value));
  cb = sizeof(value);
  ASSERT_EQ(ERROR_SUCCESS, ::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Classes\\Framework.TestSheet\\shell\\open\\command",
                                          nullptr, RRF_RT_REG_SZ, nullptr, value, &cb));
  EXPECT_NE(-1, CString(value).Find(L"\"%1\""));
  cb = sizeof(value);
  ASSERT_EQ(ERROR_SUCCESS, ::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Classes\\.tsh", nullptr, RRF_RT_REG_SZ,
                                          nullptr, value, &cb));
  EXPECT_EQ(CString(L"Framework.TestSheet"), CString(value));
}

TEST_F(MdiTest, OpenCommandAsksForAFileThroughThePersonSeam) {
  CPersonRecorder person;
  person.QueueFileName(L"");  // cancelled
  Command(ID_FILE_OPEN);
  ASSERT_EQ(1u, person.GetFileQuestions().size());
  const CPersonRecorder::FileQuestion& q = person.GetFileQuestions()[0];
  EXPECT_TRUE(q.bOpenFileDialog);
  EXPECT_EQ(CString(L"Open"), q.strTitle);
  EXPECT_EQ(CString(L"Sheet Files (*.tsh)|*.tsh|All Files (*.*)|*.*|"), q.strFilter);
  EXPECT_TRUE(m_app.m_opened.empty());
}

// The main frame opens a child while another of the program's windows is active (a double click
// in a floating bar): the child's view is told it is active once the main frame is active again,
// and hears of each activation of the frame.
TEST_F(MdiTest, AChildActivatedBehindAnotherWindowIsToldWhenTheMainFrameComesBack) {
  ASSERT_NE(nullptr, NewDoc());
  CFrameWnd* pOther = new CFrameWnd;
  ASSERT_TRUE(pOther->Create(nullptr, L"Floating", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(500, 300, 700, 400), m_pFrame));
  const HWND hOther = pOther->GetSafeHwnd();
  ::SetActiveWindow(hOther);
  Pump();
  ASSERT_EQ(hOther, ::GetActiveWindow());

  CTestDoc* pDoc = NewDoc();
  ASSERT_NE(nullptr, pDoc);
  CTestView* pView = FirstView(pDoc);
  Pump();
  ASSERT_EQ(hOther, ::GetActiveWindow());
  EXPECT_EQ(pView->GetParentFrame(), m_pFrame->MDIGetActive());
  pView->m_activations.clear();
  pView->m_frameStates.clear();

  ::SetActiveWindow(m_hFrame);
  Pump();
  ASSERT_EQ(1u, pView->m_activations.size());
  const CTestView::Activation& told = pView->m_activations[0];
  EXPECT_TRUE(told.bActivate);
  EXPECT_EQ(pView, told.pActivateView);
  EXPECT_EQ(pView, told.pDeactiveView);
  EXPECT_TRUE(told.bShownActive);
  EXPECT_EQ(std::vector<UINT>{WA_ACTIVE}, pView->m_frameStates);
  // The view of the active child takes the focus with the frame.
  EXPECT_EQ(pView->GetSafeHwnd(), ::GetFocus());

  // Losing the activation is told through OnActivateFrame alone.
  ::SetActiveWindow(hOther);
  Pump();
  EXPECT_EQ(1u, pView->m_activations.size());
  EXPECT_EQ((std::vector<UINT>{WA_ACTIVE, WA_INACTIVE}), pView->m_frameStates);
  ::DestroyWindow(hOther);
  Pump();
}

// A click in a view makes it the active view: of an inactive child (which becomes the active
// child), of a second view in the active child, and while another window is active.
TEST_F(MdiTest, AClickedViewBecomesTheActiveViewOfTheActiveChild) {
  CTestDoc* pLeftDoc = NewDoc();
  CTestDoc* pRightDoc = NewDoc();
  ASSERT_TRUE(pLeftDoc != nullptr && pRightDoc != nullptr);
  CTestView* pLeft = FirstView(pLeftDoc);
  CTestView* pRight = FirstView(pRightDoc);
  CFrameWnd* pLeftChild = pLeft->GetParentFrame();
  CFrameWnd* pRightChild = pRight->GetParentFrame();
  m_pFrame->MoveWindow(0, 0, 760, 420);
  pLeftChild->MoveWindow(0, 0, 360, 300);
  pRightChild->MoveWindow(370, 0, 360, 300);
  // A second view beside the first in the left child, as a split frame has.
  CRect rcPane;
  pLeft->GetWindowRect(&rcPane);
  pLeftChild->ScreenToClient(&rcPane);
  const int nHalf = rcPane.Width() / 2;
  pLeft->MoveWindow(rcPane.left, rcPane.top, nHalf, rcPane.Height());
  CTestView second;
  ASSERT_TRUE(second.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                            CRect(rcPane.left + nHalf, rcPane.top, rcPane.right, rcPane.bottom), pLeftChild,
                            AFX_IDW_PANE_FIRST + 1));
  CFrameWnd* pOther = new CFrameWnd;
  ASSERT_TRUE(pOther->Create(nullptr, L"Floating", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(500, 450, 700, 550), m_pFrame));
  const HWND hOther = pOther->GetSafeHwnd();
  ::SetForegroundWindow(m_hFrame);
  Pump();
  ASSERT_EQ(pRightChild, m_pFrame->MDIGetActive());

  struct Step {
    const char* what;
    CTestView* pView;
    CFrameWnd* pChild;
    CTestView* pLeaving;  // the view of the same frame told it is no longer active, or null
    bool bOtherActiveFirst;
  } const steps[] = {
      {"view of the inactive child", pLeft, pLeftChild, nullptr, false},
      {"second view of the active child", &second, pLeftChild, pLeft, false},
      {"view of the other child while another window is active", pRight, pRightChild, nullptr, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.bOtherActiveFirst) {
      ::SetActiveWindow(hOther);
      Pump();
      ASSERT_EQ(hOther, ::GetActiveWindow());
    }
    step.pView->m_activations.clear();
    if (step.pLeaving != nullptr) step.pLeaving->m_activations.clear();
    CRect rcView;
    step.pView->GetWindowRect(&rcView);
    ASSERT_EQ(step.pView->GetSafeHwnd(), ::WindowFromPoint(rcView.CenterPoint()));
    testsupport::LeftClickAt(rcView.CenterPoint());
    EXPECT_TRUE(PumpUntil([&] {
      return m_pFrame->MDIGetActive() == step.pChild && step.pChild->GetActiveView() == step.pView &&
             !step.pView->m_activations.empty();
    }));
    EXPECT_EQ(step.pChild, m_pFrame->MDIGetActive());
    EXPECT_EQ(step.pView, step.pChild->GetActiveView());
    EXPECT_EQ(m_hFrame, ::GetActiveWindow());
    ASSERT_FALSE(step.pView->m_activations.empty());
    const CTestView::Activation& told = step.pView->m_activations.back();
    EXPECT_TRUE(told.bActivate);
    EXPECT_EQ(step.pView, told.pActivateView);
    EXPECT_TRUE(told.bShownActive);
    if (step.pLeaving != nullptr) {
      ASSERT_EQ(1u, step.pLeaving->m_activations.size());
      EXPECT_FALSE(step.pLeaving->m_activations[0].bActivate);
      EXPECT_EQ(step.pView, step.pLeaving->m_activations[0].pActivateView);
    }
  }
  ::DestroyWindow(hOther);
  second.DestroyWindow();
  Pump();
}

}  // namespace
