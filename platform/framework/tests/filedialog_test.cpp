// The file dialogs and the folder browser answered through the person seam; DDX_Radio.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "test_resources.h"

namespace {

TEST(FileDialog, AsksThePersonSeamWithTitleFilterAndFlags) {
  CPersonRecorder person;
  // Answers are taken in order; the empty name stands for a cancelled dialog.
  person.QueueFileName(L"C:\\shots\\12.jpg");
  person.QueueFileName(L"");
  CFileDialog save(FALSE, L"jpg", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, L"JPG Files(*.jpg)|*.jpg||");
  // Set between construction and DoModal, in time for the question to carry it.
  save.m_ofn.lpstrTitle = L"SaveAs JPG";
  ASSERT_EQ(IDOK, save.DoModal());
  EXPECT_EQ(CString(L"C:\\shots\\12.jpg"), save.GetPathName());
  EXPECT_EQ(CString(L"12.jpg"), save.GetFileName());
  EXPECT_EQ(CString(L"jpg"), save.GetFileExt());
  EXPECT_EQ(CString(L"12"), save.GetFileTitle());
  EXPECT_EQ(CString(L"C:\\shots"), save.GetFolderPath());

  CFileDialog open(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, L"Image Files(.bmp.jpg)|*.bmp;*.jpg|");
  EXPECT_EQ(IDCANCEL, open.DoModal());

  ASSERT_EQ(2u, person.GetFileQuestions().size());
  const CPersonRecorder::FileQuestion& q = person.GetFileQuestions()[0];
  EXPECT_FALSE(q.bOpenFileDialog);
  EXPECT_EQ(CString(L"SaveAs JPG"), q.strTitle);
  // The filter given ends in two bars but is recorded with one. The second dialog's filter, given
  // with a single bar at its end, is recorded unchanged.
  EXPECT_EQ(CString(L"JPG Files(*.jpg)|*.jpg|"), q.strFilter);
  EXPECT_EQ(CString(L"jpg"), q.strDefExt);
  EXPECT_EQ(static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT),
            q.dwFlags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
  EXPECT_TRUE(person.GetFileQuestions()[1].bOpenFileDialog);
  EXPECT_EQ(CString(L"Image Files(.bmp.jpg)|*.bmp;*.jpg|"), person.GetFileQuestions()[1].strFilter);
}

TEST(FileDialog, SaveAsGivesANameWithoutExtensionTheDefaultOne) {
  // The default extension is added when saving a name that has none. The dot in "shots.old"
  // belongs to the folder and does not count, "still.jpg" keeps its own extension, and neither a
  // null default nor an open dialog adds anything.
  struct Case {
    BOOL bOpen;
    const wchar_t* defExt;
    const wchar_t* answer;
    const wchar_t* path;
  } cases[] = {
      {FALSE, L"bmp", L"C:\\shots\\still", L"C:\\shots\\still.bmp"},
      {FALSE, L"bmp", L"C:\\shots.old\\still", L"C:\\shots.old\\still.bmp"},
      {FALSE, L"bmp", L"C:\\shots\\still.jpg", L"C:\\shots\\still.jpg"},
      {FALSE, nullptr, L"C:\\shots\\still", L"C:\\shots\\still"},
      {TRUE, L"bmp", L"C:\\shots\\still", L"C:\\shots\\still"},
  };
  for (const Case& c : cases) {
    // A recorder for each case, so that no answer or question carries over.
    CPersonRecorder person;
    person.QueueFileName(c.answer);
    CFileDialog dialog(c.bOpen, c.defExt, nullptr, OFN_HIDEREADONLY, L"BMP Files(*.bmp)|*.bmp||");
    ASSERT_EQ(IDOK, dialog.DoModal()) << c.answer;
    EXPECT_EQ(CString(c.path), dialog.GetPathName()) << c.answer;
    EXPECT_EQ(CString(c.path).Mid(CString(c.path).ReverseFind(L'\\') + 1), dialog.GetFileName());
  }
}

TEST(FileDialog, FolderBrowserGivesTheChosenFolderOrNothing) {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  CString strFolder(temp);
  // GetTempPathW ends its path with a backslash, while the path read back from the chosen folder
  // has none.
  strFolder.TrimRight(L'\\');
  CPersonRecorder person;
  person.QueueFileName(strFolder);
  person.QueueFileName(L"");
  BROWSEINFOW bi = {};
  bi.lpszTitle = L"Choose file directories";
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  // The caller owns the returned item list and frees it with CoTaskMemFree once the path has been
  // taken from it.
  PIDLIST_ABSOLUTE pidl = AfxBrowseForFolder(&bi);
  ASSERT_NE(nullptr, pidl);
  wchar_t path[MAX_PATH] = {};
  ASSERT_TRUE(::SHGetPathFromIDListW(pidl, path));
  ::CoTaskMemFree(pidl);
  // Case is ignored because the shell may spell the same folder differently.
  EXPECT_EQ(0, strFolder.CompareNoCase(path));
  // The queued empty name means nothing was chosen, which comes back as null.
  EXPECT_EQ(nullptr, AfxBrowseForFolder(&bi));
  ASSERT_EQ(2u, person.GetFileQuestions().size());
  EXPECT_TRUE(person.GetFileQuestions()[0].bFolder);
  EXPECT_EQ(CString(L"Choose file directories"), person.GetFileQuestions()[0].strTitle);
  EXPECT_EQ(static_cast<DWORD>(BIF_RETURNONLYFSDIRS), person.GetFileQuestions()[0].dwFlags);
}

// The form's radio group A, B as an index.
class CRadioForm : public CDialog {
public:
  CRadioForm() : CDialog(IDD_TEST_FORM) {}
  // 0 for A, 1 for B, -1 for neither.
  int m_nChoice = -1;

protected:
  // Names the first button only; the exchange finds the rest of the group from there.
  void DoDataExchange(CDataExchange* pDX) override { DDX_Radio(pDX, IDC_TEST_RADIO_A, m_nChoice); }
};

TEST(DataExchange, RadioGroupIsTheIndexOfItsCheckedButton) {
  CRadioForm form;
  ASSERT_TRUE(form.Create(IDD_TEST_FORM));
  // -1 comes last, when A is still checked from the round before, so it shows that the exchange
  // also clears a button.
  for (int nChoice : {1, 0, -1}) {
    form.m_nChoice = nChoice;
    ASSERT_TRUE(form.UpdateData(FALSE));
    EXPECT_EQ(nChoice == 0, form.IsDlgButtonChecked(IDC_TEST_RADIO_A) == BST_CHECKED);
    EXPECT_EQ(nChoice == 1, form.IsDlgButtonChecked(IDC_TEST_RADIO_B) == BST_CHECKED);
    // No button has index 7, so the value compared below must have been read back from the
    // controls.
    form.m_nChoice = 7;
    ASSERT_TRUE(form.UpdateData(TRUE));
    EXPECT_EQ(nChoice, form.m_nChoice);
  }
  form.DestroyWindow();
}

}  // namespace
