// Mosaicor as the image-analysis library runs it: its exports, and "Assembling Images" opened
// by the library's command on a folder, worked on the screen as a person would.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "imagecombo/resource.h"
#include "imagecombo/tests/ComboTestPictures.h"
#include "imagecombo/tests/ImageMagickReader.h"
#include "testsupport/DialogDriver.h"
#include "testsupport/DialogPicture.h"
#include "testsupport/LoadedLibrary.h"
#include "testsupport/ProgramFolder.h"
#include "testsupport/TestFiles.h"
#include "utils/ImageConverterModule.h"

namespace {

using mosaicor_test::UniformPicture;
using testsupport::DialogHands;

// The command number that makes the image-analysis library open "Assembling Images".
constexpr UINT kImageCombinationCommand = 43000;

// The first picture 100 x 50 and the second 60 x 80, of one colour each (0xRRGGBB).
constexpr std::uint32_t kFirstColour = 0x3264C8;
constexpr std::uint32_t kSecondColour = 0x646464;

// Pumps messages in steps of 20 ms, so the dialog goes on working while the test waits. Running
// out of time is not reported: the caller has to check the condition itself afterwards.
void PumpUntil(const std::function<bool()>& done, int ms = 5000) {
  for (int waited = 0; waited < ms && !done(); waited += 20) testsupport::PumpMessages(20);
}

// Compares the text of column 0 exactly, case included, and gives -1 when no row matches.
int RowNamed(const DialogHands& hands, const wchar_t* name) {
  for (int row = 0; row < hands.RowCount(IDC_LIST_IMAGE); ++row)
    if (hands.RowText(IDC_LIST_IMAGE, row, 0) == name) return row;
  return -1;
}

// The thumbnail of that file selected alone, and the selection painted.
void SelectFile(const DialogHands& hands, const wchar_t* name) {
  const int row = RowNamed(hands, name);
  // ASSERT leaves only this helper: with no such file the selection stays as it was and the
  // calling test runs on.
  ASSERT_GE(row, 0) << "no thumbnail for the file";
  hands.SelectRow(IDC_LIST_IMAGE, row);
  testsupport::PumpMessages(100);
}

bool Enabled(const DialogHands& hands, int nID) { return ::IsWindowEnabled(hands.Item(nID)) != FALSE; }

// What the combination control shows at its client pixel (x, y), freshly painted, as 0xRRGGBB.
std::uint32_t ShownControlPixel(const DialogHands& hands, int x, int y) {
  HWND hControl = hands.Item(IDC_STATIC_RESULT);
  ::RedrawWindow(hControl, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  testsupport::PumpMessages(30);
  HDC hDC = ::GetDC(hControl);
  const COLORREF cr = ::GetPixel(hDC, x, y);
  ::ReleaseDC(hControl, hDC);
  // A COLORREF has red in its lowest byte, so the channels are put in reverse order to match the
  // 0xRRGGBB constants.
  return (std::uint32_t{GetRValue(cr)} << 16) | (std::uint32_t{GetGValue(cr)} << 8) | GetBValue(cr);
}

// A client rectangle starts at (0, 0), so its right and bottom are the width and height.
CSize ResultControlSize(const DialogHands& hands) {
  RECT rc;
  ::GetClientRect(hands.Item(IDC_STATIC_RESULT), &rc);
  return CSize(rc.right, rc.bottom);
}

// What the combination control shows at the middle of pixel (x, y from the top) of a result of
// nWidth x nHeight stretched over it.
std::uint32_t ShownResultPixel(const DialogHands& hands, int x, int y, int nWidth, int nHeight) {
  // The doubled coordinates aim at the pixel's middle in whole numbers. On a control 300 wide, x =
  // 8 of a result 100 wide gives 17 * 300 / 200 = 25, the middle of the columns 24 to 26 that this
  // pixel covers.
  const CSize size = ResultControlSize(hands);
  return ShownControlPixel(hands, (2 * x + 1) * size.cx / (2 * nWidth), (2 * y + 1) * size.cy / (2 * nHeight));
}

// Keeps the order in which the prompts came, so a comparison checks their order as well.
std::vector<CString> PromptTexts(const CPersonRecorder& recorder) {
  std::vector<CString> texts;
  for (const auto& prompt : recorder.GetPrompts()) texts.push_back(prompt.strText);
  return texts;
}

// Each test gets a fresh folder with four pictures that the dialog lists and two that it passes
// over, and its own load of the image-analysis library. A test first sets up its DialogDriver
// handlers and, where it needs them, queued answers, then calls RunCommandOn, and looks at prompts
// and files once that has returned.
class MosaicorDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(grainlyze_.Loaded());
    ASSERT_TRUE(ImageConverterModuleStartup());
    ASSERT_TRUE(mosaicor_test::WriteBmpFile(folder_ / L"first.bmp", UniformPicture(100, 50, kFirstColour)));
    ASSERT_TRUE(mosaicor_test::WriteBmpFile(folder_ / L"second.BMP", UniformPicture(60, 80, kSecondColour)));
    ASSERT_TRUE(mosaicor_test::WriteConvertedFile(folder_ / L"third.jpg", UniformPicture(30, 20, 0x00FF00)));
    ASSERT_TRUE(mosaicor_test::WriteConvertedFile(folder_ / L"fourth.JPG", UniformPicture(20, 30, 0x0000FF)));
    // Not listed: other extensions, and case-sensitive ones.
    ASSERT_TRUE(mosaicor_test::WriteConvertedFile(folder_ / L"other.png", UniformPicture(8, 8, 0)));
    ASSERT_TRUE(mosaicor_test::WriteBmpFile(folder_ / L"mixed.Bmp", UniformPicture(8, 8, 0)));
  }
  void TearDown() override { ImageConverterModuleShutdown(); }

