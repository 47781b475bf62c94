// The last recording path kept in table VFWVideo: read when a video is made, written back when
// it is destroyed.
#include "video/vfw/tests/FrameletFixture.h"

#include "testsupport/DialogDriver.h"

namespace {

// Id of the dialog's template, while the next constant is the id of a control inside it.
constexpr UINT kRecordDialog = 18002;
constexpr int kRecordPathEdit = 18003;

// The recording path a video holds: dialog 18002 shows it when SaveVideo is given a path that
// fails the name test. The dialog is cancelled, so nothing changes.
CString HeldRecordPath(CVideoInterface* video) {
  // Filled by the handler while SaveVideo runs its dialog. If the dialog never opens it stays
  // empty, and the caller's comparison with a real path fails.
  CString shown;
  testsupport::DialogDriver driver;
  driver.OnTemplate(kRecordDialog, [&shown](testsupport::DialogHands& hands) {
    shown = hands.Text(kRecordPathEdit);
    hands.Click(IDCANCEL);
  });
  // This name has no backslash, so it fails the name test just as a stored "Capture.avi" does, and
  // the dialog shows the held path instead.
  QV_VFWVideo_SaveVideo(video, CString(L"no-folder"));
  return shown;
}

TEST_F(FrameletTest, StoredPathIsTakenOnlyWhenItPassesTheNameTest) {
  struct Case {
    const char* name;
    std::vector<RecordPathRow> rows;
    const wchar_t* held;
  };
  // Together the rows pin the test down: a path needs a backslash and may end in neither a dot nor
  // a backslash, but needs no extension. Otherwise c:\Capture.avi is held.
  const Case cases[] = {
      {"a path with a file name", {{1, L"d:\\clips\\run.avi"}}, L"d:\\clips\\run.avi"},
      {"the first row only", {{4, L"e:\\first.avi"}, {9, L"f:\\second.avi"}}, L"e:\\first.avi"},
      {"a folder without extension passes", {{1, L"d:\\clips\\take"}}, L"d:\\clips\\take"},
      {"no backslash", {{1, L"Capture.avi"}}, L"c:\\Capture.avi"},
      {"ends in a dot", {{1, L"d:\\clips\\run."}}, L"c:\\Capture.avi"},
      {"ends in a backslash", {{1, L"d:\\clips\\"}}, L"c:\\Capture.avi"},
      {"empty table", {}, L"c:\\Capture.avi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows must be in place before OpenVideo, because the video takes its path when it is
    // made.
    ReplaceRecordPathRows(c.rows);
    CVideoInterface* video = OpenVideo();
    ASSERT_NE(nullptr, video);
    EXPECT_EQ(CString(c.held), HeldRecordPath(video));
    // The video goes with its manager and writes its path back here, before the next case sets its
    // own rows. The new manager is what the next OpenVideo asks for a video.
    QV_VFWVideo_Delete(manager_);
    manager_ = QV_VFWVideo_CreateManager();
  }
}

TEST_F(FrameletTest, RecordingPathIsStoredInTheFirstRowWhenTheVideoGoes) {
  struct Case {
    const char* name;
    std::vector<RecordPathRow> before;
    std::vector<RecordPathRow> after;
  };
  const std::wstring chosen = TempPath(L"framelet-kept.avi");
  const CString kept(chosen.c_str());
  // An id of 0 in the rows expected after stands for a row the library adds itself, whose id the
  // test does not fix.
  const Case cases[] = {
      {"edits the first row", {{3, L"d:\\old.avi"}, {7, L"d:\\other.avi"}}, {{3, kept}, {7, L"d:\\other.avi"}}},
      {"adds a row to an empty table", {}, {{0, kept}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplaceRecordPathRows(c.before);
    CVideoInterface* video = OpenVideo();
    ASSERT_NE(nullptr, video);
    // A recording needs a live window, so the video is started before SaveVideo.
    ASSERT_TRUE(QV_VFWVideo_Start(video, &view_, 0));
    {
      testsupport::DialogDriver driver;
      driver.OnTemplate(kRecordDialog, [](testsupport::DialogHands& hands) { hands.Click(IDOK); });
      QV_VFWVideo_SaveVideo(video, kept);
    }
    EXPECT_TRUE(QV_VFWVideo_IsSaving(video));
    testsupport::PumpMessages(100);
    QV_VFWVideo_StopSave(video);
    // In the empty-table case a row written too early would make the count 1 instead of 0.
    EXPECT_EQ(c.before.size(), ReadRecordPathRows().size()) << "stored only when the video goes";
    QV_VFWVideo_Delete(manager_);
    manager_ = QV_VFWVideo_CreateManager();

    const std::vector<RecordPathRow> rows = ReadRecordPathRows();
    ASSERT_EQ(c.after.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (c.after[i].id != 0) {
        EXPECT_EQ(c.after[i].id, rows[i].id);
      }
      EXPECT_EQ(c.after[i].path, rows[i].path);
    }
    // The next video starts from the stored path.
    CVideoInterface* next = OpenVideo();
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(kept, HeldRecordPath(next));
    // Both cases record to the same file, so it is removed before the next one starts.
    DeleteFileW(chosen.c_str());
  }
}

// The path offered here would pass the name test, so only the Cancel keeps it from being held and
// stored.
TEST_F(FrameletTest, ACancelledRecordingKeepsTheStoredPath) {
  ReplaceRecordPathRows({{1, L"d:\\clips\\run.avi"}});
  CVideoInterface* video = OpenVideo();
  ASSERT_NE(nullptr, video);
  {
    testsupport::DialogDriver driver;
    driver.OnTemplate(kRecordDialog, [](testsupport::DialogHands& hands) { hands.Click(IDCANCEL); });
    QV_VFWVideo_SaveVideo(video, CString(L"e:\\elsewhere.avi"));
  }
  // Destroying the video forces the write back, so the row read next is what the library stored
  // and not merely the row the test put in.
  QV_VFWVideo_Delete(manager_);
  manager_ = QV_VFWVideo_CreateManager();
  const std::vector<RecordPathRow> rows = ReadRecordPathRows();
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ(CString(L"d:\\clips\\run.avi"), rows[0].path);
}

}  // namespace
