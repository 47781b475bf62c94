// Dialog 1000: the list it shows, the four ways it ends and what each keeps.
#include "video/dshow/VideoParaSetingDlg.h"

#include <gtest/gtest.h>

#include "resource.h"
#include "video/dshow/tests/DialogScripts.h"

namespace {

using graphlettest::AnswerSaveAs;

// Runs the modal dialog under a DialogDriver: a script registered for the dialog's template works
// the controls while DoModal blocks, and the test then checks the returned choice and the members
// left in the dialog object. Scripts must therefore be registered before DoModal is called. The
// fixture supplies three compressor names, out of order and in mixed letter case.
class VideoParaSetingDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const wchar_t* name : {L"Zeta Codec", L"alpha codec", L"Beta Codec"}) compressors_.Add(name);
  }
  CArray<CString> compressors_;
};

TEST_F(VideoParaSetingDlgTest, OpensWithTheSortedListAndTheFirstEntry) {
  testsupport::DialogDriver driver;
  // The controls exist only while the dialog is open, so the script copies their texts out here
  // for the checks after DoModal.
  std::vector<CString> shown;
  CString caption, selected;
  driver.OnTemplate(IDD_VIDEO_SETTINGS, [&](testsupport::DialogHands& hands) {
    caption = hands.Caption();
    shown = hands.ComboTexts(IDC_COMPRESSOR_LIST);
    selected = hands.Text(IDC_COMPRESSOR_LIST);
    EXPECT_EQ(hands.Item(IDOK), nullptr);
    EXPECT_EQ(hands.Item(IDCANCEL), nullptr);
    hands.Close();
  });
  CVideoParaSetingDlg dialog(compressors_);
  EXPECT_EQ(dialog.DoModal(), CVideoParaSetingDlg::CHOICE_NONE);
  EXPECT_EQ(caption, L"视频参数设置");
  // The order ignores letter case: by character code, lower-case \"alpha codec\" would come last.
  EXPECT_EQ(shown, (std::vector<CString>{L"alpha codec", L"Beta Codec", L"Zeta Codec"}));
  EXPECT_EQ(selected, L"alpha codec");
}

// The close box and Enter keep the text shown; the buttons keep only a text picked before.
TEST_F(VideoParaSetingDlgTest, EachEndingGivesItsChoiceAndKeepsThePickedCompressor) {
  const struct {
    const char* name;
    // An index into the sorted list as shown, not into compressors_: 2 picks Zeta Codec, which was
    // added first.
    int pick;  // -1: nothing picked
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*end)(testsupport::DialogHands&);
    INT_PTR choice;
    const wchar_t* compressor;
  } cases[] = {
      {"close box", -1, [](testsupport::DialogHands& h) { h.Close(); }, CVideoParaSetingDlg::CHOICE_NONE,
       L"alpha codec"},
      {"close box after a pick", 2, [](testsupport::DialogHands& h) { h.Close(); }, CVideoParaSetingDlg::CHOICE_NONE,
       L"Zeta Codec"},
      {"Enter", -1, [](testsupport::DialogHands& h) { ::SendMessageW(h.Hwnd(), WM_COMMAND, IDOK, 0); },
       CVideoParaSetingDlg::CHOICE_NONE, L"alpha codec"},
      {"image parameters", -1, [](testsupport::DialogHands& h) { h.Click(IDC_IMAGE_PARAMETERS); },
       CVideoParaSetingDlg::CHOICE_IMAGE_PARAMETERS, L""},
      {"image parameters after a pick", 1, [](testsupport::DialogHands& h) { h.Click(IDC_IMAGE_PARAMETERS); },
       CVideoParaSetingDlg::CHOICE_IMAGE_PARAMETERS, L"Beta Codec"},
      {"stream format after a pick", 2, [](testsupport::DialogHands& h) { h.Click(IDC_STREAM_FORMAT); },
       CVideoParaSetingDlg::CHOICE_STREAM_FORMAT, L"Zeta Codec"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::DialogDriver driver;
    driver.OnTemplate(IDD_VIDEO_SETTINGS, [&](testsupport::DialogHands& hands) {
      // The pick has to come before the ending, which closes the dialog.
      if (c.pick >= 0) hands.PickComboEntry(IDC_COMPRESSOR_LIST, c.pick);
      c.end(hands);
    });
    CVideoParaSetingDlg dialog(compressors_);
    EXPECT_EQ(dialog.DoModal(), c.choice);
    EXPECT_EQ(dialog.m_strCompressor, c.compressor);
    // None of these endings asks for a file, so the path stays empty.
    EXPECT_TRUE(dialog.m_strSavePath.IsEmpty());
  }
}

TEST_F(VideoParaSetingDlgTest, VideoSaveAsksForTheFileFirst) {
  const struct {
    const wchar_t* answer;
    // With an empty answer the dialog still ends with CHOICE_VIDEO_SAVE, so a caller has to look
    // at the path as well as the choice.
    const wchar_t* kept;
  } cases[] = {{L"C:\\clips\\run.avi", L"C:\\clips\\run.avi"}, {L"", L""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.answer);
    testsupport::DialogDriver driver;
    // The click opens the Save As dialog inside the outer DoModal, so the answer to it must also
    // be registered before that call.
    driver.OnTemplate(IDD_VIDEO_SETTINGS, [](testsupport::DialogHands& hands) { hands.Click(IDC_VIDEO_SAVE); });
    AnswerSaveAs(driver, L"保存视频", c.answer);
    CVideoParaSetingDlg dialog(compressors_);
    EXPECT_EQ(dialog.DoModal(), CVideoParaSetingDlg::CHOICE_VIDEO_SAVE);
    EXPECT_EQ(dialog.m_strSavePath, c.kept);
  }
}

}  // namespace