  // The image-analysis library's command on the folder; returns when the dialog has ended.
  void RunCommandOn(const CString& strFolder) {
    auto* setDir = grainlyze_.Get<void(CString)>("QV_ImageAnalysis_SetDir");
    auto* onCommand = grainlyze_.Get<void(UINT)>("QV_ImageAnalysis_OnCommand");
    ASSERT_NE(nullptr, setDir);
    ASSERT_NE(nullptr, onCommand);
    // The folder goes in before the command, because the dialog opens on it. The command call
    // blocks until the dialog ends, so whatever is to work the dialog must be registered by now.
    setDir(strFolder);
    onCommand(kImageCombinationCommand);
  }

  // Declared before the library, so the library is let go first and the folder last.
  testsupport::TemporaryFolder folder_{L"mosaicor"};
  testsupport::LoadedLibrary grainlyze_{testsupport::BesideThisProgram(L"Grainlyze_EN.dll").c_str()};
};

TEST(MosaicorExportsTest, ModuleNamesHoldOneEntryHoweverOftenAsked) {
  testsupport::LoadedLibrary mosaicor(testsupport::BesideThisProgram(L"Mosaicor_EN.dll").c_str());
  auto* getNames = mosaicor.Get<CStringArray*()>("QV_ImageCombo_GetModuleNames");
  ASSERT_NE(nullptr, getNames);
  ASSERT_NE(nullptr, mosaicor.Get<void(CString)>("QV_ImageCombo_OnCommand"));
  CStringArray* first = getNames();
  for (int call = 0; call < 3; ++call) {
    CStringArray* names = getNames();
    // A getter that added its entry on every call would already give 2 in the first round, since
    // getNames ran once before the loop. The pointer check shows that callers share one array.
    EXPECT_EQ(first, names);
    ASSERT_EQ(1, names->GetSize());
    EXPECT_EQ(CString(L"Mosaicor_EN 1.3.0.1"), names->GetAt(0));
  }
  // The image-analysis library reports the plug-in's name it read from it.
  testsupport::LoadedLibrary grainlyze(testsupport::BesideThisProgram(L"Grainlyze_EN.dll").c_str());
  auto* analysisNames = grainlyze.Get<CStringArray*()>("QV_ImageAnalysis_GetModuleNames");
  ASSERT_NE(nullptr, analysisNames);
  const CStringArray* names = analysisNames();
  ASSERT_EQ(2, names->GetSize());
  EXPECT_EQ(CString(L"Mosaicor_EN 1.3.0.1"), names->GetAt(1));
}

