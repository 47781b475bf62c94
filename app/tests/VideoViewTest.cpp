// The video view on real windows inside the real main frame, over a test video behind the
// video wrappers: the frame sized for the video at its start, the paint modes, the commands
// that start, pause and stop the video, the image-width slider reaching the tools, the ruler
// keeping the mouse from the tools while one of its lines is dragged, and the composed
// picture; and the frame's pixels as the tools get them.
#include <gtest/gtest.h>
#include <testsupport/DialogDriver.h>
#include <testsupport/DialogPicture.h>
#include <testsupport/DibCanvas.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <memory>
#include <vector>

#include "ViewActions.h"
#include "CalibrationDialogWindow.h"
#include "LensmateFixture.h"
#include "ProgramFrame.h"
#include "MainFrameResource.h"
#include "resource.h"
#include "app/mainframe/MainFrame.h"
#include "documents/DlgToolColor.h"
#include "documents/ToolPicture.h"
#include "documents/VideoApp.h"
#include "documents/VideoDoc.h"
#include "documents/VideoView.h"
#include "tools/api/ResultListApi.h"
#include "tools/api/ToolsManagerApi.h"
#include "tools/resources/resource.h"
#include "video/interface/tests/RecordingVideo.h"

namespace videoviewtest {

// A video whose frame is a known pattern without any pure red, whose paint mode the test
// chooses, and which may learn another size when it starts.
class CPatternVideo : public CRecordingVideo {
public:
  CPatternVideo(int nWidth, int nHeight) : CRecordingVideo(L"Pattern camera", nWidth, nHeight) {}

  BOOL GetImage(BYTE* pBuffer) override {
    CRecordingVideo::GetImage(pBuffer);
    if (!m_bGivesFrames) return FALSE;
    const size_t stride = VideoFrameBuffer::Stride(m_nWidth);
    for (int row = 0; row < m_nHeight; ++row) {
      for (int x = 0; x < m_nWidth; ++x) {
        BYTE* p = pBuffer + stride * row + x * 3;
        const COLORREF c = PatternAt(x, m_nHeight - 1 - row);
        p[0] = GetBValue(c);
        p[1] = GetGValue(c);
        p[2] = GetRValue(c);
      }
    }
    return TRUE;
  }
  int GetPanintMode() override {
    CRecordingVideo::GetPanintMode();
    return m_nPaintMode;
  }
  BOOL Start(CWnd* pView, int nMode) override {
    if (m_sizeAtStart.cx > 0) {
      m_nWidth = m_sizeAtStart.cx;
      m_nHeight = m_sizeAtStart.cy;
    }
    return CRecordingVideo::Start(pView, nMode);
  }

  // The colour of the frame's pixel (x, y), y counted from the top.
  static COLORREF PatternAt(int x, int y) { return RGB(x % 200, 40 + y % 150, (x + y) % 256); }

  int Count(const std::wstring& call) const {
    int n = 0;
    for (const std::wstring& c : m_calls) n += c.rfind(call, 0) == 0 ? 1 : 0;
    return n;
  }

  int m_nPaintMode = VIDEO_PAINT_OVERLAY;
  BOOL m_bGivesFrames = TRUE;
  CSize m_sizeAtStart;  // cx 0: the size does not change at the start
};

class CViewTestApp : public CVideoApp {
public:
  CViewTestApp() : CVideoApp(L"VideoViewTest") {}
};

void PumpMessages() { testsupport::PumpMessages(0); }

using larkspire_test::CheckStateOf;
using larkspire_test::DragWithLeftButton;
using larkspire_test::SendMouse;

class VideoViewTest : public larkspire_test::LensmateDatabase {
protected:
  void SetUp() override {
    LensmateDatabase::SetUp();
    StartProgram();
  }

  // The templates and the main frame, made as the program makes them at its start.
  void StartProgram() {
    larkspire_test::ProgramFrame frame;
    ASSERT_TRUE(larkspire_test::MakeProgramFrame(m_app, CRect(20, 20, 1120, 820), frame));
    m_pVideoTemplate = frame.pVideoTemplate;
    m_pFrame = frame.pFrame;
    m_hFrame = frame.hFrame;
    PumpMessages();
  }

  void TearDown() override {
    // Nothing to save: the close asks no question.
    if (m_pDoc != nullptr) m_pDoc->m_bResultsChanged = FALSE;
    if (::IsWindow(m_hFrame)) ::SendMessageW(m_hFrame, WM_CLOSE, 0, 0);
    PumpMessages();
    m_app.m_pMainWnd = nullptr;
    LensmateDatabase::TearDown();
  }

  // A video that outlives every document of the test.
  CPatternVideo& NewVideo(int nWidth, int nHeight) {
    m_videos.push_back(std::make_unique<CPatternVideo>(nWidth, nHeight));
    return *m_videos.back();
  }

  // A video document over the video, with its view set up.
  CVideoView* Open(CPatternVideo& video) {
    m_app.m_pCurrentVideo = &video;
    m_pDoc = static_cast<CVideoDoc*>(m_pVideoTemplate->OpenDocumentFile(nullptr));
    PumpMessages();
    if (m_pDoc == nullptr) return nullptr;
    POSITION pos = m_pDoc->GetFirstViewPosition();
    return static_cast<CVideoView*>(m_pDoc->GetNextView(pos));
  }
  void Close() {
    if (m_pDoc == nullptr) return;
    m_pDoc->m_bResultsChanged = FALSE;
    m_pDoc->OnCloseDocument();
    m_pDoc = nullptr;
    PumpMessages();
  }

