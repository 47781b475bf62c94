// The dialog layer: dialogs from templates, modeless and modal (their own loop, the owner
// disabled meanwhile, nesting), the dialog keys through the pre-translation step, data
// exchange with its number check, the report list and radio buttons, the person seam's
// record of modal dialogs, and the dialog driver that answers them in tests.

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <cmath>

#include "TestSupport.h"
#include "framework/framework.h"
#include "test_resources.h"
#include "testsupport/DialogDriver.h"

namespace {

using testsupport::DialogDriver;
using testsupport::DialogHands;
using testsupport::PumpMessages;

// The form the dialog tests drive. Its counters record how often each handler ran, which lets a
// test tell a refused, hidden or skipped dialog from one that ended normally.
class CFormDialog : public CDialog {
public:
  explicit CFormDialog(CWnd* pParent = nullptr) : CDialog(IDD_TEST_FORM, pParent) {}

  double m_dNumber = 0.0;
  CString m_strText;
  CListCtrl m_list;
  int m_nInits = 0;
  int m_nOKs = 0;
  int m_nCancels = 0;
  INT_PTR m_nNestedResult = 0;

protected:
  BOOL OnInitDialog() override {
    ++m_nInits;
    // The base call has to come first: the exchange it starts reaches DDX_Control, which ties
    // m_list to its control. The columns below need that window.
    CDialog::OnInitDialog();
    m_list.InsertColumn(0, L"No.", LVCFMT_LEFT, 40);
    m_list.InsertColumn(1, L"Value", LVCFMT_LEFT, 120);
    // The third argument is the button to check, so the form starts with B; the radio button test
    // relies on it.
    CheckRadioButton(IDC_TEST_RADIO_A, IDC_TEST_RADIO_B, IDC_TEST_RADIO_B);
    return TRUE;
  }
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, IDC_TEST_LIST, m_list);
    DDX_Text(pDX, IDC_TEST_NUMBER, m_dNumber);
    DDX_Text(pDX, IDC_TEST_TEXT, m_strText);
  }
  void OnOK() override {
    // Counted before the base class validates, so a refused OK counts too: one refusal and one
    // success give 2.
    ++m_nOKs;
    CDialog::OnOK();
  }
  void OnCancel() override {
    ++m_nCancels;
    CDialog::OnCancel();
  }
  afx_msg void OnNested() {
    // The same template again, owned by this dialog. DoModal blocks inside this handler, so the
    // click that led here does not return until the inner dialog has ended.
    CFormDialog inner(this);
    m_nNestedResult = inner.DoModal();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFormDialog, CDialog)
  ON_BN_CLICKED(IDC_TEST_NESTED, &CFormDialog::OnNested)
END_MESSAGE_MAP()

class DialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A visible popup, so that the tests can see it being disabled and enabled again around a
    // modal dialog.
    owner_.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, 20, 20, 200, 100, nullptr, nullptr);
    ::SetForegroundWindow(owner_);
    PumpMessages(20);
  }
  void TearDown() override {
    owner_.DestroyWindow();
    PumpMessages(10);
  }
  CWnd owner_;
};

TEST_F(DialogTest, ModalRunsItsOwnLoopWithTheOwnerDisabledAndReadsTheFields) {
  CPersonRecorder person;
  DialogDriver driver;
  BOOL ownerEnabled = TRUE;
  CString shown;
  // Answers are registered before DoModal, which does not return until something ends the dialog.
  // The lambda runs inside that loop, so the locals it captures by reference are still alive.
  driver.OnTemplate(IDD_TEST_FORM, [&](DialogHands& hands) {
    ownerEnabled = ::IsWindowEnabled(owner_);
    shown = hands.Text(IDC_TEST_NUMBER);
    // The blanks around the number are part of the check: they are skipped, and the member reads
    // 12.75.
    hands.Type(IDC_TEST_NUMBER, L" 12.75 ");
    hands.Type(IDC_TEST_TEXT, L"typed");
    hands.Click(IDOK);
  });
  CFormDialog dlg(&owner_);
  dlg.m_dNumber = 1.0 / 3.0;
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(1, driver.Answered());
  EXPECT_FALSE(ownerEnabled);
  // The owner is usable again by the time DoModal returns.
  EXPECT_TRUE(::IsWindowEnabled(owner_));
  EXPECT_EQ(CString(L"0.333333333333333"), shown);  // 15 significant digits
  EXPECT_DOUBLE_EQ(12.75, dlg.m_dNumber);
  EXPECT_EQ(CString(L"typed"), dlg.m_strText);
  EXPECT_EQ(nullptr, dlg.GetSafeHwnd());  // the window went with the loop
  ASSERT_EQ(1u, person.GetDialogs().size());
  EXPECT_EQ(static_cast<UINT>(IDD_TEST_FORM), person.GetDialogs()[0].nIDTemplate);
  EXPECT_EQ(CString(L"Form"), person.GetDialogs()[0].strCaption);
}

