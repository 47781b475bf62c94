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

// The folder is stored with its backslash in a column of 255 characters: a longer one is
// refused at OK with a message, and the dialog stays open until the folder fits. Whether it
// stayed open is seen once the dialog's loop has had its turn after the click.
TEST(DlgSaveSetting, AFolderLongerThanItsColumnIsRefusedAtOk) {
  const CString strFits = L"C:\\" + CString(L'f', kSettingsTextMax - 4);  // and its backslash: 255
  const CString strTooLong = strFits + L"g";
  CPersonRecorder person;
  person.QueueDialogResult(CPersonRecorder::kRunDialog);
  DialogDriver driver;
  driver.OnTemplate(IDD_SAVESETTING, [&](DialogHands& hands) {
    hands.Type(IDC_EDIT_SAVEDIR, strTooLong);
    hands.Click(IDOK);
    driver.Then(hands, [&](DialogHands& refused) {
      ASSERT_TRUE(::IsWindowVisible(refused.Hwnd())) << "the dialog stays open on a folder too long";
      refused.Type(IDC_EDIT_SAVEDIR, strFits);
      refused.Click(IDOK);
      driver.Then(refused, [](DialogHands& taken) {
        EXPECT_FALSE(::IsWindow(taken.Hwnd())) << "a folder that fits ends the dialog";
        if (::IsWindow(taken.Hwnd())) taken.Click(IDCANCEL);
      });
    });
  });
  g_nSaveType = 0;
  CDlgSaveSetting dlg;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  ASSERT_EQ(person.GetPrompts().size(), 1u);
  EXPECT_NE(person.GetPrompts()[0].strText.Find(L"255"), -1);
  EXPECT_EQ(dlg.m_strSaveDirectory, strFits);
  EXPECT_EQ(WithTrailingBackslash(dlg.m_strSaveDirectory).GetLength(), kSettingsTextMax);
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