  // A command as the menu gives it: through the frame to the active view.
  void Command(UINT nID) {
    m_pFrame->SendMessage(WM_COMMAND, nID, 0);
    PumpMessages();
  }
  int ResultCount() const { return QV_ResultList_GetSize(m_pDoc->m_hResultList); }

  CViewTestApp m_app;
  CMultiDocTemplate* m_pVideoTemplate = nullptr;
  CMainFrame* m_pFrame = nullptr;
  HWND m_hFrame = nullptr;
  CVideoDoc* m_pDoc = nullptr;
  std::vector<std::unique_ptr<CPatternVideo>> m_videos;  // after the frame: destroyed once it is closed
};

CSize ClientSize(CWnd* pWnd) {
  CRect rect;
  pWnd->GetClientRect(&rect);
  return rect.Size();
}

bool BarShown(CWnd* pWnd, int nBar) {
  SCROLLBARINFO info = {};
  info.cbSize = sizeof(info);
  if (!::GetScrollBarInfo(pWnd->GetSafeHwnd(), nBar == SB_HORZ ? OBJID_HSCROLL : OBJID_VSCROLL, &info)) return false;
  return (info.rgstate[0] & STATE_SYSTEM_INVISIBLE) == 0;
}

TEST_F(VideoViewTest, StartGivesTheClientTheVideoSizePlusThreeUpTo640By480AtTheMdiClientsTopLeft) {
  struct Case {
    CSize video;
    CSize client;
    bool bars;
  } cases[] = {
      {CSize(1280, 1024), CSize(640, 480), true},
      {CSize(320, 240), CSize(323, 243), false},
      // Too wide only: the first sizing leaves both bars, the second one gives the bars their
      // room, and then the height fits without a vertical bar.
      {CSize(700, 200), CSize(657, 203), true},
  };
  for (const Case& c : cases) {
    CPatternVideo& video = NewVideo(c.video.cx, c.video.cy);
    CVideoView* pView = Open(video);
    ASSERT_NE(nullptr, pView) << c.video.cx;
    EXPECT_EQ(c.client, ClientSize(pView)) << c.video.cx;
    EXPECT_EQ(c.bars, BarShown(pView, SB_HORZ)) << c.video.cx;
    EXPECT_EQ(c.video, pView->GetTotalSize());
    CRect rcFrame;
    pView->GetParentFrame()->GetWindowRect(&rcFrame);
    ::MapWindowPoints(nullptr, m_pFrame->m_hWndMDIClient, reinterpret_cast<POINT*>(&rcFrame), 2);
    EXPECT_EQ(CPoint(0, 0), rcFrame.TopLeft());
    EXPECT_EQ(1, video.Count(L"Start "));
    EXPECT_TRUE(video.m_pView == pView);
    EXPECT_EQ(1, video.m_nMode);
    // Nothing erases the live picture.
    EXPECT_EQ(0, ::GetClassLongPtrW(pView->GetSafeHwnd(), GCLP_HBRBACKGROUND));
    Close();
  }
}

TEST_F(VideoViewTest, EachPaintModeReachesTheScreenItsOwnWay) {
  struct Case {
    int mode;
    bool overlay;
    bool callback;
  } cases[] = {
      {VIDEO_PAINT_OVERLAY, true, false},
      {VIDEO_PAINT_COLORKEY, false, false},
      {VIDEO_PAINT_CALLBACK, false, true},
  };
  for (const Case& c : cases) {
    CPatternVideo& video = NewVideo(320, 240);
    video.m_nPaintMode = c.mode;
    CVideoView* pView = Open(video);
    ASSERT_NE(nullptr, pView);
    EXPECT_EQ(c.overlay, pView->m_wndDraw.GetSafeHwnd() != nullptr) << c.mode;
    EXPECT_EQ(c.callback, video.m_pfnPaint == &CVideoView::DrawOverlayCallback) << c.mode;
    EXPECT_EQ(c.callback, video.m_pPaintContext == pView) << c.mode;
    if (c.mode == VIDEO_PAINT_COLORKEY) {
      // The picture area is the colour key, over which the overlays are drawn.
      pView->UpdateOverlay();
      CClientDC dc(pView);
      EXPECT_EQ(video.GetColorKey(), dc.GetPixel(100, 100));
    }
    if (c.mode == VIDEO_PAINT_OVERLAY) {
      // The overlay timer lays the overlay over the picture, inside the view's border.
      testsupport::PumpMessages(400);
      CRect rcView, rcOverlay;
      pView->GetWindowRect(&rcView);
      pView->m_wndDraw.GetWindowRect(&rcOverlay);
      rcView.DeflateRect(2, 2);
      EXPECT_EQ(rcView, rcOverlay);
    }
    Close();
    // The back end is not left calling into a view that is gone.
    EXPECT_TRUE(video.m_pfnPaint == nullptr) << c.mode;
  }
}

TEST_F(VideoViewTest, PauseThenStartResumesAndStopThenStartRestartsAndResizes) {
  CPatternVideo& video = NewVideo(640, 400);
  CVideoView* pView = Open(video);
  ASSERT_NE(nullptr, pView);
  EXPECT_EQ(1, CheckStateOf(pView, ID_VIDEO_START));
  EXPECT_EQ(0, CheckStateOf(pView, ID_VIDEO_PAUSE));
  EXPECT_EQ(0, CheckStateOf(pView, ID_VIDEO_STOP));

  Command(ID_VIDEO_PAUSE);
  EXPECT_EQ(1, video.Count(L"Pause 1"));
  EXPECT_EQ(0, CheckStateOf(pView, ID_VIDEO_START));
  EXPECT_EQ(1, CheckStateOf(pView, ID_VIDEO_PAUSE));
  Command(ID_VIDEO_START);
  EXPECT_EQ(1, video.Count(L"Start "));
  EXPECT_EQ(1, video.Count(L"Pause 0"));
  EXPECT_EQ(1, CheckStateOf(pView, ID_VIDEO_START));

  Command(ID_VIDEO_STOP);
  EXPECT_EQ(1, video.Count(L"Stop"));
  EXPECT_EQ(1, CheckStateOf(pView, ID_VIDEO_STOP));
  EXPECT_EQ(0, CheckStateOf(pView, ID_VIDEO_START));
  // The source comes back at another size.
  video.m_sizeAtStart = CSize(320, 240);
  Command(ID_VIDEO_START);
  EXPECT_EQ(2, video.Count(L"Start "));
  EXPECT_EQ(CSize(323, 243), ClientSize(pView));
  EXPECT_EQ(CSize(320, 240), pView->GetTotalSize());
  // Stop on a stopped video asks nothing of the back end.
  Command(ID_VIDEO_STOP);
  Command(ID_VIDEO_STOP);
  EXPECT_EQ(2, video.Count(L"Stop"));
}

TEST_F(VideoViewTest, TheSliderAt37GivesTheToolsItsValueAtOnce) {
  CPatternVideo& video = NewVideo(320, 240);
  CVideoView* pView = Open(video);
  ASSERT_NE(nullptr, pView);
  Command(ID_TOOL_LINE);
  CSliderCtrl& slider = m_pFrame->m_wndBarAppend.m_sliderWidth;
  ASSERT_NE(nullptr, slider.GetSafeHwnd());
  EXPECT_EQ(slider.GetPos(), pView->m_nAppendValue);
  m_pFrame->ShowControlBar(&m_pFrame->m_wndBarAppend, TRUE, FALSE);
  slider.SetPos(37);
  // Its repaint is what tells the view.
  slider.UpdateWindow();
  EXPECT_EQ(37, pView->m_nAppendValue);
  EXPECT_EQ(37, QV_ToolsManager_GetAppendValue(pView->m_hToolsManager));
}

TEST_F(VideoViewTest, WhileARulerLineIsDraggedTheToolsIgnoreTheMouse) {
  CPatternVideo& video = NewVideo(400, 300);
  CVideoView* pView = Open(video);
  ASSERT_NE(nullptr, pView);
  Command(ID_TOOL_LINE);
  Command(ID_RULER);
  ASSERT_TRUE(pView->m_bRuler);
  EXPECT_EQ(1, CheckStateOf(pView, ID_RULER));
  const CPoint centre(pView->m_shapeCross.m_nX, pView->m_shapeCross.m_nY);
  EXPECT_EQ(CPoint(403 / 2, 303 / 2), centre);

  // The vertical line dragged 100 pixels to the right, far from the horizontal one.
  SendMouse(pView, WM_LBUTTONDOWN, CPoint(centre.x, 40));
  SendMouse(pView, WM_MOUSEMOVE, CPoint(centre.x + 50, 40));
  EXPECT_EQ(0, CheckStateOf(pView, ID_TOOL_LINE));  // suspended
  SendMouse(pView, WM_MOUSEMOVE, CPoint(centre.x + 100, 40));
  SendMouse(pView, WM_LBUTTONUP, CPoint(centre.x + 100, 40));
  EXPECT_EQ(centre.x + 100, pView->m_shapeCross.m_nX);
  EXPECT_EQ(0, ResultCount());

  // Away from the lines the tools take the mouse again.
  SendMouse(pView, WM_MOUSEMOVE, CPoint(20, 250));
  EXPECT_EQ(1, CheckStateOf(pView, ID_TOOL_LINE));
  DragWithLeftButton(pView, CPoint(20, 250), CPoint(120, 250));
  ASSERT_EQ(1, ResultCount());
  const CObjectResult* pResult = QV_ResultList_GetAt(m_pDoc->m_hResultList, 0);
  ASSERT_EQ(1, pResult->m_arrLines.GetSize());
  EXPECT_EQ(CPoint(20, 250), pResult->m_arrLines[0].ptStart);
  EXPECT_EQ(CPoint(120, 250), pResult->m_arrLines[0].ptEnd);
}

// Pixels of the composed picture's row y (from the top) that have the colour.
int CountInRow(const std::vector<BYTE>& bits, int nWidth, int nHeight, int y, COLORREF colour) {
  const size_t stride = VideoFrameBuffer::Stride(nWidth);
  const BYTE* row = bits.data() + stride * (nHeight - 1 - y);
  int n = 0;
  for (int x = 0; x < nWidth; ++x) {
    n += RGB(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]) == colour ? 1 : 0;
  }
  return n;
}

