// The main frame on real windows: its bars and library toolbars in place, the library menus,
// tooltips of library commands, Grainlyze's commands, the floating bars after a move or
// resize, the activation order and the obstacles, the close that a document refuses, the menus
// destroyed once each, and the tooltips of the floating bars' controls.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/mainframe/MainFrame.h"
#include "app/mainframe/tests/MenuTitles.h"
#include "app/resources/MainFrameResource.h"
#include "platform/standins/grainlyze/GrainlyzeApi.h"
#include "startup/SaveSettings.h"
#include "testsupport/ToolTips.h"

#include <commctrl.h>

namespace mainframetest {

class CFrameTestApp : public CWinApp {
public:
  CFrameTestApp() : CWinApp(L"MainFrameTest") {}
};

// A document whose closing the tests can refuse. The flag is static because the templates create
// the documents themselves from the runtime class, so a test sets it for all of them at once,
// before or after they exist.
class CFrameTestDoc : public CDocument {
  DECLARE_DYNCREATE(CFrameTestDoc)
public:
  static BOOL s_bRefuseClose;  // the user answers No to the close question
  void OnCloseDocument() override {
    // Returning without calling the base class leaves the document, its views and its child frame
    // as they were, which is how a refused close looks to the main frame.
    if (s_bRefuseClose) return;
    CDocument::OnCloseDocument();
  }
};
BOOL CFrameTestDoc::s_bRefuseClose = FALSE;
IMPLEMENT_DYNCREATE(CFrameTestDoc, CDocument)

class CFrameTestView : public CView {
  DECLARE_DYNCREATE(CFrameTestView)
public:
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CFrameTestView, CView)

class CFrameTestChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(CFrameTestChild)
};
IMPLEMENT_DYNCREATE(CFrameTestChild, CMDIChildWnd)