// Walks through one dialog session: the list, the enabling of the buttons, the prompts for missing
// pictures and the seven operations. The lambda runs while RunCommandOn blocks; the prompts are
// checked after the dialog has gone.
TEST_F(MosaicorDialogTest, ThumbnailsEnablingMessagesAndCombinationsOnScreen) {
  CPersonRecorder recorder;
  testsupport::DialogDriver driver;
  // Carried out of the handler only to be compared with the owner of each prompt; the window no
  // longer exists by then.
  HWND hDialog = nullptr;
  driver.OnTemplate(IDD_IMAGECOMBO, [&](DialogHands& hands) {
    hDialog = hands.Hwnd();
    EXPECT_EQ(CString(L"Assembling Images"), hands.Caption());
    EXPECT_EQ(folder_.Path(), hands.Text(IDC_EDIT_DIR));
    // The rows may come in after the dialog is up, hence the wait. The names are gathered in a set
    // because their order in the list is not part of the check.
    PumpUntil([&] { return hands.RowCount(IDC_LIST_IMAGE) == 4; });
    std::set<std::wstring> listed;
    for (int row = 0; row < hands.RowCount(IDC_LIST_IMAGE); ++row)
      listed.insert(hands.RowText(IDC_LIST_IMAGE, row, 0).GetString());
    EXPECT_EQ((std::set<std::wstring>{L"first.bmp", L"second.BMP", L"third.jpg", L"fourth.JPG"}), listed);

    // Exactly one selected thumbnail enables >>Image1 and >>Image2.
    testsupport::PumpMessages(100);
    EXPECT_FALSE(Enabled(hands, IDC_BUTTON_TOIMAGE1));
    EXPECT_FALSE(Enabled(hands, IDC_BUTTON_TOIMAGE2));
    SelectFile(hands, L"third.jpg");
    EXPECT_TRUE(Enabled(hands, IDC_BUTTON_TOIMAGE1));
    EXPECT_TRUE(Enabled(hands, IDC_BUTTON_TOIMAGE2));
    // Item index -1 applies the state to every row, so four thumbnails are selected and the
    // buttons must go grey again.
    ListView_SetItemState(hands.Item(IDC_LIST_IMAGE), -1, LVIS_SELECTED, LVIS_SELECTED);
    testsupport::PumpMessages(100);
    EXPECT_FALSE(Enabled(hands, IDC_BUTTON_TOIMAGE1));
    EXPECT_FALSE(Enabled(hands, IDC_BUTTON_TOIMAGE2));

    // An operation asks for what is missing, first the first picture, then the second.
    hands.Click(IDC_BUTTON_ADD);
    // The Add click above came with no picture at all, the Max click below comes with only the
    // first one: each leaves one prompt for the check after the run.
    SelectFile(hands, L"first.bmp");
    hands.Click(IDC_BUTTON_TOIMAGE1);
    hands.Click(IDC_BUTTON_MAX);
    SelectFile(hands, L"second.BMP");
    hands.Click(IDC_BUTTON_TOIMAGE2);

    // 100 x 80 shown over the whole control: the first picture's band, the second's column,
    // where both lie and the black corner.
    const struct {
      // Both pictures are centred in the 100 x 80 result: the first fills rows 15 to 64 over the
      // whole width, the second columns 20 to 79 over the whole height. So (50, 40) lies in both,
      // (8, 40) only in the first, (50, 4) and (70, 76) only in the second, and (8, 4) in neither.
      int nButton;
      const char* name;
      std::uint32_t both, firstOnly, secondOnly;
    } rules[] = {
        {IDC_BUTTON_ADD, "Add", 0x96C8FF, kFirstColour, kSecondColour},
        {IDC_BUTTON_SUB, "Sub", 0x000064, kFirstColour, 0},
        {IDC_BUTTON_AND, "And", 0x206440, kFirstColour, 0},
        {IDC_BUTTON_OR, "Or", 0x7664EC, kFirstColour, kSecondColour},
        {IDC_BUTTON_MAX, "Max", 0x6464C8, kFirstColour, kSecondColour},
        {IDC_BUTTON_MIN, "Min", 0x326464, kFirstColour, 0},
        {IDC_BUTTON_AVERAGE, "Average", 0x4B6496, kFirstColour, 0x323232},
    };
    // The channels are worked out one by one from 32 64 C8 and 64 64 64. Add gives 96, C8 and 12C
    // capped at FF; Sub gives 0 instead of a negative, 0 and 64; Average gives 4B, 64 and 96.
    // Outside the second picture the first keeps its colour under every rule, And and Min
    // included. Outside the first, the second is combined with black, which leaves 0 for Sub, And
    // and Min and half of 64, that is 32, for Average.
    for (const auto& r : rules) {
      SCOPED_TRACE(r.name);
      hands.Click(r.nButton);
      EXPECT_EQ(r.both, ShownResultPixel(hands, 50, 40, 100, 80));
      EXPECT_EQ(r.firstOnly, ShownResultPixel(hands, 8, 40, 100, 80));
      EXPECT_EQ(r.secondOnly, ShownResultPixel(hands, 50, 4, 100, 80));
      EXPECT_EQ(r.secondOnly, ShownResultPixel(hands, 70, 76, 100, 80));
      EXPECT_EQ(0u, ShownResultPixel(hands, 8, 4, 100, 80));
    }
    EXPECT_FALSE(testsupport::SaveWindowPicture(hands.Hwnd(), L"mosaicor_assembling_images").empty());
    // Ends the dialog, which lets RunCommandOn return.
    hands.Click(IDOK);
  });
  RunCommandOn(folder_.Path());
  // The expectations above sit in the handler, so without this count a dialog that never opened
  // would go unnoticed.
  EXPECT_EQ(1, driver.Answered());

  // Nine operation clicks but two prompts: the seven made with both pictures in place ask nothing.
  ASSERT_EQ(2u, recorder.GetPrompts().size());
  EXPECT_EQ((std::vector<CString>{L"Please select the first image!", L"Please select the second image!"}),
            PromptTexts(recorder));
  for (const auto& prompt : recorder.GetPrompts()) {
    EXPECT_EQ(hDialog, prompt.hOwner);
    EXPECT_TRUE(prompt.strCaption.IsEmpty()) << "the system's own caption";
    EXPECT_EQ(static_cast<UINT>(MB_OK), prompt.nType);
  }
}