COLORREF PixelOf(const std::vector<BYTE>& bits, int nWidth, int nHeight, int x, int y) {
  const BYTE* p = bits.data() + VideoFrameBuffer::Stride(nWidth) * (nHeight - 1 - y) + x * 3;
  return RGB(p[2], p[1], p[0]);
}

TEST_F(VideoViewTest, ComposePictureDrawsTheSelectedResultsOverTheFrameAtFullSize) {
  // Shown at half size: the picture is composed at the frame's own size all the same.
  CPatternVideo& video = NewVideo(322, 240);  // rows of 966 bytes padded to 968
  video.m_dTimes = 0.5;
  CVideoView* pView = Open(video);
  ASSERT_NE(nullptr, pView);
  EXPECT_EQ(CSize(161, 120), pView->GetTotalSize());
  Command(ID_TOOL_LINE);
  DragWithLeftButton(pView, CPoint(10, 20), CPoint(70, 20));  // the picture's (20, 40) to (140, 40)
  Command(ID_TOOL_LINE);                          // the tool off: only the record remains
  ASSERT_EQ(1, ResultCount());
  CObjectResult* pResult = QV_ResultList_GetAt(m_pDoc->m_hResultList, 0);
  ASSERT_EQ(CPoint(140, 40), pResult->m_arrLines[0].ptEnd);
  const COLORREF line = pResult->m_arrColors[0];

  struct Case {
    BOOL selected;
    bool drawn;
  } cases[] = {{TRUE, true}, {FALSE, false}};
  for (const Case& c : cases) {
    QV_ResultList_SetSelected(m_pDoc->m_hResultList, pResult->m_nID, c.selected);
    int nWidth = 0, nHeight = 0;
    std::vector<BYTE> bits;
    ASSERT_TRUE(pView->ComposePicture(nWidth, nHeight, bits));
    ASSERT_EQ(322, nWidth);
    ASSERT_EQ(240, nHeight);
    ASSERT_EQ(size_t{968} * 240, bits.size());
    if (c.drawn) {
      EXPECT_GE(CountInRow(bits, nWidth, nHeight, 40, line), 100);
    } else {
      EXPECT_EQ(0, CountInRow(bits, nWidth, nHeight, 40, line));
    }
    // Away from the line, the frame itself.
    for (CPoint pt : {CPoint(0, 0), CPoint(300, 200), CPoint(321, 239), CPoint(80, 120)}) {
      EXPECT_EQ(CPatternVideo::PatternAt(pt.x, pt.y), PixelOf(bits, nWidth, nHeight, pt.x, pt.y)) << pt.x;
    }
  }
  // The view's zoom is back.
  EXPECT_DOUBLE_EQ(0.5, pView->m_shapeCross.m_dZoom);
  DragWithLeftButton(pView, CPoint(10, 60), CPoint(70, 60));
  ASSERT_EQ(1, ResultCount());  // the tool is off
  Command(ID_TOOL_LINE);
  DragWithLeftButton(pView, CPoint(10, 60), CPoint(70, 60));
  ASSERT_EQ(2, ResultCount());
  EXPECT_EQ(CPoint(140, 120), QV_ResultList_GetAt(m_pDoc->m_hResultList, 1)->m_arrLines[0].ptEnd);

  // A video that gives no frame composes nothing.
  video.m_bGivesFrames = FALSE;
  int nWidth = -1, nHeight = -1;
  std::vector<BYTE> bits(3, 1);
  EXPECT_FALSE(pView->ComposePicture(nWidth, nHeight, bits));
  EXPECT_EQ(0, nWidth);
  EXPECT_TRUE(bits.empty());
}

