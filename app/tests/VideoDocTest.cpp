// The video document over a video that stores real stills: the still's number and files, the
// ratios and the calibration in the result file (checked byte for byte against a file put
// together from the formats' tables), the close question, a still or result file that cannot be
// written, Record's always-on-top, and capture requests through the pipe, also from the capture
// relay started as the device monitor starts it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "LensmateFixture.h"
#include "MainFrameResource.h"
#include "StillVideo.h"
#include "capture/CaptureTarget.h"
#include "documents/VideoApp.h"
#include "documents/VideoChildFrame.h"
#include "documents/VideoDoc.h"
#include "documents/VideoView.h"
#include "startup/SaveSettings.h"
#include "testsupport/ProgramFolder.h"
#include "tools/api/ResultListApi.h"
#include "utils/ImageConverterModule.h"

namespace {

using larkspire_test::CStillVideo;
using larkspire_test::LensmateDatabase;
using larkspire_test::ReadWholeFile;
using larkspire_test::TemporaryFolder;
using larkspire_test::WriteWholeFile;

class CDocTestApp : public CVideoApp {
public:
  CDocTestApp() : CVideoApp(L"VideoDocTest") {}
};

void PumpDocMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

// Little-endian bytes of the result file's and the record archive's numbers.
void PutInt(std::string& bytes, int value) { bytes.append(reinterpret_cast<const char*>(&value), 4); }
void PutDouble(std::string& bytes, double value) { bytes.append(reinterpret_cast<const char*>(&value), 8); }
// A wide string of fewer than 255 characters: FF, FFFE, the length byte, UTF-16.
void PutWideString(std::string& bytes, const std::wstring& text) {
  bytes += "\xFF\xFE\xFF";
  bytes += static_cast<char>(text.size());
  for (wchar_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
}

std::string Doubles(double dX, double dY) {
  std::string bytes;
  PutDouble(bytes, dX);
  PutDouble(bytes, dY);
  return bytes;
}

class VideoDocument : public LensmateDatabase {
protected:
  void SetUp() override {
    LensmateDatabase::SetUp();
    ASSERT_TRUE(ImageConverterModuleStartup());
    m_strSavedDirectory = g_strSaveDirectory;
    m_nSavedType = g_nSaveType;
    g_strSaveDirectory = m_folder.Path() + L"\\";
    g_nSaveType = 0;
    m_pTemplate = new CMultiDocTemplate(IDR_VIDEOTYPE, RUNTIME_CLASS(CVideoDoc), RUNTIME_CLASS(CVideoChildFrame),
                                        RUNTIME_CLASS(CVideoView));
    m_app.AddDocTemplate(m_pTemplate);
    m_pFrame = new CMDIFrameWnd;
    ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME));
    m_app.m_pMainWnd = m_pFrame;
    m_hFrame = m_pFrame->GetSafeHwnd();
    m_pFrame->ShowWindow(SW_SHOW);
    PumpDocMessages();
  }

  void TearDown() override {
    {
      CPersonRecorder person;
      for (int i = 0; i < 8; ++i) person.QueueAnswer(IDNO);
      if (::IsWindow(m_hFrame)) ::SendMessageW(m_hFrame, WM_CLOSE, 0, 0);
      PumpDocMessages();
    }
    g_strSaveDirectory = m_strSavedDirectory;
    g_nSaveType = m_nSavedType;
    ImageConverterModuleShutdown();
    LensmateDatabase::TearDown();
  }