// Loads pictures through the file dialog, saves the combination three times and has ImageMagick
// judge the files. The recorder answers in queue order: three names for the loads, then three for
// the saves.
TEST_F(MosaicorDialogTest, OpenDialogsSaveAndWhatImageMagickReads) {
  ASSERT_TRUE(mosaicor_test::WriteBmpFile(folder_ / L"wide.bmp", UniformPicture(1000, 100, 0xC81E1E)));
  ASSERT_TRUE(mosaicor_test::WriteBmpFile(folder_ / L"small.bmp", UniformPicture(10, 10, 0x0A0A0A)));
  ASSERT_TRUE(testsupport::WriteWholeFile(folder_ / L"broken.jpg", "no picture in here"));
  CPersonRecorder recorder;
  recorder.QueueFileName(folder_ / L"wide.bmp");
  recorder.QueueFileName(folder_ / L"small.bmp");
  recorder.QueueFileName(folder_ / L"broken.jpg");     // into the first picture: ignored
  recorder.QueueFileName(folder_ / L"saved.bmp");
  recorder.QueueFileName(folder_ / L"typed");          // no extension: the dialog gives .jpg
  recorder.QueueFileName(folder_ / L"refused.jpeg");   // no encoder: nothing written, said so
  testsupport::DialogDriver driver;
  driver.OnTemplate(IDD_IMAGECOMBO, [&](DialogHands& hands) {
    hands.Click(IDC_BUTTON_SAVE);  // no combination yet: nothing asked
    // A question asked here would use up wide.bmp and shift every later answer by one.
    EXPECT_TRUE(recorder.GetFileQuestions().empty());
    hands.Click(IDC_BUTTON_LOADIMAGE1);
    hands.Click(IDC_BUTTON_LOADIMAGE2);
    // Gets broken.jpg. The wide picture must survive this, or the Or below would not show its
    // colour in the corners.
    hands.Click(IDC_BUTTON_LOADIMAGE1);
    hands.Click(IDC_BUTTON_OR);
    // The 1000 x 100 result covers the whole frame, its corners included.
    const CSize size = ResultControlSize(hands);
    EXPECT_EQ(0xC81E1Eu, ShownControlPixel(hands, 0, 0));
    EXPECT_EQ(0xC81E1Eu, ShownControlPixel(hands, size.cx - 1, size.cy - 1));
    hands.Click(IDC_BUTTON_SAVE);
    hands.Click(IDC_BUTTON_SAVE);
    hands.Click(IDC_BUTTON_SAVE);
    hands.Click(IDOK);
  });
  RunCommandOn(folder_.Path());
  EXPECT_EQ(1, driver.Answered());

  const auto& questions = recorder.GetFileQuestions();
  ASSERT_EQ(6u, questions.size());
  // The first three questions come from the load buttons, among them the one answered with the
  // broken file.
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(questions[i].bOpenFileDialog);
    EXPECT_EQ(CString(L"Input image"), questions[i].strTitle);
    EXPECT_EQ(CString(L"Image Files(.bmp.jpg)|*.bmp;*.jpg|"), questions[i].strFilter);
    EXPECT_TRUE(questions[i].dwFlags & OFN_HIDEREADONLY);
  }
  for (size_t i = 3; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(questions[i].bOpenFileDialog);
    EXPECT_EQ(CString(L"Save Image"), questions[i].strTitle);
    EXPECT_EQ(CString(L"BMP Files(*.bmp)|*.bmp|JPG Files(*.jpg)|*.jpg|"), questions[i].strFilter);
    EXPECT_EQ(CString(L"jpg"), questions[i].strDefExt);
    EXPECT_TRUE(questions[i].strFileName.IsEmpty());
    // Only these two flags are compared, so others may be set as well.
    EXPECT_EQ(static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT),
              questions[i].dwFlags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
  }

  const struct {
    const wchar_t* file;
    const char* format;
    // The largest difference allowed per channel: a BMP must match exactly, while JPEG is lossy.
    int tolerance;
  } saved[] = {{L"saved.bmp", "BMP", 0}, {L"typed.jpg", "JPEG", 6}};
  for (const auto& s : saved) {
    SCOPED_TRACE(s.format);
    const mosaicor_test::MagickPicture picture = mosaicor_test::ReadWithImageMagick((folder_ / s.file).GetString());
    ASSERT_EQ("", picture.error);
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(0u, picture.format.rfind(s.format, 0)) << picture.format;  // BMP3 is a BMP
    ASSERT_EQ(1000, picture.width);
    ASSERT_EQ(100, picture.height);
    // Or of the two: the small picture's 10 x 10 in the middle, the wide one around it.
    const struct {
      // The small picture covers columns 495 to 504 and rows 45 to 54. There C8 | 0A = CA and 1E |
      // 0A = 1E, so only red differs from the wide picture's colour.
      int x, y;
      std::uint32_t rgb;
    } samples[] = {{0, 0, 0xC81E1E}, {999, 99, 0xC81E1E}, {200, 50, 0xC81E1E}, {497, 47, 0xCA1E1E},
                   {502, 52, 0xCA1E1E}};
    for (const auto& sample : samples)
      for (int shift : {0, 8, 16})
        EXPECT_NEAR(static_cast<int>((sample.rgb >> shift) & 0xFF),
                    static_cast<int>((picture.At(sample.x, sample.y) >> shift) & 0xFF), s.tolerance)
            << sample.x << "," << sample.y;
  }
  // The name with the extension that has no encoder must leave no file behind, not even an empty
  // one.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(folder_ / L"refused.jpeg"));
  ASSERT_EQ(1u, recorder.GetPrompts().size());
  // The message begins with this text, and the file name follows somewhere after it.
  EXPECT_EQ(0, recorder.GetPrompts()[0].strText.Find(L"The image was not saved:"));
  EXPECT_GT(recorder.GetPrompts()[0].strText.Find(L"refused.jpeg"), 0);
}

