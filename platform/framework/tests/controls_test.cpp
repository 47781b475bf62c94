// CButton and CComboBox: made by Create under a parent, their state read and changed through
// the objects while the system's controls do the work; notifications reach the parent.
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"

namespace {

// Notes the control notifications it receives.
class CNotedParent : public CWnd {
public:
  // One WM_COMMAND from a control: its identifier comes from the low word of wParam and the
  // notification code from the high word.
  struct Notice {
    UINT nID;
    UINT nCode;
  };
  std::vector<Notice> m_notices;

protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // For a control, lParam carries its window handle; menu and accelerator commands have zero
    // there and are not noted. The base class still gets the message, so normal routing goes on.
    if (lParam != 0) m_notices.push_back({LOWORD(wParam), HIWORD(wParam)});
    return CWnd::OnCommand(wParam, lParam);
  }
};

class ControlsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A popup needs no owner window. If creation fails, the assertion in SetUp keeps the test body
    // from running.
    ASSERT_TRUE(parent_.CreateEx(0, nullptr, L"Controls host", WS_POPUP | WS_VISIBLE, 40, 40, 320, 240, nullptr,
                                 nullptr));
  }
  // The control objects are locals of the test body, so they are gone before the parent window is
  // destroyed here.
  void TearDown() override { parent_.DestroyWindow(); }

  static std::vector<CString> Entries(const CComboBox& combo) {
    std::vector<CString> entries;
    for (int i = 0; i < combo.GetCount(); ++i) {
      CString text;
      combo.GetLBText(i, text);
      entries.push_back(text);
    }
    return entries;
  }

  CNotedParent parent_;
};

TEST_F(ControlsTest, CheckBoxKeepsItsStateAndAClickTogglesItAndTellsTheParent) {
  CButton check;
  ASSERT_TRUE(check.Create(L"Framelet", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(70, 30, 220, 50), &parent_, 60001));
  wchar_t name[32] = {};
  ::GetClassNameW(check.GetSafeHwnd(), name, 32);
  // Window class names do not depend on case, hence the comparison that ignores it.
  EXPECT_EQ(0, ::lstrcmpiW(L"Button", name));
  EXPECT_EQ(60001, check.GetDlgCtrlID());
  // WS_CHILD was not among the styles passed, so Create must have added it.
  EXPECT_TRUE(check.GetStyle() & WS_CHILD);
  EXPECT_EQ(static_cast<UINT>(BS_AUTOCHECKBOX), check.GetButtonStyle() & BS_TYPEMASK);
  EXPECT_TRUE(check.IsKindOf(RUNTIME_CLASS(CButton)));
  EXPECT_EQ(&check, CWnd::FromHandlePermanent(check.GetSafeHwnd()));
  CString caption;
  check.GetWindowText(caption);
  EXPECT_EQ(CString(L"Framelet"), caption);

  EXPECT_EQ(BST_UNCHECKED, check.GetCheck());
  check.SetCheck(BST_CHECKED);
  EXPECT_EQ(BST_CHECKED, check.GetCheck());
  EXPECT_TRUE(check.GetState() & BST_CHECKED);
  EXPECT_TRUE(parent_.m_notices.empty());  // setting the state is no click

  // BM_CLICK acts as a press and release and returns after the parent has been told, so the notice
  // can be read at once without pumping messages.
  check.SendMessage(BM_CLICK);
  EXPECT_EQ(BST_UNCHECKED, check.GetCheck());
  ASSERT_EQ(1u, parent_.m_notices.size());
  EXPECT_EQ(60001u, parent_.m_notices[0].nID);
  EXPECT_EQ(static_cast<UINT>(BN_CLICKED), parent_.m_notices[0].nCode);
  check.SendMessage(BM_CLICK);
  EXPECT_EQ(BST_CHECKED, check.GetCheck());
}

TEST_F(ControlsTest, ThreeStateBoxAndStyleChange) {
  CButton box;
  ASSERT_TRUE(box.Create(L"", WS_VISIBLE | BS_AUTO3STATE, CRect(5, 5, 100, 25), &parent_, 7));
  box.SetCheck(BST_INDETERMINATE);
  EXPECT_EQ(BST_INDETERMINATE, box.GetCheck());
  box.SetButtonStyle(BS_PUSHBUTTON);
  EXPECT_EQ(static_cast<UINT>(BS_PUSHBUTTON), box.GetButtonStyle() & BS_TYPEMASK);
  // This changes only the pushed look; it is separate from the check state.
  box.SetState(TRUE);
  EXPECT_TRUE(box.GetState() & BST_PUSHED);
  box.SetState(FALSE);
  EXPECT_FALSE(box.GetState() & BST_PUSHED);
}