  // A live picture of 640 x 480 whose stills are stored at that size unless the test says.
  CStillVideo& NewVideo(LPCWSTR lpszDeviceName) {
    m_videos.push_back(std::make_unique<CStillVideo>(lpszDeviceName, 640, 480));
    return *m_videos.back();
  }
  CVideoDoc* OpenVideo(CStillVideo* pVideo) {
    m_app.m_pCurrentVideo = pVideo;
    auto* pDoc = static_cast<CVideoDoc*>(m_pTemplate->OpenDocumentFile(nullptr));
    PumpDocMessages();
    return pDoc;
  }
  static void Command(CVideoDoc* pDoc, UINT nID) {
    POSITION pos = pDoc->GetFirstViewPosition();
    pDoc->GetNextView(pos)->SendMessage(WM_COMMAND, nID, 0);
  }
  bool IsOpen(CVideoDoc* pDoc) const {
    for (POSITION pos = m_pTemplate->GetFirstDocPosition(); pos != nullptr;) {
      if (m_pTemplate->GetNextDoc(pos) == pDoc) return true;
    }
    return false;
  }
  // A line (1, 2)-(3, 4) of tool type 1 with one value and two description rows, selected.
  static void AddLine(CVideoDoc* pDoc) {
    CObjectResult line;
    line.m_bSelected = TRUE;
    line.m_nToolType = 1;
    line.m_arrLines.Add(S_ObjectLine{CPoint(1, 2), CPoint(3, 4)});
    line.m_arrValues.Add(5.5);
    line.m_arrDescribe.Add(S_ResultDescribe{L"Mode", L"Line"});
    line.m_arrDescribe.Add(S_ResultDescribe{L"Unit", L"um"});
    QV_ResultList_Add(pDoc->m_hResultList, &line);
  }
  std::string FileBytes(LPCWSTR lpszName) const { return ReadWholeFile(m_folder / lpszName); }
  // The result file of AddLine's record as the list holds it (id 1), put together from the
  // tables of the result file and the record archive.
  static std::string LineResultFile(double dX, double dY) {
    std::string bytes = Doubles(dX, dY);
    PutInt(bytes, 1);                                     // one record
    for (int value : {1, 1, 1, 0}) PutInt(bytes, value);  // id, selected, tool type, no points
    PutInt(bytes, 1);                                     // one line
    for (int value : {1, 2, 3, 4}) PutInt(bytes, value);
    for (int i = 0; i < 3; ++i) PutInt(bytes, 0);         // rectangles, circles, ellipses
    PutInt(bytes, 1);
    PutDouble(bytes, 5.5);
    for (int i = 0; i < 5; ++i) PutInt(bytes, 0);         // integers, strings, colours, adjustments, pictures
    PutInt(bytes, 2);
    for (const wchar_t* text : {L"Mode", L"Line", L"Unit", L"um"}) PutWideString(bytes, text);
    return bytes;
  }

  TemporaryFolder m_folder{L"videodoc"};
  CDocTestApp m_app;
  CMultiDocTemplate* m_pTemplate = nullptr;
  CMDIFrameWnd* m_pFrame = nullptr;
  HWND m_hFrame = nullptr;
  CString m_strSavedDirectory;
  int m_nSavedType = 0;
  CCapturePipe m_pipe;  // outlives the frame, which clears the pipe's target as it goes
  std::vector<std::unique_ptr<CStillVideo>> m_videos;  // outlive the documents TearDown closes
};

TEST_F(VideoDocument, ANullVideoOpensNothingAndSaysNothing) {
  CPersonRecorder person;
  EXPECT_EQ(OpenVideo(nullptr), nullptr);
  EXPECT_EQ(m_pTemplate->GetFirstDocPosition(), nullptr);
  EXPECT_TRUE(person.GetPrompts().empty());
}

