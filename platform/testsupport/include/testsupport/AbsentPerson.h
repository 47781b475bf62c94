#pragma once
// The person seam of a test that expects no question: a message box, modal dialog, property
// sheet, file or folder dialog or colour dialog fails the test at once, with its text, and is
// answered unshown as a person who dismisses it would (the box's default button, Cancel), so
// that the test ends in seconds instead of waiting for a person at the time limit. While a
// dialog driver of the thread answers dialogs on the screen, the questions go to the seam that
// was there before (the real one: the driver answers them, or fails and cancels them in its time).
// A test that expects questions installs its own CPersonRecorder above this one.

#include <framework/framework.h>

namespace testsupport {

class AbsentPerson : public CPersonSeam {
 public:
  AbsentPerson();
  ~AbsentPerson() override;
  AbsentPerson(const AbsentPerson&) = delete;
  AbsentPerson& operator=(const AbsentPerson&) = delete;

  int MessageBox(HWND hOwner, LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType) override;
  INT_PTR DoModal(CDialog* pDialog) override;
  INT_PTR DoModalSheet(CPropertySheet* pSheet) override;
  BOOL ChooseColor(CHOOSECOLORW* pcc) override;
  BOOL GetFileName(OPENFILENAMEW* pOfn, BOOL bOpenFileDialog) override;
  PIDLIST_ABSOLUTE BrowseForFolder(BROWSEINFOW* pbi) override;

 private:
  CPersonSeam* m_pPrevious;
};

}  // namespace testsupport
