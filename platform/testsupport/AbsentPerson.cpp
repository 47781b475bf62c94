/*
 * While it exists, takes the place of the person who would answer dialogs: its constructor puts it
 * into the seam and its destructor puts the previous one back. Each override first asks whether
 * DialogDriver answers on the calling thread and, if so, passes the call to the previous person.
 * Otherwise it records a test failure and returns at once, so that an unexpected dialog cannot
 * hold up the run.
 */
#include "testsupport/AbsentPerson.h"

#include <gtest/gtest.h>

#include "testsupport/DialogDriver.h"

namespace testsupport {

AbsentPerson::AbsentPerson() : m_pPrevious(AfxSetPersonSeam(this)) {}

// Nested instances must go in reverse order of creation, or the seam is left pointing at a
// destroyed one.
AbsentPerson::~AbsentPerson() { AfxSetPersonSeam(m_pPrevious); }

int AbsentPerson::MessageBox(HWND hOwner, LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType) {
  if (DialogDriver::AnswersOnThisThread()) return m_pPrevious->MessageBox(hOwner, lpszText, lpszCaption, nType);
  ADD_FAILURE() << "a message box nobody expected: \"" << lpszText << "\"";
  // ADD_FAILURE does not end the test, so the caller still needs an answer to go on with.
  return CPersonRecorder::DefaultAnswer(nType);
}

INT_PTR AbsentPerson::DoModal(CDialog* pDialog) {
  if (DialogDriver::AnswersOnThisThread()) return m_pPrevious->DoModal(pDialog);
  ADD_FAILURE() << "a dialog nobody expected: \"" << pDialog->GetTemplateCaption().GetString() << "\" (template "
                << pDialog->GetTemplateId() << ")";
  return IDCANCEL;
}

INT_PTR AbsentPerson::DoModalSheet(CPropertySheet* pSheet) {
  if (DialogDriver::AnswersOnThisThread()) return m_pPrevious->DoModalSheet(pSheet);
  ADD_FAILURE() << "a property sheet nobody expected: \"" << pSheet->GetCaption().GetString() << "\"";
  return IDCANCEL;
}

BOOL AbsentPerson::ChooseColor(CHOOSECOLORW* pcc) {
  if (DialogDriver::AnswersOnThisThread()) return m_pPrevious->ChooseColor(pcc);
  ADD_FAILURE() << "a colour dialog nobody expected";
  return FALSE;
}

BOOL AbsentPerson::GetFileName(OPENFILENAMEW* pOfn, BOOL bOpenFileDialog) {
  if (DialogDriver::AnswersOnThisThread()) return m_pPrevious->GetFileName(pOfn, bOpenFileDialog);
  ADD_FAILURE() << "a file dialog nobody expected: \"" << (pOfn->lpstrTitle != nullptr ? pOfn->lpstrTitle : L"")
                << "\"";
  return FALSE;
}

PIDLIST_ABSOLUTE AbsentPerson::BrowseForFolder(BROWSEINFOW* pbi) {
  if (DialogDriver::AnswersOnThisThread()) return m_pPrevious->BrowseForFolder(pbi);
  ADD_FAILURE() << "a folder browser nobody expected: \"" << (pbi->lpszTitle != nullptr ? pbi->lpszTitle : L"")
                << "\"";
  return nullptr;
}

}  // namespace testsupport