TEST_F(VideoDocument, TheCaptureStoresTheCalibrationTimesTheRatioOfLiveToStoredSize) {
  struct Case {
    const wchar_t* label;  // the row of CalibConfig, none when NULL
    int nSaveType;
    int nStillWidth, nStillHeight;
    const wchar_t* still;
    double dX, dY;
  } cases[] = {
      {L"10x", 0, 640, 480, L"0.bmp", 1.5, 1.25},
      {L"10x", 0, 320, 480, L"0.bmp", 3.0, 1.25},   // half the width doubles X
      {L"10x", 1, 1280, 960, L"0.jpg", 0.75, 0.625},
      {nullptr, 0, 640, 480, L"0.bmp", 1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.nStillWidth << "x" << c.nStillHeight << " type " << c.nSaveType);
    EmptyTable(L"CalibConfig");
    if (c.label != nullptr) {
      Execute(L"INSERT INTO CalibConfig (strScaleName, dPerPixX, dPerPixY) VALUES ('1x', 9.0, 9.0)");
      Execute(CString(L"INSERT INTO CalibConfig (strScaleName, dPerPixX, dPerPixY) VALUES ('") + c.label +
              L"', 1.5, 1.25)");
      Execute(CString(L"UPDATE VideoDocConfig SET strScaleName = '") + c.label + L"'");
    }
    g_nSaveType = c.nSaveType;
    TemporaryFolder folder(L"videodoccase");
    g_strSaveDirectory = folder.Path() + L"\\";
    CStillVideo& video = NewVideo(L"Zentra3");
    video.m_nStillWidth = c.nStillWidth;
    video.m_nStillHeight = c.nStillHeight;
    CVideoDoc* pDoc = OpenVideo(&video);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->GetTitle(), L"Zentra3");
    EXPECT_TRUE(video.m_bCapture) << "held by the document";

    Command(pDoc, ID_VIDEO_CAPTURE);
    EXPECT_NE(ReadWholeFile(folder / c.still), "<missing>");
    std::string expected = Doubles(c.dX, c.dY);
    PutInt(expected, 0);  // the empty list
    EXPECT_EQ(ReadWholeFile(folder / L"0.grv"), expected);
    pDoc->OnCloseDocument();
    EXPECT_FALSE(video.m_bCapture) << "given back at close";
  }
}

// The label in use names a row whose pixel size cannot be used: the row is left out with a
// message naming it, the next usable label takes its place, and only that label's sizes reach
// the ruler and the result file. Without any usable row both are 1.0.
TEST_F(VideoDocument, AnUnusableCalibrationRowReachesNeitherTheResultFileNorTheRuler) {
  struct Case {
    const char* name;
    LPCWSTR lpszX, lpszY;  // SQL values of the row in use
  } const cases[] = {{"null x", L"NULL", L"0.5"}, {"zero y", L"0.5", L"0"}, {"negative", L"-1", L"0.5"},
                     {"nan", L"0.0/0.0", L"0.5"}, {"infinite", L"9e999", L"0.5"}, {"huge", L"0.5", L"1e308"}};
  for (bool bOtherRow : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << (bOtherRow ? " beside a usable row" : " alone"));
      m_app.m_calibrationWarnings = CCalibrationWarnings();  // each case a run of its own
      EmptyTable(L"CalibConfig");
      Execute(CString(L"INSERT INTO CalibConfig (strScaleName, dPerPixX, dPerPixY) VALUES ('in use', ") + c.lpszX +
              L", " + c.lpszY + L")");
      if (bOtherRow) Execute(L"INSERT INTO CalibConfig (strScaleName, dPerPixX, dPerPixY) VALUES ('4x', 2.5, 1.5)");
      Execute(L"UPDATE VideoDocConfig SET strScaleName = 'in use'");
      TemporaryFolder folder(L"videodocunusable");
      g_strSaveDirectory = folder.Path() + L"\\";
      CStillVideo& video = NewVideo(L"Zentra3");
      CPersonRecorder person;
      CVideoDoc* pDoc = OpenVideo(&video);
      ASSERT_NE(pDoc, nullptr);
      ASSERT_EQ(person.GetPrompts().size(), 1u);
      EXPECT_NE(person.GetPrompts()[0].strText.Find(L"\"in use\""), -1);
      const double dX = bOtherRow ? 2.5 : 1.0;
      const double dY = bOtherRow ? 1.5 : 1.0;
      EXPECT_EQ(pDoc->m_strScaleName, bOtherRow ? L"4x" : L"");
      POSITION pos = pDoc->GetFirstViewPosition();
      auto* pView = static_cast<CVideoView*>(pDoc->GetNextView(pos));
      EXPECT_EQ(pView->m_shapeCross.m_dScaleX, dX);
      EXPECT_EQ(pView->m_shapeCross.m_dScaleY, dY);

      Command(pDoc, ID_VIDEO_CAPTURE);
      std::string expected = Doubles(dX, dY);
      PutInt(expected, 0);
      EXPECT_EQ(ReadWholeFile(folder / L"0.grv"), expected);
      pDoc->OnCloseDocument();
    }
  }
}