TEST_F(VideoViewTest, NoToolAsksForThePictureSoTheFrameIsNeverRead) {
  CPatternVideo& video = NewVideo(320, 240);
  CVideoView* pView = Open(video);
  ASSERT_NE(nullptr, pView);
  Command(ID_TOOL_LINE);
  DragWithLeftButton(pView, CPoint(10, 20), CPoint(70, 20));
  pView->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(30, 30));  // Process
  Command(ID_PROCESS);
  EXPECT_EQ(0, video.Count(L"GetImage"));
  EXPECT_EQ(nullptr, pView->m_imageData.pData);
}

TEST(ToolPictureTest, FrameRowsBecomeUnpaddedThirtyTwoBitPixelsInTheFramesOrder) {
  struct Case {
    int width, height;
    size_t frameBytes;
  } cases[] = {{1, 2, 8}, {2, 2, 16}, {3, 1, 12}, {4, 3, 36}, {5, 1, 16}};
  for (const Case& c : cases) {
    ASSERT_EQ(c.frameBytes, VideoFrameBytes(c.width, c.height)) << c.width;
    std::vector<BYTE> frame(c.frameBytes, 0xEE);  // the pads carry 0xEE
    const size_t stride = c.frameBytes / c.height;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        BYTE* p = frame.data() + stride * y + x * 3;
        p[0] = static_cast<BYTE>(10 * y + x);   // blue
        p[1] = static_cast<BYTE>(100 + x);      // green
        p[2] = static_cast<BYTE>(200 + y);      // red
      }
    }
    const std::vector<BYTE> pixels = FrameToToolPixels(frame.data(), c.width, c.height);
    ASSERT_EQ(size_t(c.width) * c.height * 4, pixels.size()) << c.width;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const BYTE* p = pixels.data() + (size_t(y) * c.width + x) * 4;
        EXPECT_EQ(10 * y + x, p[0]);
        EXPECT_EQ(100 + x, p[1]);
        EXPECT_EQ(200 + y, p[2]);
        EXPECT_EQ(0, p[3]);
      }
    }
  }
  // Sizes that hold no picture, or more than memory could.
  for (CSize size : {CSize(0, 5), CSize(5, 0), CSize(-1, 4), CSize(0x7FFFFFFF, 0x7FFFFFFF)}) {
    EXPECT_EQ(0u, VideoFrameBytes(size.cx, size.cy)) << size.cx;
    BYTE one = 0;
    EXPECT_TRUE(FrameToToolPixels(&one, size.cx, size.cy).empty());
  }
}