TEST_F(DialogTest, NumbersAreShownWith15DigitsAndReadOnlyWhenWhollyFinite) {
  // With 15 significant digits 0.1 + 0.2, which a double holds as about 0.30000000000000004, shows
  // as 0.3. 123456789.123456789 spends nine digits before the point, leaving six after it:
  // .123457.
  struct Shown {
    double value;
    const wchar_t* text;
  } shown[] = {{2.5, L"2.5"}, {0.1 + 0.2, L"0.3"}, {1e20, L"1e+20"}, {123456789.123456789, L"123456789.123457"},
               {-0.0625, L"-0.0625"}};
  for (const Shown& s : shown) {
    SCOPED_TRACE(s.text);
    EXPECT_EQ(CString(s.text), AfxFormatDouble(s.value));
    double back = 0.0;
    ASSERT_TRUE(AfxParseDouble(AfxFormatDouble(s.value), &back));
    // Fifteen digits do not restore every double exactly, so the tolerance is relative. For
    // 123456789.123456789 the text is off by about 2.1e-7, while the limit is about 1.2e-6.
    EXPECT_NEAR(s.value, back, std::fabs(s.value) * 1e-14);
  }
  struct Read {
    const wchar_t* text;
    bool ok;
    // Not used in the refused rows, where the check below expects the starting value instead.
    double value;
  } reads[] = {{L" 7 ", true, 7.0},   {L"-1e-3", true, -0.001}, {L"1e308", true, 1e308}, {L"12abc", false, 0},
               {L"1e999", false, 0},  {L"nan", false, 0},       {L"inf", false, 0},      {L"", false, 0},
               {L"abc", false, 0},    {L"-", false, 0},         {L"1 2", false, 0}};
  for (const Read& r : reads) {
    SCOPED_TRACE(r.text);
    // A value that no accepted row yields, so finding it afterwards shows that a refused text left
    // the output untouched.
    double value = -5.0;
    EXPECT_EQ(r.ok, AfxParseDouble(r.text, &value) != FALSE);
    EXPECT_DOUBLE_EQ(r.ok ? r.value : -5.0, value);
  }
}

TEST_F(DialogTest, ARefusedNumberTellsTheUserAndKeepsTheDialogOpenOnTheEdit) {
  // One text for each kind of refusal: trailing characters, overflow, a value that is not finite,
  // and no number at all.
  for (const wchar_t* bad : {L"12abc", L"1e999", L"nan", L"abc"}) {
    SCOPED_TRACE(bad);
    CPersonRecorder person;
    DialogDriver driver;
    driver.OnTemplate(IDD_TEST_FORM, [&](DialogHands& hands) {
      hands.Type(IDC_TEST_NUMBER, bad);
      // This OK is refused: the exchange fails on the number, the prompt goes to the recorder and
      // the loop keeps running.
      hands.Click(IDOK);
      // Seen once the dialog's loop has had its turn after the click.
      driver.Then(hands, [](DialogHands& refused) {
        ASSERT_TRUE(::IsWindowVisible(refused.Hwnd())) << "the dialog stays open";
        // The refusal puts the focus back on the edit at fault.
        EXPECT_EQ(refused.Item(IDC_TEST_NUMBER), ::GetFocus());
        refused.Type(IDC_TEST_NUMBER, L"4");
        refused.Click(IDOK);
      });
    });
    CFormDialog dlg(&owner_);
    dlg.m_dNumber = 9.0;
    EXPECT_EQ(IDOK, dlg.DoModal());
    // The refused click and the accepted one.
    EXPECT_EQ(2, dlg.m_nOKs);
    EXPECT_DOUBLE_EQ(4.0, dlg.m_dNumber);
    // One prompt for two clicks, since the corrected 4 passes without a question.
    ASSERT_EQ(1u, person.GetPrompts().size());
    EXPECT_EQ(AfxEnterNumberPrompt(), person.GetPrompts()[0].strText);
  }
}