// No CPersonRecorder stands in here, so the system's own Save dialog comes up and the driver types
// the name into it. The default extension is thus tested as Windows applies it.
TEST_F(MosaicorDialogTest, ANameTypedWithoutExtensionInTheSystemsSaveDialogIsAJpeg) {
  testsupport::DialogDriver driver;
  testsupport::AnswerSaveAs(driver, L"Save Image", (folder_ / L"typed").GetString());
  driver.OnTemplate(IDD_IMAGECOMBO, [&](DialogHands& hands) {
    PumpUntil([&] { return hands.RowCount(IDC_LIST_IMAGE) == 4; });
    SelectFile(hands, L"first.bmp");
    hands.Click(IDC_BUTTON_TOIMAGE1);
    SelectFile(hands, L"second.BMP");
    hands.Click(IDC_BUTTON_TOIMAGE2);
    hands.Click(IDC_BUTTON_AVERAGE);
    hands.Click(IDC_BUTTON_SAVE);
    hands.Click(IDOK);
  });
  RunCommandOn(folder_.Path());
  // Two dialogs were answered: "Assembling Images" and the Save dialog opened from it.
  EXPECT_EQ(2, driver.Answered());
  const mosaicor_test::MagickPicture picture = mosaicor_test::ReadWithImageMagick((folder_ / L"typed.jpg").GetString());
  ASSERT_EQ("", picture.error);
  EXPECT_EQ("JPEG", picture.format);
  EXPECT_EQ(100, picture.width);
  EXPECT_EQ(80, picture.height);
  // The extension was added to the name; nothing was written under the name as typed.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(folder_ / L"typed"));
}