void PumpMessages() {
  // Handles the messages that are already queued and returns when none is left, so the tests see
  // the windows settled without waiting.
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // A quit message, such as the one posted when the main window closes, is taken out and
    // dropped. Left in the queue, it could end a message loop of a later test.
    if (msg.message == WM_QUIT) continue;
    // The framework gets each message first, as in the program's own loop, and what it handles
    // there must not be dispatched again.
    if (!AfxPreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

CRect WindowRectOf(CWnd* pWnd) {
  CRect rect;
  pWnd->GetWindowRect(&rect);
  return rect;
}

// Gives each test its own application object, the two document templates and a loaded, visible
// main frame. SetUp goes in the order the program needs: templates, frame, SetDocumentTemplates,
// LoadFrame. TearDown closes the frame through WM_CLOSE, the way a user would, so the frame's own
// closing code also runs at the end of every test that left it open.
class MainFrameTest : public ::testing::Test {
protected:
  void SetUp() override {
    CFrameTestDoc::s_bRefuseClose = FALSE;
    m_pVideo = new CMultiDocTemplate(IDR_VIDEOTYPE, RUNTIME_CLASS(CFrameTestDoc), RUNTIME_CLASS(CFrameTestChild),
                                     RUNTIME_CLASS(CFrameTestView));
    m_pImage = new CMultiDocTemplate(IDR_IMAGETYPE, RUNTIME_CLASS(CFrameTestDoc), RUNTIME_CLASS(CFrameTestChild),
                                     RUNTIME_CLASS(CFrameTestView));
    m_app.AddDocTemplate(m_pVideo);
    m_app.AddDocTemplate(m_pImage);
    // No test deletes the frame: a framework frame window deletes itself once its window is
    // destroyed. After a successful close this pointer must not be used again.
    m_pFrame = new CMainFrame;
    // ImageMenu and VideoMenu give NULL while a template is missing, so the templates are handed
    // over before LoadFrame creates the window.
    m_pFrame->SetDocumentTemplates(m_pVideo, m_pImage);
    ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME));
    m_app.m_pMainWnd = m_pFrame;
    // The handle is kept apart from the object because IsWindow can still be asked about it after
    // the frame has deleted itself.
    m_hFrame = m_pFrame->GetSafeHwnd();
    m_pFrame->MoveWindow(40, 30, 1000, 700);
    m_pFrame->ShowWindow(SW_SHOW);
    PumpMessages();
  }

  void TearDown() override {
    // A test that stopped early may have left the refusal on, and the documents would then keep
    // the frame open here.
    CFrameTestDoc::s_bRefuseClose = FALSE;
    // The check covers the test that has already closed the frame itself.
    if (::IsWindow(m_hFrame)) ::SendMessageW(m_hFrame, WM_CLOSE, 0, 0);
    PumpMessages();
  }

  // Opening without a path makes a new, empty document with its child frame. The queue is emptied
  // before returning so that the activation has settled; the result can be null, which callers
  // that go on to use it have to check.
  CFrameTestDoc* NewDoc(CMultiDocTemplate* pTemplate) {
    auto* pDoc = static_cast<CFrameTestDoc*>(pTemplate->OpenDocumentFile(nullptr));
    PumpMessages();
    return pDoc;
  }
  // Goes from the document to its first view and from there to the frame around it, so the
  // document must have at least one view.
  static CFrameWnd* FrameOf(CDocument* pDoc) {
    POSITION pos = pDoc->GetFirstViewPosition();
    return pDoc->GetNextView(pos)->GetParentFrame();
  }
  // Looks the toolbar up by Grainlyze's first command, not by position, so the tests do not depend
  // on the order of the array. Gives null when no toolbar carries the command.
  CToolBar* AnalysisToolBar() const {
    for (INT_PTR i = 0; i < m_pFrame->m_arrToolBars.GetSize(); ++i) {
      if (m_pFrame->m_arrToolBars[i]->CommandToIndex(QV_ImageAnalysis_GetBeginCommandID()) >= 0) {
        return m_pFrame->m_arrToolBars[i];
      }
    }
    return nullptr;
  }

  CFrameTestApp m_app;
  CMultiDocTemplate* m_pVideo = nullptr;
  CMultiDocTemplate* m_pImage = nullptr;
  CMainFrame* m_pFrame = nullptr;
  HWND m_hFrame = nullptr;
};

TEST_F(MainFrameTest, LibraryToolbarsAndMenusJoinTheProgramsOwn) {
  ASSERT_EQ(m_pFrame->m_arrToolBars.GetSize(), 2);
  CToolBar* pAnalysis = AnalysisToolBar();
  ASSERT_NE(pAnalysis, nullptr);
  // nPlacement 3 at the top: on the main toolbar's row, right of it.
  const CRect main = WindowRectOf(&m_pFrame->m_wndToolBar);
  const CRect analysis = WindowRectOf(pAnalysis);
  EXPECT_EQ(analysis.top, main.top);
  EXPECT_GE(analysis.left, main.right);
  const CString tools = QV_ToolDll_GetToolsMenu()->GetAt(0)->strTitle;
  const CString grainlyze = QV_ImageAnalysis_GetMenu()->GetAt(0)->strTitle;
  // The lists are compared in order. Measurix's popup belongs in the two document menus alone,
  // before Grainlyze's, while Grainlyze's stands in all three.
  EXPECT_EQ(MenuTitles(::GetMenu(m_hFrame)), (std::vector<CString>{L"Files", grainlyze}));
  EXPECT_EQ(MenuTitles(m_pImage->m_hMenuShared), (std::vector<CString>{L"Files", tools, grainlyze}));
  EXPECT_EQ(MenuTitles(m_pVideo->m_hMenuShared), (std::vector<CString>{L"Files", tools, grainlyze}));
  // The Files popups show their pictures.
  MENUITEMINFOW info{sizeof(info), MIIM_CHECKMARKS};
  // A lookup by command also searches the popups, so the menu bar's handle is enough to reach an
  // item inside Files.
  ASSERT_TRUE(::GetMenuItemInfoW(::GetMenu(m_hFrame), ID_OPEN_VIDEO, FALSE, &info));
  EXPECT_NE(info.hbmpUnchecked, nullptr);
}

