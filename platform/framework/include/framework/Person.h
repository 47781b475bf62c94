#pragma once
// The one seam through which everything that would wait for a person goes. The framework's
// message boxes (AfxMessageBox, CWnd::MessageBox, CException::ReportError) and modal dialogs
// (CDialog::DoModal, CPropertySheet::DoModal), the file dialogs (CFileDialog), the colour
// dialog (CColorDialog) and the shell's folder browser (AfxBrowseForFolder) ask the current seam.
// Tests install a CPersonRecorder, which notes each question and gives the answer the test
// chose, or lets a dialog run for real (for a dialog driver to answer).

#include <vector>

#include "framework/String.h"

#include <commdlg.h>
#include <shlobj.h>

class CDialog;
class CPropertySheet;

class FRAMEWORK_API CPersonSeam {
public:
  virtual ~CPersonSeam();
  // A message box; the answer is the id of the button pressed (IDOK, IDYES, ...).
  // The real seam shows the box with ::MessageBoxW.
  virtual int MessageBox(HWND hOwner, LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType);
  // A modal dialog; the answer is what DoModal returns. The real seam runs the dialog's own
  // modal loop (CDialog::RunModal).
  virtual INT_PTR DoModal(CDialog* pDialog);
  // A modal property sheet; the answer is what its DoModal returns. The real seam runs the
  // sheet's own loop (CPropertySheet::RunModal).
  virtual INT_PTR DoModalSheet(CPropertySheet* pSheet);
  // The colour dialog; TRUE when a colour was chosen (it is then in pcc->rgbResult). The real
  // seam shows ChooseColorW.
  virtual BOOL ChooseColor(CHOOSECOLORW* pcc);
  // A file dialog; TRUE when a file was chosen (its path is then in pOfn->lpstrFile). The real
  // seam shows GetOpenFileNameW or GetSaveFileNameW.
  virtual BOOL GetFileName(OPENFILENAMEW* pOfn, BOOL bOpenFileDialog);
  // The shell's folder browser: the chosen folder's item list (the caller frees it with
  // CoTaskMemFree), NULL when cancelled. The real seam shows SHBrowseForFolderW.
  virtual PIDLIST_ABSOLUTE BrowseForFolder(BROWSEINFOW* pbi);
};

// The current seam (the real one unless a test installed another).
FRAMEWORK_API CPersonSeam* AfxGetPersonSeam();
// Installs pSeam (NULL: the real one) and returns the previous seam.
FRAMEWORK_API CPersonSeam* AfxSetPersonSeam(CPersonSeam* pSeam);

// The title of the program's message boxes: the application's name (CWinApp::m_pszAppName), else
// the program file's name without extension.
FRAMEWORK_API CString AfxGetAppName();
FRAMEWORK_API int AfxMessageBox(LPCWSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The text is string nIDPrompt of the current resource module.
FRAMEWORK_API int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
// The shell's folder browser (SHBrowseForFolderW) through the person seam.
FRAMEWORK_API PIDLIST_ABSOLUTE AfxBrowseForFolder(BROWSEINFOW* pbi);

// A seam for tests: installs itself for its lifetime, notes every message box and answers
// with the queued answers in order, then with the box's default button. It notes every modal
// dialog too (template and caption) and answers with the queued dialog results in order,
// unshown; kRunDialog, or no queued result, lets the dialog run for real (property sheets the
// same, noted with template 0 and their caption). Colour dialogs are noted and answered with
// the queued colours in order (kColorCancel: Cancel; kColorRun: shown for real); with nothing
// queued they are cancelled. File dialogs and the
// folder browser are noted and answered with the queued paths in order (an empty path:
// Cancel; a Save As answer without an extension gets the dialog's default extension, as the
// system's dialog gives it); with nothing queued they are cancelled.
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
  INT_PTR DoModalSheet(CPropertySheet* pSheet) override;
  const std::vector<ModalDialog>& GetDialogs() const { return m_dialogs; }

  struct ColorQuestion {
    COLORREF crInitial;
    DWORD dwFlags;  // CC_ flags
  };
  static constexpr COLORREF kColorCancel = 0xFFFFFFFF;
  static constexpr COLORREF kColorRun = 0xFFFFFFFE;
  void QueueColor(COLORREF crAnswer);
  BOOL ChooseColor(CHOOSECOLORW* pcc) override;
  const std::vector<ColorQuestion>& GetColorQuestions() const { return m_colorQuestions; }

  struct FileQuestion {
    BOOL bOpenFileDialog;  // FALSE for the folder browser and Save As
    BOOL bFolder;
    CString strTitle;
    CString strFilter;      // "name|pattern|...", as the dialog was given it
    CString strDefExt;
    CString strFileName;    // the name the dialog was opened with
    DWORD dwFlags;          // OFN_ flags, or BIF_ flags of the folder browser
  };
  void QueueFileName(LPCWSTR lpszPath);
  BOOL GetFileName(OPENFILENAMEW* pOfn, BOOL bOpenFileDialog) override;
  PIDLIST_ABSOLUTE BrowseForFolder(BROWSEINFOW* pbi) override;
  const std::vector<FileQuestion>& GetFileQuestions() const { return m_fileQuestions; }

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
  std::vector<CString> m_fileNames;
  size_t m_nNextFileName = 0;
  std::vector<FileQuestion> m_fileQuestions;
  std::vector<COLORREF> m_colors;
  size_t m_nNextColor = 0;
  std::vector<ColorQuestion> m_colorQuestions;
};
