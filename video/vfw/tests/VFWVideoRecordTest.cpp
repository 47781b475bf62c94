// Recording: dialog 18002 asks for the file, the capture window's sequence capture writes it,
// StopSave or Stop ends it whole; and the settings dialog 18001 with the driver's dialogs.
#include "video/vfw/tests/FrameletFixture.h"

#include "testsupport/DialogDriver.h"
#include "testsupport/RiffWalker.h"

namespace {

constexpr UINT kCaptureDialog = 18002;
constexpr int kPathEdit = 18003;
// Control ids and template ids are separate: 18002 is both the dialog and a button in it, and
// 18003 is the path edit here but a button in the settings dialog.
constexpr int kFileDirectory = 18002;
constexpr UINT kSettingDialog = 18001;
constexpr int kVideoDeviceSet = 18000;
constexpr int kSetVideoFormat = 18003;

// The frames of a recording as the script driver's numbers; empty when it is no whole AVI.
std::vector<int> RecordedFrames(const std::wstring& path, int width, int height) {
  // The checks in this helper do not stop the test that calls it. A file that cannot be walked
  // gives an empty list, so callers also check that frames came back.
  std::vector<int> numbers;
  const auto bytes = testsupport::ReadWholeFile(path);
  std::string error;
  const auto riff = testsupport::WalkRiff(bytes, error);
  EXPECT_TRUE(riff) << error;
  // EXPECT_TRUE only notes the failure, so this return keeps the null result from being used
  // below. The same holds for the two lists checked next.
  if (!riff) return numbers;
  const auto* hdrl = riff->Child("hdrl");
  const auto* movi = riff->Child("movi");
  EXPECT_TRUE(hdrl && movi && riff->Child("idx1"));
  if (!hdrl || !movi) return numbers;
  const auto* avih = hdrl->Child("avih");
  // The offsets are those of the AVI main header: total frames at 16, width at 32, height at 36.
  EXPECT_EQ(static_cast<std::uint32_t>(width), testsupport::ReadU32(bytes, avih->dataAt + 32));
  EXPECT_EQ(static_cast<std::uint32_t>(height), testsupport::ReadU32(bytes, avih->dataAt + 36));
  const auto chunks = movi->All("00db");
  // The frame count in the header must agree with the "00db" chunks really present, which shows
  // that the header was completed when the recording ended.
  EXPECT_EQ(chunks.size(), testsupport::ReadU32(bytes, avih->dataAt + 16));
  for (const auto* chunk : chunks)
    numbers.push_back(ScriptFrameNumber(&bytes[chunk->dataAt], chunk->size, width, height));
  return numbers;
}

// Answers dialog 18002 with OK, noting the path it showed.
void AnswerCaptureDialog(testsupport::DialogDriver& driver, CString& shown, int button = IDOK) {
  // The path goes out by reference, so the caller's string must live until the dialog is answered.
  // The button is copied, because this parameter is gone by the time the handler runs.
  driver.OnTemplate(kCaptureDialog, [&shown, button](testsupport::DialogHands& hands) {
    EXPECT_EQ(CString(L"Capture Video"), hands.Caption());
    shown = hands.Text(kPathEdit);
    hands.Click(button);
  });
}

TEST_F(FrameletTest, SaveVideoRecordsToTheChosenFileUntilStopSave) {
  CVideoInterface* video = OpenVideo();
  ASSERT_NE(nullptr, video);
  ASSERT_TRUE(QV_VFWVideo_Start(video, &view_, 0));
  const std::wstring path = TempPath(L"framelet-recording.avi");
  // Removes a file left by an earlier run, so that the frames read below can only come from this
  // recording.
  DeleteFileW(path.c_str());
  CString shown;
  {
    testsupport::DialogDriver driver;
    AnswerCaptureDialog(driver, shown);
    // Returns only after the dialog is answered, so its handler has to be registered before the
    // call, and IsSaving can be checked right after it.
    QV_VFWVideo_SaveVideo(video, CString(path.c_str()));
  }
  EXPECT_EQ(CString(path.c_str()), shown);
  EXPECT_TRUE(QV_VFWVideo_IsSaving(video));
  // Frames arrive while messages are pumped; without this wait the file could hold too few to
  // compare.
  testsupport::PumpMessages(300);
  QV_VFWVideo_StopSave(video);
  EXPECT_FALSE(QV_VFWVideo_IsSaving(video));
  const std::vector<int> frames = RecordedFrames(path, 160, 120);
  // Two frames are the least that let the loop below compare neighbours.
  ASSERT_GE(frames.size(), 2u);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(frames[i], 0);
    if (i > 0) {
      // Numbers must rise but may skip: 3, 4, 7 passes, while 3, 3 or 4, 3 fails as a repeated or
      // misplaced frame.
      EXPECT_GT(frames[i], frames[i - 1]);
    }
  }
  EXPECT_TRUE(QV_VFWVideo_IsStart(video)) << "the preview goes on";
  // Deleted before the second SaveVideo, so that the last check of this test shows that the
  // cancelled dialog created no file.
  DeleteFileW(path.c_str());