TEST_F(MainFrameTest, ALibraryToolTipComesFromItsStringsAndFillsPaneZero) {
  struct Case {
    UINT nID;
    const wchar_t* module;
  } cases[] = {{41000, L"Measurix_EN.dll"}, {QV_ImageAnalysis_GetBeginCommandID(), L"Grainlyze_EN.dll"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nID);
    CString prompt;
    prompt.LoadString(::GetModuleHandleW(c.module), c.nID);
    // The tooltip is the part after the line break: "Combine two pictures\nImage Combination"
    // gives "Image Combination".
    const CString tip = prompt.Mid(prompt.Find(L'\n') + 1);
    // The request is filled in and sent by hand, as a tooltip control would send it, so the test
    // needs neither a mouse nor a hover delay.
    NMTTDISPINFOW request{};
    request.hdr.hwndFrom = m_hFrame;
    request.hdr.idFrom = c.nID;
    request.hdr.code = TTN_NEEDTEXTW;
    ::SendMessageW(m_hFrame, WM_NOTIFY, c.nID, reinterpret_cast<LPARAM>(&request));
    // The same request also has to put the tip into the status bar, not just answer the tooltip.
    EXPECT_EQ(m_pFrame->m_wndStatusBar.GetPaneText(0), tip);
    // A handler may answer through the pointer or through the structure's own buffer, so both are
    // read. The pointer may also hold a small resource number, which must not be read as text.
    const CString shown = request.lpszText != nullptr && !IS_INTRESOURCE(request.lpszText)
                              ? CString(request.lpszText) : CString(request.szText);
    EXPECT_EQ(shown, tip);
  }
}

TEST_F(MainFrameTest, AGrainlyzeCommandGetsTheSaveFolderFirst) {
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  // The process id in the name keeps test runs that go on at the same time from writing to one
  // log.
  const std::wstring log = std::wstring(temp) + L"mainframe_grainlyze_" + std::to_wstring(::GetCurrentProcessId()) + L".log";
  ::DeleteFileW(log.c_str());
  ::SetEnvironmentVariableW(L"GRAINLYZE_LOG", log.c_str());
  g_strSaveDirectory = L"C:\\Captures\\Grains\\";
  {
    CPersonRecorder person;
    // SendMessage returns only when the command has run to its end, so the Cancel answer has to be
    // queued beforehand.
    person.QueueDialogResult(IDCANCEL);
    ::SendMessageW(m_hFrame, WM_COMMAND, QV_ImageAnalysis_GetBeginCommandID(), 0);
  }
  ::SetEnvironmentVariableW(L"GRAINLYZE_LOG", nullptr);
  std::ifstream file(log.c_str());
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    // A carriage return left at the end of a line would make the comparison below fail.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Searching backwards from position 0 can match only at the start, so this keeps the lines
    // that begin with either word and drops the rest of the log.
    if (line.rfind("SetDir", 0) == 0 || line.rfind("OnCommand ", 0) == 0) lines.push_back(line);
  }
  // The order is part of the check: the folder has to reach the library before the command,
  // exactly once each.
  EXPECT_EQ(lines, (std::vector<std::string>{"SetDir C:\\Captures\\Grains\\", "OnCommand 43000"}));
  ::DeleteFileW(log.c_str());
}

