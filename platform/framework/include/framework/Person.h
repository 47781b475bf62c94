#pragma once
// The one seam through which everything that would wait for a person goes. The framework's
// message boxes (AfxMessageBox, CWnd::MessageBox, CException::ReportError) and modal dialogs
// (CDialog::DoModal) ask the current seam, as the file, folder and colour dialogs are to.
// Tests install a CPersonRecorder, which notes each question and gives the answer the test
// chose, or lets a dialog run for real (for a dialog driver to answer).

#include <vector>

#include "framework/String.h"

class CDialog;

class FRAMEWORK_API CPersonSeam {
public:
  virtual ~CPersonSeam();
  // A message box; the answer is the id of the button pressed (IDOK, IDYES, ...).
  // The real seam shows the box with ::MessageBoxW.
  virtual int MessageBox(HWND hOwner, LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType);
  // A modal dialog; the answer is what DoModal returns. The real seam runs the dialog's own
  // modal loop (CDialog::RunModal).
  virtual INT_PTR DoModal(CDialog* pDialog);
};

// The current seam (the real one unless a test installed another).
FRAMEWORK_API CPersonSeam* AfxGetPersonSeam();
// Installs pSeam (NULL: the real one) and returns the previous seam.
FRAMEWORK_API CPersonSeam* AfxSetPersonSeam(CPersonSeam* pSeam);

// The title of the program's message boxes: the program file's name without extension.
FRAMEWORK_API CString AfxGetAppName();
FRAMEWORK_API int AfxMessageBox(LPCWSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The text is string nIDPrompt of the current resource module.
FRAMEWORK_API int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));

// A seam for tests: installs itself for its lifetime, notes every message box and answers
// with the queued answers in order, then with the box's default button. It notes every modal
// dialog too (template and caption) and answers with the queued dialog results in order,
// unshown; kRunDialog, or no queued result, lets the dialog run for real.
class FRAMEWORK_API CPersonRecorder : public CPersonSeam {
public:
  struct Prompt {
    HWND hOwner;
    CString strText;
    CString strCaption;
    UINT nType;
  };

  CPersonRecorder();
  ~CPersonRecorder() override;
  CPersonRecorder(const CPersonRecorder&) = delete;
  CPersonRecorder& operator=(const CPersonRecorder&) = delete;

  struct ModalDialog {
    UINT nIDTemplate;
    CString strCaption;
  };
  static constexpr INT_PTR kRunDialog = -2;

  void QueueAnswer(int nAnswer);
  int MessageBox(HWND hOwner, LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType) override;
  const std::vector<Prompt>& GetPrompts() const { return m_prompts; }

  void QueueDialogResult(INT_PTR nResult);
  INT_PTR DoModal(CDialog* pDialog) override;
  const std::vector<ModalDialog>& GetDialogs() const { return m_dialogs; }

  // The button a person pressing Enter would choose: the MB_DEFBUTTONn of the box's buttons.
  static int DefaultAnswer(UINT nType);

private:
  CPersonSeam* m_pPrevious;
  std::vector<int> m_answers;
  size_t m_nNextAnswer = 0;
  std::vector<Prompt> m_prompts;
  std::vector<INT_PTR> m_dialogResults;
  size_t m_nNextDialogResult = 0;
  std::vector<ModalDialog> m_dialogs;
};
