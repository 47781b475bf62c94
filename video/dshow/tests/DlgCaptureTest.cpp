// Dialog 18002: the path and compressors it shows, the Save-As button, and OK's name test.
#include "video/dshow/DlgCapture.h"

#include <gtest/gtest.h>

#include "resource.h"
#include "video/dshow/tests/DialogScripts.h"

namespace {

using graphlettest::AnswerSaveAs;

// Runs the recording dialog modally while a driver script plays the person, then checks the path
// and compressor left in its members. Scripts, including the answer to the Save-As dialog, are
// registered before DoModal, since it returns only once the dialog has ended. The fixture supplies
// the compressor list that the dialogs are given.
class DlgCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Zeta comes before alpha on purpose: a list that sorted itself would show another order than
    // the one given.
    for (const wchar_t* name : {L"无压缩", L"Zeta Codec", L"alpha codec"}) compressors_.Add(name);
  }
  CArray<CString> compressors_;
};

TEST_F(DlgCaptureTest, ShowsThePathAndTheListAsGiven) {
  testsupport::DialogDriver driver;
  std::vector<CString> shown;
  CString caption, path;
  bool readOnly = false;
  driver.OnTemplate(IDD_RECORD, [&](testsupport::DialogHands& hands) {
    // The values are copied out while the dialog is open, because its controls are gone once
    // DoModal returns.
    caption = hands.Caption();
    path = hands.Text(IDC_RECORD_PATH);
    readOnly = (::GetWindowLongW(hands.Item(IDC_RECORD_PATH), GWL_STYLE) & ES_READONLY) != 0;
    shown = hands.ComboTexts(IDC_COMPRESSOR_LIST);
    hands.Click(IDOK);
  });
  CDlgCapture dialog(L"c:\\Capture.avi", compressors_);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(caption, L"捕获视频");
  EXPECT_EQ(path, L"c:\\Capture.avi");
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(shown, (std::vector<CString>{L"无压缩", L"Zeta Codec", L"alpha codec"}));
  EXPECT_EQ(dialog.m_strPath, L"c:\\Capture.avi");
  // Nothing was picked, so the first entry of the list is the answer.
  EXPECT_EQ(dialog.m_strCompressor, L"无压缩");
}

TEST_F(DlgCaptureTest, PickKeepsTheCompressorAndCancelEndsIt) {
  testsupport::DialogDriver driver;
  driver.OnTemplate(IDD_RECORD, [](testsupport::DialogHands& hands) {
    // Index 2 counts from zero and is the third entry, alpha codec.
    hands.PickComboEntry(IDC_COMPRESSOR_LIST, 2);
    hands.Click(IDCANCEL);
  });
  CDlgCapture dialog(L"c:\\Capture.avi", compressors_);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // The member follows the pick at once, so it holds the new choice even after Cancel. Callers
  // have to look at DoModal's result before using it.
  EXPECT_EQ(dialog.m_strCompressor, L"alpha codec");
}

// A path that fails the name test keeps the dialog open with its message; the Save-As
// button's path then lets OK end it.
TEST_F(DlgCaptureTest, OkRefusesAPathThatFailsTheNameTest) {
  CPersonRecorder person;
  testsupport::DialogDriver driver;
  CString shownAfterBrowse;
  driver.OnTemplate(IDD_RECORD, [&](testsupport::DialogHands& hands) {
    // The path ends in a dot with no extension, so this first OK is refused with a message.
    hands.Click(IDOK);
    // Seen once the dialog's loop has had its turn after the click.
    driver.Then(hands, [&](testsupport::DialogHands& refused) {
      ASSERT_TRUE(::IsWindowVisible(refused.Hwnd())) << "the dialog stays open";
      refused.Click(IDC_RECORD_BROWSE);
      // Read straight after the click: the Save-As dialog has been answered by then and its path
      // is already shown.
      shownAfterBrowse = refused.Text(IDC_RECORD_PATH);
      refused.Click(IDOK);
    });
  });
  AnswerSaveAs(driver, L"视频文件", L"C:\\clips\\run.avi");
  CDlgCapture dialog(L"c:\\video.", compressors_);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // A single message proves that the second OK, with the new path, passed the name test.
  ASSERT_EQ(person.GetPrompts().size(), 1u);
  EXPECT_EQ(person.GetPrompts()[0].strText, L"文件路径不对！");
  EXPECT_EQ(shownAfterBrowse, L"C:\\clips\\run.avi");
  EXPECT_EQ(dialog.m_strPath, L"C:\\clips\\run.avi");
}

TEST_F(DlgCaptureTest, CancelledSaveAsKeepsThePath) {
  testsupport::DialogDriver driver;
  driver.OnTemplate(IDD_RECORD, [](testsupport::DialogHands& hands) {
    // Opens Save-As, which ends without a new path; OK must then return the path that the dialog
    // started with.
    hands.Click(IDC_RECORD_BROWSE);
    hands.Click(IDOK);
  });
  AnswerSaveAs(driver, L"视频文件", L"");
  CDlgCapture dialog(L"c:\\video.avi", compressors_);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_strPath, L"c:\\video.avi");
}

}  // namespace