TEST_F(MainFrameTest, FloatingBarsComeBackBesideTheSideBarAfterAMoveOrResize) {
  // Both rectangles change position and size: the frame goes from 1000 by 700 to 900 by 640 and
  // then to 1190 by 810.
  for (CRect rect : {CRect(120, 60, 1020, 700), CRect(10, 10, 1200, 820)}) {
    m_pFrame->MoveWindow(&rect);
    PumpMessages();
    const CRect side = WindowRectOf(&m_pFrame->m_wndSideBar);
    const CRect status = WindowRectOf(&m_pFrame->m_wndStatusBar);
    CRect result, append;
    m_pFrame->m_wndBarResult.GetClientRect(&result);
    m_pFrame->m_wndBarAppend.GetClientRect(&append);
    // A floating bar sits in a dock bar inside a small frame window of its own; that outer window,
    // two parents up, is the one being placed.
    const CRect resultFloat = WindowRectOf(m_pFrame->m_wndBarResult.GetParent()->GetParent());
    const CRect imageFloat = WindowRectOf(m_pFrame->m_wndBarImage.GetParent()->GetParent());
    const CRect appendFloat = WindowRectOf(m_pFrame->m_wndBarAppend.GetParent()->GetParent());
    // The offsets are those of a size or move: 7 pixels left of the side bar and 1 below its top.
    // The width is the bar's client width, not that of the floating window around it.
    EXPECT_EQ(resultFloat.TopLeft(), CPoint(side.left - result.Width() - 7, side.top + 1));
    EXPECT_EQ(imageFloat.top, side.top + 1);
    EXPECT_EQ(appendFloat.TopLeft(), CPoint(status.left + 3, status.top - append.Height() - 25));
  }
}

TEST_F(MainFrameTest, ActivationOrderDecidesWhichChildrenCoverAnother) {
  CFrameTestDoc* pA = NewDoc(m_pVideo);
  CFrameTestDoc* pB = NewDoc(m_pImage);
  ASSERT_TRUE(pA && pB);
  CFrameWnd* pFrameA = FrameOf(pA);
  CFrameWnd* pFrameB = FrameOf(pB);
  // Activating A, B and A again must leave B, A, so A moves to the end and is not listed twice.
  for (CFrameWnd* pChild : {pFrameA, pFrameB, pFrameA}) {
    m_pFrame->MDIActivate(pChild);
    m_pFrame->RefreshActiveChild();
  }
  ASSERT_EQ(m_pFrame->m_arrChildFrames.GetSize(), 2);
  EXPECT_EQ(m_pFrame->m_arrChildFrames[0], pFrameB);
  EXPECT_EQ(m_pFrame->m_arrChildFrames[1], pFrameA);
  m_pFrame->CollectOverlayObstacles(pFrameB);
  // Four strips of the frame and three further rectangles are there for either child; the eighth,
  // at index 7, is child A, which was activated after B. For A itself nothing lies above, so seven
  // remain.
  ASSERT_EQ(m_pFrame->m_arrObstacles.GetSize(), 4 + 3 + 1);
  EXPECT_EQ(m_pFrame->m_arrObstacles[7], WindowRectOf(pFrameA));
  m_pFrame->CollectOverlayObstacles(pFrameA);
  EXPECT_EQ(m_pFrame->m_arrObstacles.GetSize(), 4 + 3);
  // A closed child leaves the order when the obstacles are next collected.
  pA->OnCloseDocument();
  PumpMessages();
  m_pFrame->CollectOverlayObstacles(pFrameB);
  EXPECT_EQ(m_pFrame->m_arrChildFrames.GetSize(), 1);
  EXPECT_EQ(m_pFrame->m_arrObstacles.GetSize(), 4 + 3);
}

