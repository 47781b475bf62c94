// The save-settings dialog on the screen: the format radios and the folder text, and the
// folder browser, which leaves the text ending in a backslash whether it chose or was
// cancelled.
#include <gtest/gtest.h>

#include "LensmateFixture.h"
#include "resource.h"
#include "settings/DlgSaveSetting.h"
#include "startup/AppDirectory.h"
#include "startup/SaveSettings.h"
#include "testsupport/DialogDriver.h"

namespace {

using larkspire_test::TemporaryFolder;
using testsupport::DialogDriver;
using testsupport::DialogHands;

TEST(DlgSaveSetting, TheBrowserAlwaysLeavesATrailingBackslash) {
  TemporaryFolder chosen(L"browse");
  CPersonRecorder person;
  person.QueueDialogResult(CPersonRecorder::kRunDialog);
  person.QueueFileName(L"");               // the first browse is cancelled
  person.QueueFileName(chosen.Path());     // the second chooses a folder
  DialogDriver driver;
  driver.OnTemplate(IDD_SAVESETTING, [&](DialogHands& hands) {
    EXPECT_EQ(hands.Caption(), L"Save settings");
    EXPECT_TRUE(hands.IsChecked(IDC_RADIO_BMP));
    EXPECT_EQ(hands.Text(IDC_EDIT_SAVEDIR), L"D:\\Stills\\");
    hands.Type(IDC_EDIT_SAVEDIR, L"C:\\typed");
    hands.Click(IDC_BUTTON_BROWSE);
    EXPECT_EQ(hands.Text(IDC_EDIT_SAVEDIR), L"C:\\typed\\");
    hands.Click(IDC_BUTTON_BROWSE);
    EXPECT_EQ(hands.Text(IDC_EDIT_SAVEDIR), chosen.Path() + L"\\");
    hands.Click(IDC_RADIO_JPG);
    hands.Click(IDOK);
  });

  g_nSaveType = 0;
  CDlgSaveSetting dlg;
  EXPECT_EQ(dlg.m_strSaveDirectory, GetAppDirectory());
  dlg.SetValues(0, L"D:\\Stills\\");
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_nSaveType, 1);
  EXPECT_EQ(dlg.m_strSaveDirectory, chosen.Path() + L"\\");

  ASSERT_EQ(person.GetFileQuestions().size(), 2u);
  for (const auto& question : person.GetFileQuestions()) {
    EXPECT_TRUE(question.bFolder);
    EXPECT_EQ(question.strTitle, L"Choose file directories");
    EXPECT_TRUE(question.dwFlags & BIF_RETURNONLYFSDIRS);
  }
}

TEST(DlgSaveSetting, ValuesAreTakenOnlyForAValidCurrentType) {
  struct Case {
    int nCurrentType;
    bool bTaken;
  };
  for (const Case& c : {Case{0, true}, Case{1, true}, Case{7, false}}) {
    SCOPED_TRACE(c.nCurrentType);
    g_nSaveType = c.nCurrentType;
    CDlgSaveSetting dlg;
    dlg.SetValues(1, L"E:\\Pictures\\");
    EXPECT_EQ(dlg.m_nSaveType, c.bTaken ? 1 : 0);
    EXPECT_EQ(dlg.m_strSaveDirectory, c.bTaken ? CString(L"E:\\Pictures\\") : GetAppDirectory());
  }
  g_nSaveType = 0;
}

}  // namespace
