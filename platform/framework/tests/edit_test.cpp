// CEdit: a child edit control under the framework: creation, selection and the clipboard.
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

class EditTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(parent_.CreateEx(0, nullptr, L"Edit host", WS_POPUP | WS_VISIBLE, 40, 40, 300, 120, nullptr,
                                 nullptr));
    // WS_CHILD is not passed here; the first test checks that the control has it all the same.
    ASSERT_TRUE(edit_.Create(WS_VISIBLE | ES_MULTILINE, CRect(5, 5, 250, 80), &parent_, 4711));
  }
  // Destroying the parent takes the child edit with it.
  void TearDown() override { parent_.DestroyWindow(); }

  CString Text() const {
    CString text;
    edit_.GetWindowText(text);
    return text;
  }

  CWnd parent_;
  CEdit edit_;
};

TEST_F(EditTest, IsAChildEditControlWithItsIdAttachedToTheObject) {
  wchar_t name[32] = {};
  ::GetClassNameW(edit_.GetSafeHwnd(), name, 32);
  // Compared without regard to case, as window class names are.
  EXPECT_EQ(0, ::lstrcmpiW(L"Edit", name));
  EXPECT_EQ(4711, edit_.GetDlgCtrlID());
  EXPECT_TRUE(edit_.GetStyle() & WS_CHILD);
  EXPECT_TRUE(edit_.GetStyle() & ES_MULTILINE);
  EXPECT_EQ(&parent_, edit_.GetParent());
  // The handle maps back to this very object, not to a temporary wrapper.
  EXPECT_EQ(&edit_, CWnd::FromHandlePermanent(edit_.GetSafeHwnd()));
  EXPECT_TRUE(edit_.IsKindOf(RUNTIME_CLASS(CEdit)));
  // The control's own procedure still does the work.
  edit_.SetWindowText(L"line one\r\nline two");
  EXPECT_EQ(2, edit_.SendMessage(EM_GETLINECOUNT));
}

TEST_F(EditTest, SelectionIsSetAndReadInCharacters) {
  edit_.SetWindowText(L"长度 12.5 mm");
  // Each Chinese character counts as one: two of them and a blank fill 0 to 2, so 3 to 7 covers
  // "12.5". The whole text is 10 long.
  edit_.SetSel(3, 7);
  int start = -1, end = -1;
  edit_.GetSel(start, end);
  EXPECT_EQ(3, start);
  EXPECT_EQ(7, end);
  // This form packs both ends into one value, the start in the low word and the end in the high
  // word.
  EXPECT_EQ(MAKELONG(3, 7), static_cast<LONG>(edit_.GetSel()));
  edit_.SetSel(0, -1);  // all
  edit_.GetSel(start, end);
  EXPECT_EQ(0, start);
  EXPECT_EQ(10, end);
}

TEST_F(EditTest, CutCopyAndPasteGoThroughTheClipboard) {
  edit_.SetWindowText(L"alpha beta");
  edit_.SetSel(0, 5);
  edit_.Copy();
  EXPECT_EQ(CString(L"alpha beta"), Text());
  ASSERT_TRUE(::IsClipboardFormatAvailable(CF_UNICODETEXT));
  edit_.SetSel(6, 10);
  // Removes "beta" but not the blank before it, and replaces the "alpha" copied earlier.
  edit_.Cut();
  EXPECT_EQ(CString(L"alpha "), Text());
  // An empty selection at the start makes the paste insert without replacing anything.
  edit_.SetSel(0, 0);
  edit_.Paste();
  EXPECT_EQ(CString(L"betaalpha "), Text());
}

}  // namespace
