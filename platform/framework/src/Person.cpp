// The person seam and its recorder for tests.
#include "framework/Person.h"

#include "framework/Dialog.h"
#include "framework/ModuleState.h"
#include "framework/PropertySheet.h"
#include "framework/WinApp.h"

namespace {
// Sends message boxes, modal dialogs and the colour, file and folder choosers through one
// replaceable object. By default that is a CPersonSeam, which shows the real windows. A
// CPersonRecorder puts itself in its place while it lives, notes each question and answers from
// queues filled beforehand. Each queue has an index to its next entry, and once it is used up a
// fallback applies.
CPersonSeam& RealSeam() {
  static CPersonSeam* seam = new CPersonSeam;
  return *seam;
}
// Null stands for the real seam, so nothing needs to be set up before the first question.
CPersonSeam* g_pSeam = nullptr;
}  // namespace

CPersonSeam::~CPersonSeam() = default;

int CPersonSeam::MessageBox(HWND hOwner, LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType) {
  return ::MessageBoxW(hOwner, lpszText, lpszCaption, nType);
}

INT_PTR CPersonSeam::DoModal(CDialog* pDialog) { return pDialog->RunModal(); }

INT_PTR CPersonSeam::DoModalSheet(CPropertySheet* pSheet) { return pSheet->RunModal(); }

BOOL CPersonSeam::ChooseColor(CHOOSECOLORW* pcc) { return ::ChooseColorW(pcc); }

BOOL CPersonSeam::GetFileName(OPENFILENAMEW* pOfn, BOOL bOpenFileDialog) {
  return bOpenFileDialog ? ::GetOpenFileNameW(pOfn) : ::GetSaveFileNameW(pOfn);
}

PIDLIST_ABSOLUTE CPersonSeam::BrowseForFolder(BROWSEINFOW* pbi) { return ::SHBrowseForFolderW(pbi); }

PIDLIST_ABSOLUTE AfxBrowseForFolder(BROWSEINFOW* pbi) { return AfxGetPersonSeam()->BrowseForFolder(pbi); }

CPersonSeam* AfxGetPersonSeam() { return g_pSeam ? g_pSeam : &RealSeam(); }

// Passing null brings the real seam back. The result is the seam that was in effect and is not
// null.
CPersonSeam* AfxSetPersonSeam(CPersonSeam* pSeam) {
  CPersonSeam* pPrevious = AfxGetPersonSeam();
  g_pSeam = pSeam;
  return pPrevious;
}

CString AfxGetAppName() {
  // The application's name once there is an application object, as in the class library.
  if (CWinApp* pApp = AfxGetApp()) {
    if (pApp->m_pszAppName != nullptr) return CString(pApp->m_pszAppName);
  }
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  // Takes the file name without its last extension: C:\Apps\Tool.v2.exe gives Tool.v2. With no
  // backslash, ReverseFind returns -1 and the name starts at 0.
  CString name(path);
  name = name.Mid(name.ReverseFind(L'\\') + 1);
  const int nDot = name.ReverseFind(L'.');
  // A dot in first place does not count as an extension, since cutting there would leave an empty
  // name.
  return nDot > 0 ? name.Left(nDot) : name;
}

