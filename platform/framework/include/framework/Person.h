#pragma once
// The one seam through which everything that would wait for a person goes. The framework's
// message boxes (AfxMessageBox, CWnd::MessageBox, CException::ReportError) ask the current
// seam, as modal dialogs and the file, folder and colour dialogs are to. Tests
// install a CPersonRecorder, which notes each question and gives the answer the test chose.

#include <vector>

#include "framework/String.h"

class FRAMEWORK_API CPersonSeam {
public:
  virtual ~CPersonSeam();
  // A message box; the answer is the id of the button pressed (IDOK, IDYES, ...).
  // The real seam shows the box with ::MessageBoxW.
  virtual int MessageBox(HWND hOwner, LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType);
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
// with the queued answers in order, then with the box's default button.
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

  void QueueAnswer(int nAnswer);
  int MessageBox(HWND hOwner, LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType) override;
  const std::vector<Prompt>& GetPrompts() const { return m_prompts; }

  // The button a person pressing Enter would choose: the MB_DEFBUTTONn of the box's buttons.
  static int DefaultAnswer(UINT nType);

private:
  CPersonSeam* m_pPrevious;
  std::vector<int> m_answers;
  size_t m_nNextAnswer = 0;
  std::vector<Prompt> m_prompts;
};