TEST_F(DialogTest, ModalLoopsNestAndEachOwnerComesBack) {
  CPersonRecorder person;
  DialogDriver driver;
  BOOL outerEnabledDuringInner = TRUE;
  HWND outer = nullptr;
  // Both answers name the same template and are used in the order they were registered: this one
  // for the outer dialog, the next for the inner. The second runs while this one is still waiting
  // in its click.
  driver.OnTemplate(IDD_TEST_FORM, [&](DialogHands& hands) {
    outer = hands.Hwnd();
    hands.Click(IDC_TEST_NESTED);  // returns once the inner dialog is over
    EXPECT_TRUE(::IsWindowEnabled(outer));
    hands.Click(IDCANCEL);
  });
  driver.OnTemplate(IDD_TEST_FORM, [&](DialogHands& hands) {
    // The first answer stored outer before clicking, so the handle is already valid here.
    outerEnabledDuringInner = ::IsWindowEnabled(outer);
    EXPECT_NE(outer, hands.Hwnd());
    hands.Close();  // the caption's close box is Cancel
  });
  CFormDialog dlg(&owner_);
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  EXPECT_EQ(IDCANCEL, dlg.m_nNestedResult);
  EXPECT_FALSE(outerEnabledDuringInner);
  EXPECT_EQ(2, driver.Answered());
  EXPECT_EQ(2u, person.GetDialogs().size());
  EXPECT_TRUE(::IsWindowEnabled(owner_));
}

TEST_F(DialogTest, TheRecorderAnswersAQueuedResultWithoutShowingTheDialog) {
  CPersonRecorder person;
  // Queued results are handed out in order, one for each DoModal call.
  person.QueueDialogResult(IDCANCEL);
  person.QueueDialogResult(IDOK);
  CFormDialog dlg(&owner_);
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  EXPECT_EQ(IDOK, dlg.DoModal());
  // No window was made, so OnInitDialog did not run either; the caption recorded below is still
  // the form's.
  EXPECT_EQ(0, dlg.m_nInits);
  EXPECT_EQ(nullptr, dlg.GetSafeHwnd());
  ASSERT_EQ(2u, person.GetDialogs().size());
  EXPECT_EQ(CString(L"Form"), person.GetDialogs()[1].strCaption);
}

TEST_F(DialogTest, AModelessDialogTakesTabEnterAndEscapeThroughThePump) {
  CPersonRecorder person;
  CFormDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_TEST_FORM, &owner_));
  dlg.ShowWindow(SW_SHOW);
  ::SetForegroundWindow(dlg);
  PumpMessages(30);
  EXPECT_EQ(1, dlg.m_nInits);
  EXPECT_FALSE(dlg.IsModal());
  EXPECT_TRUE(::IsWindowEnabled(owner_));
  ::SetFocus(dlg.GetDlgItem(IDC_TEST_NUMBER)->GetSafeHwnd());
  // Posts the key to the focused window instead of sending it, because a sent message would bypass
  // the message loop and with it the pre-translation step. The key-up's 0xC0000001 is a repeat
  // count of 1 with the previous-state and transition bits set.
  auto press = [](UINT key) {
    ::PostMessageW(::GetFocus(), WM_KEYDOWN, key, 1);
    ::PostMessageW(::GetFocus(), WM_KEYUP, key, 0xC0000001);
    PumpMessages(30);
  };
  press(VK_TAB);
  EXPECT_EQ(dlg.GetDlgItem(IDC_TEST_TEXT)->GetSafeHwnd(), ::GetFocus());
  press(VK_ESCAPE);
  EXPECT_EQ(1, dlg.m_nCancels);
  EXPECT_FALSE(dlg.IsWindowVisible());  // a modeless dialog is hidden, its window kept

  // Escape hid the dialog, so it has to be shown again before it can take the focus.
  dlg.ShowWindow(SW_SHOW);
  ::SetFocus(dlg.GetDlgItem(IDC_TEST_NUMBER)->GetSafeHwnd());
  DialogHands(dlg).Type(IDC_TEST_NUMBER, L"8.5");
  // OK runs the data exchange in a modeless dialog too, which is how 8.5 reaches the member.
  press(VK_RETURN);  // the default button
  EXPECT_EQ(1, dlg.m_nOKs);
  EXPECT_DOUBLE_EQ(8.5, dlg.m_dNumber);

  dlg.ShowWindow(SW_SHOW);
  DialogHands(dlg).Close();
  PumpMessages(30);
  // Escape was the first cancel, the close box the second.
  EXPECT_EQ(2, dlg.m_nCancels);
  EXPECT_TRUE(person.GetPrompts().empty());
  // Neither OK nor Cancel destroyed the window, so the test does.
  dlg.DestroyWindow();
}