int AfxMessageBox(LPCWSTR lpszText, UINT nType, UINT) {
  return AfxGetPersonSeam()->MessageBox(::GetActiveWindow(), lpszText, AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT) {
  CString strText;
  strText.LoadString(nIDPrompt);
  return AfxMessageBox(strText, nType);
}

// Installs itself and remembers the earlier seam. Nested recorders therefore have to go in the
// reverse order of their creation.
CPersonRecorder::CPersonRecorder() : m_pPrevious(AfxSetPersonSeam(this)) {}

// The real seam is put back as null, the form g_pSeam has when nothing is installed.
CPersonRecorder::~CPersonRecorder() { AfxSetPersonSeam(m_pPrevious == &RealSeam() ? nullptr : m_pPrevious); }

void CPersonRecorder::QueueAnswer(int nAnswer) { m_answers.push_back(nAnswer); }

int CPersonRecorder::MessageBox(HWND hOwner, LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType) {
  m_prompts.push_back(Prompt{hOwner, CString(lpszText), CString(lpszCaption), nType});
  // Answers are used in the order queued and stay in the list. After the last one, the box's
  // default button is taken.
  if (m_nNextAnswer < m_answers.size()) return m_answers[m_nNextAnswer++];
  return DefaultAnswer(nType);
}

void CPersonRecorder::QueueDialogResult(INT_PTR nResult) { m_dialogResults.push_back(nResult); }

INT_PTR CPersonRecorder::DoModal(CDialog* pDialog) {
  m_dialogs.push_back(ModalDialog{pDialog->GetTemplateId(), pDialog->GetTemplateCaption()});
  // Without a queued result the dialog really runs. A queued kRunDialog does the same for one
  // dialog while later results wait their turn.
  INT_PTR nResult = kRunDialog;
  if (m_nNextDialogResult < m_dialogResults.size()) nResult = m_dialogResults[m_nNextDialogResult++];
  return nResult == kRunDialog ? pDialog->RunModal() : nResult;
}

// Sheets share the result queue and the record list with DoModal, so results must be queued in the
// order in which dialogs and sheets open. A sheet is recorded with id 0.
INT_PTR CPersonRecorder::DoModalSheet(CPropertySheet* pSheet) {
  m_dialogs.push_back(ModalDialog{0, pSheet->GetCaption()});
  INT_PTR nResult = kRunDialog;
  if (m_nNextDialogResult < m_dialogResults.size()) nResult = m_dialogResults[m_nNextDialogResult++];
  return nResult == kRunDialog ? pSheet->RunModal() : nResult;
}

void CPersonRecorder::QueueColor(COLORREF crAnswer) { m_colors.push_back(crAnswer); }

BOOL CPersonRecorder::ChooseColor(CHOOSECOLORW* pcc) {
  // Recorded first, because a successful answer overwrites rgbResult, which here still holds the
  // proposed colour.
  m_colorQuestions.push_back(ColorQuestion{pcc->rgbResult, pcc->Flags});
  // An empty queue counts as a cancelled dialog, unlike DoModal, where it runs the dialog.
  const COLORREF crAnswer = m_nNextColor < m_colors.size() ? m_colors[m_nNextColor++] : kColorCancel;
  // The qualified call goes to the base class and its real dialog; a plain one would come back
  // here.
  if (crAnswer == kColorRun) return CPersonSeam::ChooseColor(pcc);
  if (crAnswer == kColorCancel) return FALSE;
  pcc->rgbResult = crAnswer;
  return TRUE;
}

// Finds the button that Enter would press. Rows follow the MB_ type values and columns the default
// button, with spare columns repeating the row's last button. MB_YESNO with MB_DEFBUTTON2 gives
// row 4, column 1, so IDNO.
int CPersonRecorder::DefaultAnswer(UINT nType) {
  static const int kButtons[][3] = {
      {IDOK, IDOK, IDOK},             // MB_OK
      {IDOK, IDCANCEL, IDCANCEL},     // MB_OKCANCEL
      {IDABORT, IDRETRY, IDIGNORE},   // MB_ABORTRETRYIGNORE
      {IDYES, IDNO, IDCANCEL},        // MB_YESNOCANCEL
      {IDYES, IDNO, IDNO},            // MB_YESNO
      {IDRETRY, IDCANCEL, IDCANCEL},  // MB_RETRYCANCEL
      {IDCANCEL, IDTRYAGAIN, IDCONTINUE},  // MB_CANCELTRYCONTINUE
  };
  const UINT nButtons = nType & MB_TYPEMASK;
  const UINT nDefault = (nType & MB_DEFMASK) >> 8;  // 0, 1 or 2 (MB_DEFBUTTON1..3)
  // Types past the table's end answer IDOK, and a fourth default button falls back to the first
  // column.
  if (nButtons >= sizeof(kButtons) / sizeof(kButtons[0])) return IDOK;
  return kButtons[nButtons][nDefault < 3 ? nDefault : 0];
}

void CPersonRecorder::QueueFileName(LPCWSTR lpszPath) { m_fileNames.push_back(CString(lpszPath)); }

namespace {
// A filter of the file dialog ("name\0pattern\0...\0\0") as "name|pattern|...".
CString FilterText(LPCWSTR lpstrFilter) {
  CString text;
  if (lpstrFilter == nullptr) return text;
  // Each step skips one string and its terminator, and an empty string ends the list.
  // "Text\0*.txt\0\0" becomes "Text|*.txt|".
  for (LPCWSTR p = lpstrFilter; *p != 0; p += ::lstrlenW(p) + 1) {
    text += p;
    text += L'|';
  }
  return text;
}
}  // namespace

BOOL CPersonRecorder::GetFileName(OPENFILENAMEW* pOfn, BOOL bOpenFileDialog) {
  m_fileQuestions.push_back(FileQuestion{bOpenFileDialog, FALSE, CString(pOfn->lpstrTitle),
                                         FilterText(pOfn->lpstrFilter), CString(pOfn->lpstrDefExt),
                                         CString(pOfn->lpstrFile), pOfn->Flags});
  if (m_nNextFileName >= m_fileNames.size()) return FALSE;
  // The entry is used up at once, so a name refused further down is not offered again.
  CString strPath = m_fileNames[m_nNextFileName++];
  // A queued empty name plays the person cancelling the dialog.
  if (strPath.IsEmpty()) return FALSE;
  // As the Save As dialog does: a name typed without an extension gets the default one.
  if (!bOpenFileDialog && pOfn->lpstrDefExt != nullptr && pOfn->lpstrDefExt[0] != L'\0' &&
      strPath.ReverseFind(L'.') <= strPath.ReverseFind(L'\\')) {
    // Only a dot after the last backslash counts as an extension. In C:\v1.2\notes the dot is at 5
    // and the backslash at 7, so the default one is added.
    strPath += CString(L".") + pOfn->lpstrDefExt;
  }
  // As the dialog does: a name too long for the caller's buffer is refused.
  if (pOfn->lpstrFile == nullptr || static_cast<DWORD>(strPath.GetLength()) >= pOfn->nMaxFile) return FALSE;
  ::lstrcpynW(pOfn->lpstrFile, strPath, static_cast<int>(pOfn->nMaxFile));
  const int nSlash = strPath.ReverseFind(L'\\');
  // Both offsets count characters from the start of the path: C:\a\b.txt gives file offset 5 and
  // extension offset 7. Without an extension, the second points at the terminator.
  pOfn->nFileOffset = static_cast<WORD>(nSlash + 1);
  const int nDot = strPath.ReverseFind(L'.');
  pOfn->nFileExtension = static_cast<WORD>(nDot > nSlash ? nDot + 1 : strPath.GetLength());
  if (pOfn->lpstrFileTitle != nullptr && pOfn->nMaxFileTitle > 0) {
    ::lstrcpynW(pOfn->lpstrFileTitle, strPath.Mid(nSlash + 1), static_cast<int>(pOfn->nMaxFileTitle));
  }
  return TRUE;
}

// Draws on the same queue of names and the same record list as GetFileName, with the second field
// TRUE to mark a folder question. No name or an empty one means cancelled.
PIDLIST_ABSOLUTE CPersonRecorder::BrowseForFolder(BROWSEINFOW* pbi) {
  m_fileQuestions.push_back(FileQuestion{FALSE, TRUE, CString(pbi->lpszTitle), CString(), CString(), CString(),
                                         pbi->ulFlags});
  if (m_nNextFileName >= m_fileNames.size()) return nullptr;
  const CString& strPath = m_fileNames[m_nNextFileName++];
  if (strPath.IsEmpty()) return nullptr;
  // The caller receives a newly made item list and has to free it, as with the real dialog. The
  // result is null if the path cannot be resolved.
  return ::ILCreateFromPathW(strPath);
}