  // A path without a file name is replaced by the last recording's.
  {
    testsupport::DialogDriver driver;
    AnswerCaptureDialog(driver, shown, IDCANCEL);
    QV_VFWVideo_SaveVideo(video, CString(L"Capture.avi"));
  }
  EXPECT_EQ(CString(path.c_str()), shown);
  EXPECT_FALSE(QV_VFWVideo_IsSaving(video)) << "cancelled";
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path.c_str()));
}

// "File Directory" asks for the file: cancelled, the path stays; chosen, it is shown and recorded to.
TEST_F(FrameletTest, RecordDialogAsksForTheFile) {
  CVideoInterface* video = OpenVideo();
  ASSERT_NE(nullptr, video);
  ASSERT_TRUE(QV_VFWVideo_Start(video, &view_, 0));
  const std::wstring given = TempPath(L"framelet-given.avi");
  const std::wstring chosen = TempPath(L"framelet-chosen.avi");
  DeleteFileW(chosen.c_str());
  CString afterCancel;
  CString afterChoice;
  {
    testsupport::DialogDriver driver;
    // The handler runs while the capture dialog is open, and each click on the directory button
    // opens a file dialog of its own. The path is read after each one, before OK closes the
    // capture dialog.
    driver.OnTemplate(kCaptureDialog, [&](testsupport::DialogHands& hands) {
      hands.Click(kFileDirectory);
      afterCancel = hands.Text(kPathEdit);
      hands.Click(kFileDirectory);
      afterChoice = hands.Text(kPathEdit);
      hands.Click(IDOK);
    });
    // The two answers serve the two clicks in this order: the first cancels, the second picks the
    // chosen file.
    testsupport::AnswerSaveAs(driver, L"Video Files", L"");
    testsupport::AnswerSaveAs(driver, L"Video Files", chosen.c_str());
    QV_VFWVideo_SaveVideo(video, CString(given.c_str()));
  }
  EXPECT_EQ(CString(given.c_str()), afterCancel);
  EXPECT_EQ(CString(chosen.c_str()), afterChoice);
  EXPECT_TRUE(QV_VFWVideo_IsSaving(video));
  testsupport::PumpMessages(150);
  QV_VFWVideo_StopSave(video);
  EXPECT_FALSE(RecordedFrames(chosen, 160, 120).empty()) << "recorded to the chosen file";
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(given.c_str()));
  DeleteFileW(chosen.c_str());
}

// StopSave is not called here: Stop alone has to finish the file, so that its header and index are
// complete when it is walked.
TEST_F(FrameletTest, StopEndsARecordingWhole) {
  CVideoInterface* video = OpenVideo();
  ASSERT_NE(nullptr, video);
  ASSERT_TRUE(QV_VFWVideo_Start(video, &view_, 0));
  const std::wstring path = TempPath(L"framelet-stopped.avi");
  DeleteFileW(path.c_str());
  CString shown;
  {
    testsupport::DialogDriver driver;
    AnswerCaptureDialog(driver, shown);
    QV_VFWVideo_SaveVideo(video, CString(path.c_str()));
  }
  // Without a running recording the checks after Stop would prove nothing, so the test ends here
  // if none began.
  ASSERT_TRUE(QV_VFWVideo_IsSaving(video));
  testsupport::PumpMessages(200);
  EXPECT_TRUE(QV_VFWVideo_Stop(video));
  EXPECT_FALSE(QV_VFWVideo_IsSaving(video));
  EXPECT_FALSE(RecordedFrames(path, 160, 120).empty());
  DeleteFileW(path.c_str());
}