TEST_F(ControlsTest, SortedDropDownListPlacesStringsInOrderAndKeepsTheirData) {
  CComboBox combo;
  // The height of 150 includes the list when dropped, not just the closed box.
  ASSERT_TRUE(combo.Create(WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT, CRect(10, 10, 200, 150), &parent_, 1009));
  wchar_t name[32] = {};
  ::GetClassNameW(combo.GetSafeHwnd(), name, 32);
  EXPECT_EQ(0, ::lstrcmpiW(L"ComboBox", name));
  EXPECT_TRUE(combo.IsKindOf(RUNTIME_CLASS(CComboBox)));
  EXPECT_EQ(0, combo.GetCount());
  EXPECT_EQ(CB_ERR, combo.GetCurSel());

  // AddString returns the place the sort chose: VFWVideo is alone at 0, DShowDisplay goes before
  // it at 0, and USB Camera lands between them at 1.
  EXPECT_EQ(0, combo.AddString(L"VFWVideo"));
  EXPECT_EQ(0, combo.AddString(L"DShowDisplay"));
  EXPECT_EQ(1, combo.AddString(L"USB Camera"));
  EXPECT_EQ(3, combo.GetCount());
  EXPECT_EQ((std::vector<CString>{L"DShowDisplay", L"USB Camera", L"VFWVideo"}), Entries(combo));
  EXPECT_EQ(12, combo.GetLBTextLen(0));

  EXPECT_NE(CB_ERR, combo.SetItemData(2, 42));
  EXPECT_EQ(42u, combo.GetItemData(2));
  EXPECT_EQ(2, combo.FindStringExact(-1, L"vfwvideo"));  // the system's search ignores case
  // The exact search needs the whole text, while FindString below accepts a beginning. A start of
  // -1 searches from the top.
  EXPECT_EQ(CB_ERR, combo.FindStringExact(-1, L"VFW"));
  EXPECT_EQ(2, combo.FindString(-1, L"VFW"));

  EXPECT_EQ(0, combo.SetCurSel(0));
  EXPECT_EQ(0, combo.GetCurSel());
  CString shown;
  combo.GetWindowText(shown);
  EXPECT_EQ(CString(L"DShowDisplay"), shown);  // a drop-down list shows its selected entry
  EXPECT_EQ(1, combo.SelectString(-1, L"USB"));
  EXPECT_EQ(1, combo.GetCurSel());
  // Passing -1 clears the selection, and the control answers CB_ERR even though it did as asked.
  EXPECT_EQ(CB_ERR, combo.SetCurSel(-1));
  EXPECT_EQ(CB_ERR, combo.GetCurSel());

  // The text starts filled so that the check can tell a cleared string from an untouched one;
  // index 7 is past the three entries.
  CString text(L"left over");
  combo.GetLBText(7, text);
  EXPECT_TRUE(text.IsEmpty());
  // The result is the number of entries left, not an index.
  EXPECT_EQ(2, combo.DeleteString(0));
  EXPECT_EQ((std::vector<CString>{L"USB Camera", L"VFWVideo"}), Entries(combo));
  combo.ResetContent();
  EXPECT_EQ(0, combo.GetCount());
}

TEST_F(ControlsTest, UnsortedListKeepsInsertionPlacesAndTheDroppedList) {
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 200, 150), &parent_, 2000));
  EXPECT_EQ(0, combo.AddString(L"zeta"));
  EXPECT_EQ(1, combo.AddString(L"alpha"));
  EXPECT_EQ(1, combo.InsertString(1, L"中文"));
  // An index of -1 appends. Without CBS_SORT the entries otherwise stay where they were put.
  EXPECT_EQ(3, combo.InsertString(-1, L"end"));
  EXPECT_EQ((std::vector<CString>{L"zeta", L"中文", L"alpha", L"end"}), Entries(combo));
  EXPECT_FALSE(combo.GetDroppedState());
  combo.ShowDropDown(TRUE);
  EXPECT_TRUE(combo.GetDroppedState());
  combo.ShowDropDown(FALSE);
  EXPECT_FALSE(combo.GetDroppedState());
}

}  // namespace