// ---- the calibration wizard and the tool colours, run by the view's commands ----------------

using Rows = std::vector<std::vector<CString>>;
using testsupport::DialogHands;

class VideoViewDialogs : public VideoViewTest {
protected:
  void SetUp() override {
    VideoViewTest::SetUp();
    EmptyTable(L"CalibConfig");
  }
  void AddLabel(LPCWSTR lpszLabel, double dX, double dY) {
    CString strLabel(lpszLabel);
    strLabel.Replace(L"'", L"''");
    CString strSQL;
    strSQL.Format(L"INSERT INTO CalibConfig (strScaleName, dPerPixX, dPerPixY) VALUES ('%s', %g, %g)", strLabel, dX, dY);
    Execute(strSQL);
  }
  Rows Calibrations() { return Query(L"SELECT strScaleName, dPerPixX, dPerPixY FROM CalibConfig ORDER BY nID"); }
  static std::vector<CString> Labels(const DialogHands& hands) {
    std::vector<CString> labels;
    for (int i = 0; i < hands.RowCount(IDC_LIST_CALIB_LABELS); ++i) labels.push_back(hands.RowText(IDC_LIST_CALIB_LABELS, i, 0));
    return labels;
  }
  // The last message box's text, or empty.
  static CString LastPrompt(const CPersonRecorder& person) {
    return person.GetPrompts().empty() ? CString() : person.GetPrompts().back().strText;
  }
  static bool Shown(const DialogHands& hands, int nID) {
    const HWND hButton = hands.Item(nID);
    return hButton != nullptr && ::IsWindowVisible(hButton) && ::IsWindowEnabled(hButton);
  }
  // The selection page with the radio button nRadio chosen, then Next.
  static void Choose(const DialogHands& hands, int nRadio) {
    EXPECT_EQ(UINT(IDD_CALIB_SELECT), hands.PageTemplate());
    hands.Click(nRadio);
    hands.Click(ID_WIZNEXT);
  }
  // Ends the run of the calibration dialog with OK for these averages.
  void ConfirmCalibration(CVideoView* pView, LPCWSTR lpszX, LPCWSTR lpszY) {
    const HWND hDialog = larkspire_test::FindCalibrationDialog();
    ASSERT_NE(nullptr, hDialog);
    ::SetDlgItemTextW(hDialog, IDC_CALIB_AVG_X, lpszX);
    ::SetDlgItemTextW(hDialog, IDC_CALIB_AVG_Y, lpszY);
    ::SendMessageW(hDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    PumpMessages();
    ASSERT_FALSE(::IsWindow(hDialog));
    EXPECT_EQ(0, CheckStateOf(pView, ID_CALIBRATION));  // the run ends at the command's next update
    EXPECT_FALSE(pView->m_bCalibrating);
  }
};

// The selection page adds the page of the choice and Back takes it out again; a new label is
// stored at once with 1.0 x 1.0 (case counts), and its calibration is committed to its row.
TEST_F(VideoViewDialogs, TheWizardAddsANewLabelAndTheCalibrationFillsItsRow) {
  AddLabel(L"10X", 2.0, 2.0);
  CVideoView* pView = Open(NewVideo(320, 240));
  ASSERT_NE(nullptr, pView);
  CPersonRecorder person;
  testsupport::DialogDriver driver;
  driver.OnCaption(L"Calibration wizard", [&](DialogHands& hands) {
    testsupport::SaveWindowPicture(hands.Hwnd(), L"larkspire_calibration_wizard_select");
    EXPECT_TRUE(testsupport::ControlsThatDoNotFit(hands.Page()).empty());
    EXPECT_TRUE(Shown(hands, ID_WIZNEXT));
    EXPECT_FALSE(Shown(hands, ID_WIZBACK));
    EXPECT_FALSE(Shown(hands, ID_WIZFINISH));
    hands.Click(ID_WIZNEXT);
    EXPECT_EQ(CString(L"Please select the label type !"), LastPrompt(person));
    EXPECT_EQ(UINT(IDD_CALIB_SELECT), hands.PageTemplate());

    Choose(hands, IDC_RADIO_CALIB_NEW);
    ASSERT_EQ(UINT(IDD_CALIB_NEW), hands.PageTemplate());
    EXPECT_EQ(std::vector<CString>{L"10X"}, Labels(hands));
    EXPECT_TRUE(Shown(hands, ID_WIZBACK));
    EXPECT_TRUE(Shown(hands, ID_WIZFINISH));
    hands.Click(ID_WIZBACK);
    Choose(hands, IDC_RADIO_CALIB_DELETE);
    EXPECT_EQ(UINT(IDD_CALIB_DELETE), hands.PageTemplate()) << "Back took the new page out";
    hands.Click(ID_WIZBACK);
    Choose(hands, IDC_RADIO_CALIB_NEW);
    ASSERT_EQ(UINT(IDD_CALIB_NEW), hands.PageTemplate());

    struct Attempt {
      CString strLabel;
      LPCWSTR lpszPrompt;
    } refused[] = {{L"", L"Please input magnification label !"},
                   {L"10X", L"The magnification label has already existed !"},
                   {CString(L'x', 256), L"The magnification label is too long: at most 255 characters."}};
    for (const Attempt& a : refused) {
      hands.Type(IDC_EDIT_NEW_LABEL, a.strLabel);
      hands.Click(ID_WIZFINISH);
      EXPECT_EQ(CString(a.lpszPrompt), LastPrompt(person));
      EXPECT_EQ(UINT(IDD_CALIB_NEW), hands.PageTemplate());
    }
    hands.Type(IDC_EDIT_NEW_LABEL, L"10x");
    testsupport::SaveWindowPicture(hands.Hwnd(), L"larkspire_calibration_wizard_new");
    hands.Click(ID_WIZFINISH);
  });
  Command(ID_CALIBRATION);
  EXPECT_EQ(1, driver.Answered());
  ASSERT_EQ(1u, person.GetDialogs().size());
  EXPECT_EQ(CString(L"Calibration wizard"), person.GetDialogs()[0].strCaption);
  EXPECT_EQ(4u, person.GetPrompts().size());
  // Stored before the calibration, with an uncalibrated label's sizes.
  EXPECT_EQ((Rows{{L"10X", L"2.0", L"2.0"}, {L"10x", L"1.0", L"1.0"}}), Calibrations());
  ASSERT_TRUE(pView->m_bCalibrating);
  EXPECT_EQ(1, CheckStateOf(pView, ID_CALIBRATION));
  ConfirmCalibration(pView, L"2.5", L"3.5");
  EXPECT_EQ((Rows{{L"10X", L"2.0", L"2.0"}, {L"10x", L"2.5", L"3.5"}}), Calibrations());
  S_CalibData found;
  ASSERT_TRUE(m_pDoc->FindCalibration(L"10x", found)) << "the document reloads its calibrations";
  EXPECT_DOUBLE_EQ(2.5, found.dX);
}

// Delete removes exactly the selected label (a value, whatever quotes it holds), keeps the
// last one, and Finish on the delete page starts no calibration.
TEST_F(VideoViewDialogs, TheDeletePageDeletesLabelsButTheLastAndItsFinishCalibratesNothing) {
  AddLabel(L"10x", 1.5, 1.5);
  AddLabel(L"x' OR '1'='1", 2.5, 2.5);
  AddLabel(L"40x", 0.5, 0.5);
  CVideoView* pView = Open(NewVideo(320, 240));
  ASSERT_NE(nullptr, pView);
  CPersonRecorder person;
  testsupport::DialogDriver driver;
  driver.OnCaption(L"Calibration wizard", [&](DialogHands& hands) {
    Choose(hands, IDC_RADIO_CALIB_DELETE);
    ASSERT_EQ(UINT(IDD_CALIB_DELETE), hands.PageTemplate());
    EXPECT_EQ((std::vector<CString>{L"10x", L"x' OR '1'='1", L"40x"}), Labels(hands));
    testsupport::SaveWindowPicture(hands.Hwnd(), L"larkspire_calibration_wizard_delete");
    hands.Click(IDC_BUTTON_DELETE_LABEL);
    EXPECT_EQ(CString(L"Please select magnification !"), LastPrompt(person));
    EXPECT_EQ(3, hands.RowCount(IDC_LIST_CALIB_LABELS));

    hands.SelectRow(IDC_LIST_CALIB_LABELS, 1);
    hands.Click(IDC_BUTTON_DELETE_LABEL);
    EXPECT_EQ((std::vector<CString>{L"10x", L"40x"}), Labels(hands));
    EXPECT_EQ((Rows{{L"10x", L"1.5", L"1.5"}, {L"40x", L"0.5", L"0.5"}}), Calibrations());
    hands.SelectRow(IDC_LIST_CALIB_LABELS, 1);
    hands.Click(IDC_BUTTON_DELETE_LABEL);
    EXPECT_EQ((Rows{{L"10x", L"1.5", L"1.5"}}), Calibrations());
    const size_t nPrompts = person.GetPrompts().size();
    hands.SelectRow(IDC_LIST_CALIB_LABELS, 0);
    hands.Click(IDC_BUTTON_DELETE_LABEL);
    ASSERT_EQ(nPrompts + 1, person.GetPrompts().size());
    EXPECT_EQ(CString(L"Please keep at least magnification !"), LastPrompt(person));
    EXPECT_EQ((std::vector<CString>{L"10x"}), Labels(hands));
    hands.Click(ID_WIZFINISH);
  });
  Command(ID_CALIBRATION);
  EXPECT_EQ(1, driver.Answered());
  EXPECT_EQ((Rows{{L"10x", L"1.5", L"1.5"}}), Calibrations());
  EXPECT_FALSE(pView->m_bCalibrating);
  EXPECT_EQ(nullptr, larkspire_test::FindCalibrationDialog());
  S_CalibData found;
  EXPECT_FALSE(m_pDoc->FindCalibration(L"40x", found)) << "the document forgets the deleted labels";
}

// The choose page lists the labels in table order and asks for one; the calibration of a
// label whose row went meanwhile stores the row again.
TEST_F(VideoViewDialogs, TheChoosePageCalibratesAnExistingLabel) {
  AddLabel(L"10x", 1.5, 1.5);
  AddLabel(L"40x", 0.5, 0.5);
  CVideoView* pView = Open(NewVideo(320, 240));
  ASSERT_NE(nullptr, pView);
  CPersonRecorder person;
  testsupport::DialogDriver driver;
  driver.OnCaption(L"Calibration wizard", [&](DialogHands& hands) {
    Choose(hands, IDC_RADIO_CALIB_PRESENT);
    ASSERT_EQ(UINT(IDD_CALIB_CHOOSE), hands.PageTemplate());
    EXPECT_EQ((std::vector<CString>{L"10x", L"40x"}), hands.ComboTexts(IDC_COMBO_CALIB_LABEL));
    hands.Click(ID_WIZFINISH);
    EXPECT_EQ(CString(L"Please select magnification"), LastPrompt(person));
    hands.PickComboEntry(IDC_COMBO_CALIB_LABEL, 1);
    testsupport::SaveWindowPicture(hands.Hwnd(), L"larkspire_calibration_wizard_choose");
    hands.Click(ID_WIZFINISH);
  });
  Command(ID_CALIBRATION);
  ASSERT_TRUE(pView->m_bCalibrating);
  Execute(L"DELETE FROM CalibConfig WHERE strScaleName = '40x'");
  ConfirmCalibration(pView, L"0.25", L"0.75");
  EXPECT_EQ((Rows{{L"10x", L"1.5", L"1.5"}, {L"40x", L"0.25", L"0.75"}}), Calibrations());
  EXPECT_EQ(1u, person.GetPrompts().size()) << "no database error";
}

TEST(DlgToolColor, MarksAreSizedFromTheirTextExtents) {
  struct Case {
    CSize text;
    double dCircle;
    int nSquare;
    int nDiamond;
  } cases[] = {
      {CSize(8, 16), 15.0, 15, 18},                               // √320 / 2 + 4 ≈ 12.9 < 15; v = 13
      {CSize(40, 20), std::sqrt(2000.0) * 0.5 + 4, 20, 34},       // v = √2000 / 2 + 2 ≈ 24.4
      {CSize(30, 40), 29.0, 20, 38},                              // v = 27
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.cx);
    EXPECT_DOUBLE_EQ(c.dCircle, CDlgToolColor::CircleMarkRadius(c.text));
    EXPECT_EQ(c.nSquare, CDlgToolColor::SquareMarkHalfSide(c.text));
    EXPECT_EQ(c.nDiamond, CDlgToolColor::DiamondMarkReach(c.text));
  }
}