TEST_F(FrameletTest, ARecordingThatCannotStartIsNoRecording) {
  struct Case {
    const char* name;
    bool start;
    const wchar_t* file;
  };
  // OK is pressed in both cases, so the dialog is not what prevents the recording. The first has a
  // usable path but no live window, the second a live window but no folder to write in.
  const Case cases[] = {
      {"no live window", false, L"framelet-unstarted.avi"},
      {"a folder that is not there", true, L"no-such-folder\\framelet.avi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVideoInterface* video = OpenVideo();
    ASSERT_NE(nullptr, video);
    if (c.start) {
      ASSERT_TRUE(QV_VFWVideo_Start(video, &view_, 0));
    }
    const std::wstring path = TempPath(c.file);
    CString shown;
    {
      testsupport::DialogDriver driver;
      AnswerCaptureDialog(driver, shown);
      QV_VFWVideo_SaveVideo(video, CString(path.c_str()));
    }
    EXPECT_FALSE(QV_VFWVideo_IsSaving(video));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path.c_str()));
    // Ends the preview of the second case. In the first there is nothing to stop.
    QV_VFWVideo_Stop(video);
  }
}

TEST_F(FrameletTest, SettingsDialogRestartsThePictureOnlyForANewWidth) {
  struct Case {
    const char* name;
    int button;
    int sizeAfter[2];
    int width, height;
    char dialog;
  };
  // The picture starts at 160 x 120. In the last case the driver turns to 160 x 200, but the width
  // is unchanged, so the video and its window keep a height of 120.
  const Case cases[] = {
      {"Video Device Set, new size", kVideoDeviceSet, {320, 240}, 320, 240, 'S'},
      {"Set Video Format, new size", kSetVideoFormat, {176, 144}, 176, 144, 'F'},
      {"Set Video Format, new height only", kSetVideoFormat, {160, 200}, 160, 120, 'F'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptDriverSetup setup;
    CVideoInterface* video = OpenVideo(setup);
    ASSERT_NE(nullptr, video);
    ASSERT_TRUE(QV_VFWVideo_Start(video, &view_, 0));
    // Set only after Start, so that the video begins at its first size. Both dialogs get the same
    // new size, so one setup serves whichever button the case clicks.
    setup.sizeAfterSource[0] = setup.sizeAfterFormat[0] = c.sizeAfter[0];
    setup.sizeAfterSource[1] = setup.sizeAfterFormat[1] = c.sizeAfter[1];
    Script(setup);
    {
      testsupport::DialogDriver driver;
      driver.OnTemplate(kSettingDialog, [&c](testsupport::DialogHands& hands) {
        EXPECT_EQ(CString(L"Video Settings"), hands.Caption());
        hands.Click(c.button);
        hands.Close();
      });
      QV_VFWVideo_VideoSetting(video);
    }
    const ScriptDriverLog log = Log();
    // The string is built from the logged count. Comparing it whole also shows that the button
    // opened one driver dialog and no second one.
    EXPECT_EQ(std::string(1, c.dialog), std::string(log.dialogs, static_cast<std::size_t>(log.dialogCount)));
    EXPECT_EQ(c.width, QV_VFWVideo_GetWidth(video));
    EXPECT_EQ(c.height, QV_VFWVideo_GetHeight(video));
    EXPECT_TRUE(QV_VFWVideo_IsStart(video));
    const std::vector<HWND> windows = CaptureWindows();
    // One window after the restart means the old capture window was removed and not left behind
    // the new one.
    ASSERT_EQ(1u, windows.size());
    RECT rect{};
    GetWindowRect(windows[0], &rect);
    EXPECT_EQ(c.width, rect.right - rect.left);
    EXPECT_EQ(c.height, rect.bottom - rect.top);
    EXPECT_TRUE(QV_VFWVideo_Stop(video));
  }
}

}  // namespace