TEST_F(VideoDocument, TheResultFileIsTheTwoDoublesThenTheListsArchive) {
  Execute(L"INSERT INTO CalibConfig (strScaleName, dPerPixX, dPerPixY) VALUES ('40x', 0.5, 0.25)");
  CStillVideo& video = NewVideo(L"Zentra3");
  video.m_nStillWidth = 320;
  video.m_nStillHeight = 240;
  CVideoDoc* pDoc = OpenVideo(&video);
  ASSERT_NE(pDoc, nullptr);
  EXPECT_EQ(pDoc->m_strScaleName, L"40x") << "the first row's label stands in for a missing one";
  AddLine(pDoc);
  ASSERT_TRUE(pDoc->m_bResultsChanged);
  Command(pDoc, ID_VIDEO_CAPTURE);

  EXPECT_EQ(FileBytes(L"0.grv"), LineResultFile(1.0, 0.5));
  EXPECT_FALSE(pDoc->m_bResultsChanged);
}

// Another picture's result file takes its number: the capture never writes into its results.
TEST_F(VideoDocument, ACaptureSkipsTheNumberOfAnExistingResultFile) {
  ASSERT_TRUE(WriteWholeFile(m_folder / L"0.png", "a picture of another program"));
  ASSERT_TRUE(WriteWholeFile(m_folder / L"0.grv", LineResultFile(2.0, 2.0)));
  const std::string results = FileBytes(L"0.grv");
  CStillVideo& video = NewVideo(L"Zentra3");
  CVideoDoc* pDoc = OpenVideo(&video);
  ASSERT_NE(pDoc, nullptr);
  Command(pDoc, ID_VIDEO_CAPTURE);
  EXPECT_NE(FileBytes(L"1.bmp"), "<missing>");
  EXPECT_NE(FileBytes(L"1.grv"), "<missing>");
  EXPECT_EQ(FileBytes(L"0.bmp"), "<missing>");
  EXPECT_EQ(FileBytes(L"0.grv"), results);
}