TEST_F(DialogTest, ReportListRowsSelectionAndRadioButtons) {
  CFormDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_TEST_FORM, &owner_));
  CListCtrl& list = dlg.m_list;
  EXPECT_EQ(CString(L"Value"), list.GetColumnHeading(1));
  EXPECT_EQ(120, list.GetColumnWidth(1));
  for (int i = 0; i < 3; ++i) {
    CString text;
    text.Format(L"%d", i + 1);
    EXPECT_EQ(i, list.InsertItem(i, text));
    text.Format(L"%.6f", 0.5 * i);
    EXPECT_TRUE(list.SetItemText(i, 1, text));
  }
  EXPECT_EQ(3, list.GetItemCount());
  EXPECT_EQ(CString(L"1.000000"), list.GetItemText(2, 1));
  EXPECT_EQ(nullptr, list.GetFirstSelectedItemPosition());
  DialogHands(dlg).SelectRow(IDC_TEST_LIST, 1);
  POSITION pos = list.GetFirstSelectedItemPosition();
  ASSERT_NE(nullptr, pos);
  // Returns the row at pos and moves pos to the next selected one; with a single row selected it
  // becomes null.
  EXPECT_EQ(1, list.GetNextSelectedItem(pos));
  EXPECT_EQ(nullptr, pos);
  EXPECT_TRUE(list.DeleteItem(0));
  // Rows below a deleted one move up: of 1, 2, 3 the rows 2 and 3 remain, so index 1 now holds
  // "3".
  EXPECT_EQ(CString(L"3"), list.GetItemText(1, 0));

  EXPECT_EQ(IDC_TEST_RADIO_B, dlg.GetCheckedRadioButton(IDC_TEST_RADIO_A, IDC_TEST_RADIO_B));
  // Checking A clears B, as both belong to one group.
  DialogHands(dlg).Click(IDC_TEST_RADIO_A);
  EXPECT_EQ(IDC_TEST_RADIO_A, dlg.GetCheckedRadioButton(IDC_TEST_RADIO_A, IDC_TEST_RADIO_B));
  EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), dlg.IsDlgButtonChecked(IDC_TEST_RADIO_B));
  dlg.DestroyWindow();
  // The reference is to a member of dlg, which outlives its window, so it can still be asked for
  // its handle.
  EXPECT_EQ(nullptr, list.GetSafeHwnd());  // the control let go with its window
}

// Carries DoModal's result out of the block below to the check that follows it.
INT_PTR g_unansweredResult = 0;

TEST_F(DialogTest, TheDriverFailsAndCancelsADialogNobodyAnswers) {
  // Passes if the block produces exactly one non-fatal failure containing the given text. With no
  // answer registered, the driver has to report the dialog and cancel it, or DoModal would not
  // return.
  EXPECT_NONFATAL_FAILURE(
      {
        DialogDriver driver(150);
        CFormDialog dlg;
        g_unansweredResult = dlg.DoModal();
      },
      "a dialog nobody answered");
  EXPECT_EQ(IDCANCEL, g_unansweredResult);
}

TEST_F(DialogTest, TheDriverAnswersARealMessageBoxByItsCaption) {
  DialogDriver driver;
  CString text;
  // No recorder is set up in this test, so a real box appears. It is found by the application name
  // in its caption, and the answer must be in place before the blocking call.
  driver.OnCaption(AfxGetAppName(), [&](DialogHands& hands) { hands.Click(IDNO); });
  EXPECT_EQ(IDNO, AfxMessageBox(L"Go on?", MB_YESNO));
  EXPECT_EQ(1, driver.Answered());
}

}  // namespace