// The stored colours on the buttons; a colour picked and one cancelled in the system's dialog
// (fully open, starting at the button's colour); what the dialog shows is stored when it
// closes, after OK and after Cancel alike, and the view takes it only after OK.
TEST_F(VideoViewDialogs, TheColourDialogStoresItsColoursAndTheViewTakesThemOnOK) {
  Execute(L"UPDATE ToolsConfig SET cPrimary = 197121, cExtend = 394500");  // RGB(1, 2, 3), RGB(4, 5, 6)
  CVideoView* pView = Open(NewVideo(320, 240));
  ASSERT_NE(nullptr, pView);
  struct Case {
    COLORREF crPrimaryPick;  // the answer for the primary colour
    COLORREF crExtendPick;
    int nClose;
    COLORREF crStoredPrimary, crStoredExtend;
    COLORREF crViewPrimary, crViewExtend;
  } cases[] = {
      {RGB(200, 10, 10), CPersonRecorder::kColorCancel, IDOK, RGB(200, 10, 10), RGB(4, 5, 6), RGB(200, 10, 10), RGB(4, 5, 6)},
      {RGB(0, 0, 255), RGB(0, 250, 0), IDCANCEL, RGB(0, 0, 255), RGB(0, 250, 0), RGB(200, 10, 10), RGB(4, 5, 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nClose);
    CPersonRecorder person;
    person.QueueColor(c.crPrimaryPick);
    person.QueueColor(c.crExtendPick);
    const Rows before = Query(L"SELECT cPrimary, cExtend FROM ToolsConfig");
    testsupport::DialogDriver driver;
    driver.OnTemplate(IDD_TOOL_COLOR, [&](DialogHands& hands) {
      auto* pDlg = static_cast<CDlgToolColor*>(CWnd::FromHandlePermanent(hands.Hwnd()));
      ASSERT_NE(nullptr, pDlg);
      COLORREF crShown = 0;
      for (BYTE look : {CButtonST::BTNST_COLOR_BK_IN, CButtonST::BTNST_COLOR_BK_OUT, CButtonST::BTNST_COLOR_BK_FOCUS}) {
        pDlg->m_btnPrimary.GetColor(look, &crShown);
        EXPECT_EQ(pView->m_crPrimary, crShown);
      }
      hands.Click(IDC_BUTTON_PRIMARY_COLOR);
      hands.Click(IDC_BUTTON_EXTEND_COLOR);
      const COLORREF crExtendShown = c.crExtendPick == CPersonRecorder::kColorCancel ? pView->m_crExtend : c.crExtendPick;
      pDlg->m_btnExtend.GetColor(CButtonST::BTNST_COLOR_BK_OUT, &crShown);
      EXPECT_EQ(crExtendShown, crShown);
      // The sample on the screen: black, with the primary colour's drawings and the extended
      // colour's texts and extension lines.
      ::UpdateWindow(hands.Hwnd());
      testsupport::PumpMessages(50);
      CRect rcSample;
      pDlg->m_wndSample.GetClientRect(&rcSample);
      pDlg->m_wndSample.ClientToScreen(&rcSample);
      const std::vector<uint32_t> pixels = testsupport::ScreenPixels(rcSample);
      const auto count = [&pixels](COLORREF cr) {
        const uint32_t rgb = (uint32_t(GetRValue(cr)) << 16) | (uint32_t(GetGValue(cr)) << 8) | GetBValue(cr);
        return std::count(pixels.begin(), pixels.end(), rgb);
      };
      EXPECT_GT(count(RGB(0, 0, 0)), static_cast<std::ptrdiff_t>(pixels.size() / 2));
      EXPECT_GT(count(c.crPrimaryPick), 400) << "circles, lines, marks";
      EXPECT_GT(count(crExtendShown), 40) << "dimension texts and arrows";
      if (c.nClose == IDOK) {
        EXPECT_TRUE(testsupport::ControlsThatDoNotFit(hands.Hwnd()).empty());
        testsupport::SaveWindowPicture(hands.Hwnd(), L"larkspire_tool_colour_dialog");
      }
      hands.Click(c.nClose);
    });
    Command(ID_COLOR);
    EXPECT_EQ(1, driver.Answered());
    ASSERT_EQ(2u, person.GetColorQuestions().size());
    EXPECT_NE(0u, person.GetColorQuestions()[0].dwFlags & CC_FULLOPEN);
    EXPECT_EQ(std::wcstoul(before[0][0], nullptr, 10), person.GetColorQuestions()[0].crInitial) << "the stored colour";
    EXPECT_EQ(std::wcstoul(before[0][1], nullptr, 10), person.GetColorQuestions()[1].crInitial);
    CString strPrimary, strExtend;
    strPrimary.Format(L"%lu", static_cast<unsigned long>(c.crStoredPrimary));
    strExtend.Format(L"%lu", static_cast<unsigned long>(c.crStoredExtend));
    EXPECT_EQ((Rows{{strPrimary, strExtend}}), Query(L"SELECT cPrimary, cExtend FROM ToolsConfig"));
    EXPECT_EQ(c.crViewPrimary, pView->m_crPrimary);
    EXPECT_EQ(c.crViewExtend, pView->m_crExtend);
  }
}

// A run over calibration rows stored before the program starts.
class VideoViewRunTest : public VideoViewTest {
protected:
  void SetUp() override { LensmateDatabase::SetUp(); }
};

// Rows the program cannot use are named once a run: the start names them, and the video
// documents opened afterwards read them again without a word; a bad row added later in the run
// is named by the next read, on its own.
TEST_F(VideoViewRunTest, UnusableCalibrationRowsAreNamedOnceARun) {
  Execute(L"INSERT INTO CalibConfig (strScaleName, dPerPixX, dPerPixY) VALUES ('10x', 1.25, 0.75), "
          L"('no size', NULL, 1.0), ('zero', 1.0, 0)");
  CPersonRecorder person;
  StartProgram();
  ASSERT_EQ(1u, person.GetPrompts().size()) << "the start names the rows";
  const CString strFirst = person.GetPrompts()[0].strText;
  EXPECT_NE(-1, strFirst.Find(L"\"no size\""));
  EXPECT_NE(-1, strFirst.Find(L"\"zero\""));
  EXPECT_EQ(-1, strFirst.Find(L"\"10x\""));
  for (int i = 0; i < 2; ++i) ASSERT_NE(nullptr, Open(NewVideo(320, 240)));
  EXPECT_EQ(1u, person.GetPrompts().size()) << "Open Video names the same rows again";

  Execute(L"INSERT INTO CalibConfig (strScaleName, dPerPixX, dPerPixY) VALUES ('negative', -1.0, 1.0)");
  ASSERT_NE(nullptr, Open(NewVideo(320, 240)));
  ASSERT_EQ(2u, person.GetPrompts().size()) << "the new row is named";
  const CString strSecond = person.GetPrompts()[1].strText;
  EXPECT_NE(-1, strSecond.Find(L"\"negative\""));
  EXPECT_EQ(-1, strSecond.Find(L"\"no size\""));
  EXPECT_EQ(-1, strSecond.Find(L"\"zero\""));
}

}  // namespace videoviewtest