TEST_F(VideoDocument, TheCloseQuestionCancelKeepsYesCapturesAndACaptureMeansNoQuestion) {
  CStillVideo& video = NewVideo(L"Zentra3");
  CVideoDoc* pDoc = OpenVideo(&video);
  ASSERT_NE(pDoc, nullptr);
  AddLine(pDoc);
  {
    CPersonRecorder person;
    person.QueueAnswer(IDCANCEL);
    Command(pDoc, ID_CLOSE_VIDEO);
    ASSERT_EQ(person.GetPrompts().size(), 1u);
    EXPECT_EQ(person.GetPrompts()[0].strText, L"Save data before Zentra3 exit?");
    EXPECT_EQ(person.GetPrompts()[0].nType & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
    EXPECT_TRUE(IsOpen(pDoc));
    EXPECT_EQ(FileBytes(L"0.bmp"), "<missing>");
  }
  {
    CPersonRecorder person;
    person.QueueAnswer(IDYES);
    Command(pDoc, ID_CLOSE_VIDEO);
    EXPECT_EQ(person.GetPrompts().size(), 1u);
    EXPECT_FALSE(IsOpen(pDoc));
    EXPECT_NE(FileBytes(L"0.bmp"), "<missing>");
    EXPECT_EQ(FileBytes(L"0.grv"), LineResultFile(1.0, 1.0));
  }
  // Captured since the last result: the second document closes without a question.
  CStillVideo& second = NewVideo(L"Zentra3");
  pDoc = OpenVideo(&second);
  ASSERT_NE(pDoc, nullptr);
  AddLine(pDoc);
  CPersonRecorder person;
  Command(pDoc, ID_VIDEO_CAPTURE);
  Command(pDoc, ID_CLOSE_VIDEO);
  EXPECT_TRUE(person.GetPrompts().empty());
  EXPECT_FALSE(IsOpen(pDoc));
  EXPECT_NE(FileBytes(L"1.grv"), "<missing>");
}

TEST_F(VideoDocument, AStillThatIsNotStoredWritesNoResultFileAndKeepsTheResults) {
  CStillVideo& video = NewVideo(L"Zentra3");
  video.m_bWritesStills = FALSE;
  CVideoDoc* pDoc = OpenVideo(&video);
  ASSERT_NE(pDoc, nullptr);
  AddLine(pDoc);
  CPersonRecorder person;
  Command(pDoc, ID_VIDEO_CAPTURE);
  ASSERT_EQ(person.GetPrompts().size(), 1u);
  EXPECT_NE(person.GetPrompts()[0].strText.Find(L"0.bmp"), -1);
  EXPECT_NE(person.GetPrompts()[0].strText.Find(L"No result file was written"), -1);
  EXPECT_EQ(FileBytes(L"0.grv"), "<missing>");
  EXPECT_TRUE(pDoc->m_bResultsChanged);

  // Yes at close tries again, fails again and keeps the document.
  person.QueueAnswer(IDYES);
  Command(pDoc, ID_CLOSE_VIDEO);
  ASSERT_EQ(person.GetPrompts().size(), 3u);
  EXPECT_EQ(person.GetPrompts()[1].strText, L"Save data before Zentra3 exit?");
  EXPECT_TRUE(IsOpen(pDoc));
  EXPECT_EQ(FileBytes(L"0.grv"), "<missing>");
  EXPECT_TRUE(video.m_bCapture) << "still held";
}

TEST_F(VideoDocument, AResultFileThatCannotBeWrittenIsReportedAndTheResultsStayChanged) {
  CStillVideo& video = NewVideo(L"Zentra3");
  CVideoDoc* pDoc = OpenVideo(&video);
  ASSERT_NE(pDoc, nullptr);
  AddLine(pDoc);
  // A folder of the result file's name: the file cannot be created.
  ASSERT_TRUE(::CreateDirectoryW(m_folder / L"0.grv", nullptr));
  CPersonRecorder person;
  Command(pDoc, ID_VIDEO_CAPTURE);
  ASSERT_EQ(person.GetPrompts().size(), 1u);
  EXPECT_NE(person.GetPrompts()[0].strText.Find(L"0.grv could not be written"), -1);
  EXPECT_TRUE(pDoc->m_bResultsChanged);
}

TEST_F(VideoDocument, RecordPutsTheMainWindowOnTopOnlyWhileRecording) {
  auto IsTopmost = [this] { return (::GetWindowLongW(m_hFrame, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
  CStillVideo& video = NewVideo(L"Zentra3");
  CVideoDoc* pDoc = OpenVideo(&video);
  ASSERT_NE(pDoc, nullptr);
  ASSERT_FALSE(IsTopmost());
  video.m_bRecordAnswered = FALSE;
  Command(pDoc, ID_RECORD);
  EXPECT_FALSE(IsTopmost()) << "the file question was cancelled";
  EXPECT_FALSE(video.m_bSaving);

  video.m_bRecordAnswered = TRUE;
  Command(pDoc, ID_RECORD);
  EXPECT_TRUE(video.m_bSaving);
  EXPECT_TRUE(IsTopmost());
  Command(pDoc, ID_RECORD);
  EXPECT_FALSE(video.m_bSaving);
  EXPECT_FALSE(IsTopmost());
}

TEST_F(VideoDocument, PipeRequestsCaptureConsecutiveStillsInTheEarliestDocument) {
  CStillVideo& first = NewVideo(L"First");
  CStillVideo& second = NewVideo(L"Second");
  ASSERT_NE(OpenVideo(&first), nullptr);
  ASSERT_NE(OpenVideo(&second), nullptr);
  TemporaryFolder windows(L"videodocwin");
  TemporaryFolder program(L"videodocprog");
  CCapturePipe& pipe = m_pipe;
  ASSERT_TRUE(AttachCaptureTarget(m_hFrame, &pipe, [this] { SendCaptureToFirstVideoView(m_pTemplate); }));
  ASSERT_TRUE(pipe.Start(windows.Path(), program.Path() + L"\\"));
  ASSERT_TRUE(larkspire_test::WaitUntilServing(pipe));
  for (const wchar_t* result : {L"0.grv", L"1.grv"}) {
    ASSERT_TRUE(larkspire_test::ConnectOnce());
    for (int i = 0; i < 500 && FileBytes(result) == "<missing>"; ++i) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      PumpDocMessages();
    }
    EXPECT_NE(FileBytes(result), "<missing>") << result;
  }
  EXPECT_TRUE(pipe.Stop(kStopWaitMilliseconds));
  auto Stills = [](const CStillVideo& video) {
    std::vector<std::wstring> stills;
    for (const std::wstring& call : video.m_calls) {
      if (call.rfind(L"SaveBMPFile ", 0) == 0) stills.push_back(call.substr(call.rfind(L'\\') + 1));
    }
    return stills;
  };
  EXPECT_EQ(Stills(first), (std::vector<std::wstring>{L"0.bmp", L"1.bmp"}));
  EXPECT_TRUE(Stills(second).empty());
}

// The capture relay, started as the device monitor starts a snapshot program, captures exactly
// one still per start and ends with 0.
TEST_F(VideoDocument, EachStartOfTheCaptureRelayCapturesOneStill) {
  CStillVideo& video = NewVideo(L"Relay");
  ASSERT_NE(OpenVideo(&video), nullptr);
  TemporaryFolder windows(L"relaydocwin");
  TemporaryFolder program(L"relaydocprog");
  ASSERT_TRUE(AttachCaptureTarget(m_hFrame, &m_pipe, [this] { SendCaptureToFirstVideoView(m_pTemplate); }));
  ASSERT_TRUE(m_pipe.Start(windows.Path(), program.Path() + L"\\"));
  ASSERT_TRUE(larkspire_test::WaitUntilServing(m_pipe));
  auto StillCount = [&video] {
    size_t nStills = 0;
    for (const std::wstring& call : video.m_calls) nStills += call.rfind(L"SaveBMPFile ", 0) == 0 ? 1 : 0;
    return nStills;
  };
  for (size_t nStart = 1; nStart <= 3; ++nStart) {
    SCOPED_TRACE(nStart);
    std::wstring commandLine = L"\"" + testsupport::BesideThisProgram(L"SnapRelay.exe") + L"\"";
    STARTUPINFOW si{sizeof(si)};
    PROCESS_INFORMATION relay{};
    ASSERT_TRUE(::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &relay));
    // The pipe thread hands the request over with SendMessage: this thread pumps meanwhile.
    DWORD nExitCode = STILL_ACTIVE;
    for (int i = 0; i < 1000 && nExitCode == STILL_ACTIVE; ++i) {
      ::MsgWaitForMultipleObjects(1, &relay.hProcess, FALSE, 20, QS_ALLINPUT);
      PumpDocMessages();
      ::GetExitCodeProcess(relay.hProcess, &nExitCode);
    }
    ::CloseHandle(relay.hThread);
    ::CloseHandle(relay.hProcess);
    EXPECT_EQ(nExitCode, 0u);
    for (int i = 0; i < 500 && StillCount() < nStart; ++i) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      PumpDocMessages();
    }
    // A second request of the same start would have arrived by now.
    for (int i = 0; i < 10; ++i) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      PumpDocMessages();
    }
    EXPECT_EQ(StillCount(), nStart);
  }
  EXPECT_TRUE(m_pipe.Stop(kStopWaitMilliseconds));
}

}  // namespace