// Two runs of the command in one test: the first changes the folder and cancels a second browse,
// the next must know nothing of the picture chosen before.
TEST_F(MosaicorDialogTest, AnotherFolderAndAFreshDialogEachRun) {
  testsupport::TemporaryFolder other(L"mosaicor_other");
  ASSERT_TRUE(mosaicor_test::WriteBmpFile(other / L"only.bmp", UniformPicture(12, 12, 0x112233)));
  CPersonRecorder recorder;
  recorder.QueueFileName(other.Path());
  recorder.QueueFileName(L"");  // cancelled: the list's folder stays
  testsupport::DialogDriver driver;
  driver.OnTemplate(IDD_IMAGECOMBO, [&](DialogHands& hands) {
    PumpUntil([&] { return hands.RowCount(IDC_LIST_IMAGE) == 4; });
    SelectFile(hands, L"first.bmp");
    hands.Click(IDC_BUTTON_TOIMAGE1);
    hands.Click(IDC_BUTTON_BROWSE);
    EXPECT_EQ(other.Path(), hands.Text(IDC_EDIT_DIR)) << "the folder as the browser gave it";
    // The list held four rows a moment ago, so the wait is for the new folder's single file.
    PumpUntil([&] { return hands.RowCount(IDC_LIST_IMAGE) == 1; });
    ASSERT_EQ(1, hands.RowCount(IDC_LIST_IMAGE));
    EXPECT_EQ(CString(L"only.bmp"), hands.RowText(IDC_LIST_IMAGE, 0, 0));
    hands.Click(IDC_BUTTON_BROWSE);
    // After the cancelled browse the folder is the same but shown with a backslash at its end, and
    // the list still has its one file.
    EXPECT_EQ(other.Path() + L"\\", hands.Text(IDC_EDIT_DIR));
    EXPECT_EQ(1, hands.RowCount(IDC_LIST_IMAGE));
    hands.Close();
  });
  // The second run starts empty: no first picture kept from the first.
  driver.OnTemplate(IDD_IMAGECOMBO, [&](DialogHands& hands) {
    // This handler serves the second run. Add must ask for the first image, although the earlier
    // run had put first.bmp there.
    hands.Click(IDC_BUTTON_ADD);
    hands.Click(IDOK);
  });
  RunCommandOn(folder_.Path());
  RunCommandOn(folder_.Path());
  EXPECT_EQ(2, driver.Answered());

  const auto& questions = recorder.GetFileQuestions();
  // The cancelled browse counts as a question too.
  ASSERT_EQ(2u, questions.size());
  EXPECT_TRUE(questions[0].bFolder);
  EXPECT_EQ(CString(L"Select File Catalog"), questions[0].strTitle);
  // One prompt over both runs, and it comes from the Add click in the second.
  EXPECT_EQ((std::vector<CString>{L"Please select the first image!"}), PromptTexts(recorder));
}

}  // namespace