TEST_F(MainFrameTest, ADocumentThatRefusesToCloseKeepsTheProgramOpen) {
  NewDoc(m_pVideo);
  NewDoc(m_pImage);
  // The close is tried twice. While the documents refuse, the window and the video template's
  // document must both survive; once they agree, the same message must take the frame away.
  CFrameTestDoc::s_bRefuseClose = TRUE;
  ::SendMessageW(m_hFrame, WM_CLOSE, 0, 0);
  PumpMessages();
  EXPECT_TRUE(::IsWindow(m_hFrame));
  EXPECT_NE(m_pVideo->GetFirstDocPosition(), nullptr);
  CFrameTestDoc::s_bRefuseClose = FALSE;
  HMENU imageMenu = m_pImage->m_hMenuShared;
  HMENU videoMenu = m_pVideo->m_hMenuShared;
  ::SendMessageW(m_hFrame, WM_CLOSE, 0, 0);
  PumpMessages();
  EXPECT_FALSE(::IsWindow(m_hFrame));
  // The templates' menus outlive the frame, with only their own popup left in them.
  ASSERT_TRUE(::IsMenu(imageMenu));
  ASSERT_TRUE(::IsMenu(videoMenu));
  // Destroying a menu destroys the popups still in it, and Grainlyze's popup is shared by three
  // menus. It has to be taken out of the templates' menus before their owners destroy them.
  EXPECT_EQ(MenuTitles(imageMenu), (std::vector<CString>{L"Files"}));
  EXPECT_EQ(MenuTitles(videoMenu), (std::vector<CString>{L"Files"}));
}

TEST_F(MainFrameTest, TheFloatingBarsControlsCarryTooltips) {
  const struct {
    CDialogBar* pBar;
    std::vector<int> controls;
  } cases[] = {
      {&m_pFrame->m_wndBarResult,
       {IDC_RESULT_BAR_UNIT, IDC_RESULT_BAR_MAGNIFICATION, IDC_RESULT_BAR_OBJECTS, IDC_RESULT_BAR_SELECT_ALL,
        IDC_RESULT_BAR_VALUES, IDC_RESULT_BAR_DELETE, IDC_RESULT_BAR_DELETE_ALL}},
      {&m_pFrame->m_wndBarImage, {IDC_IMAGE_BAR_FOLDER, IDC_BUTTON_BROWSE, IDC_IMAGE_BAR_LIST}},
      {&m_pFrame->m_wndBarAppend, {IDC_IMAGE_WIDTH_SLIDER}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pBar->GetDlgCtrlID());
    ASSERT_TRUE(c.pBar->IsFloating());
    HWND hTip = testsupport::ToolTipOf(c.pBar->GetSafeHwnd());
    ASSERT_NE(hTip, nullptr);
    // One tool per control with an id: the labels have none.
    EXPECT_EQ(::SendMessageW(hTip, TTM_GETTOOLCOUNT, 0, 0), static_cast<LRESULT>(c.controls.size()));
    for (int nID : c.controls) {
      TTTOOLINFOW tool{};
      // The tooltip control needs the structure's size to accept the request.
      tool.cbSize = sizeof(tool);
      tool.hwnd = c.pBar->GetSafeHwnd();
      // The control finds a tool by the window and the id together. The id here is the control's
      // window handle, not its dialog id, so the tools must be registered the same way to be
      // found.
      tool.uId = reinterpret_cast<UINT_PTR>(c.pBar->GetDlgItem(nID)->GetSafeHwnd());
      EXPECT_TRUE(::SendMessageW(hTip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool))) << nID;
    }
  }
}

TEST_F(MainFrameTest, TheImageWidthSliderStaysWithinFourToHundred) {
  CSliderCtrl& slider = m_pFrame->m_wndBarAppend.m_sliderWidth;
  ASSERT_NE(slider.GetSafeHwnd(), nullptr);
  EXPECT_EQ(slider.GetRangeMin(), 4);
  EXPECT_EQ(slider.GetRangeMax(), 100);
  EXPECT_EQ(slider.GetPos(), 10);
  // Values under 4 become 4, as 2 and -5 do, and values over 100 become 100, as 150 does; 37 and
  // the limit 100 itself pass unchanged.
  for (auto [value, shown] : {std::pair{2, 4}, {37, 37}, {150, 100}, {-5, 4}, {100, 100}}) {
    m_pFrame->SetImageWidthSlider(value);
    EXPECT_EQ(slider.GetPos(), shown) << value;
  }
}

}  // namespace mainframetest
