// CDocument: views, title and path, the modified flag, reading and writing through Serialize,
// and closing.
#include "framework/Document.h"

#include <memory>
#include <new>

#include "framework/Archive.h"
#include "framework/CommandIds.h"
#include "framework/DocTemplate.h"
#include "framework/File.h"
#include "framework/FrameWnd.h"
#include "framework/Person.h"
#include "framework/View.h"
#include "framework/WinApp.h"

// Ties a document's contents to its views, its file and its closing. Opening and saving run the
// contents through Serialize over an archive, and the modified flag is cleared only once that has
// succeeded. Changes to the view list renumber the frames, and losing the last view closes the
// document if it deletes itself. Saving commands pass through DoSave, which asks for a name when
// it has none, while closing first goes through SaveModified. After OnCloseDocument, or a
// RemoveView that empties the list, the object may no longer exist.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
  ON_COMMAND(ID_FILE_CLOSE, &CDocument::OnFileClose)
  ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
END_MESSAGE_MAP()

namespace {

// The framework's text of a prompt id, unless the program carries its own.
CString PromptText(UINT nIDPrompt) {
  // A string resource takes precedence over the built-in text. An id known to neither gives an
  // empty string, which SaveModified tests for before using its own last resort.
  CString strText;
  if (strText.LoadString(nIDPrompt)) return strText;
  switch (nIDPrompt) {
    case AFX_IDP_FAILED_TO_OPEN_DOC: return CString(L"Failed to open document.");
    case AFX_IDP_FAILED_TO_SAVE_DOC: return CString(L"Failed to save document.");
    case AFX_IDP_ASK_TO_SAVE: return CString(L"Save changes to %1?");
    case AFX_IDP_FAILED_TO_CREATE_DOC: return CString(L"Failed to create empty document.");
    default: return CString();
  }
}

// For C:\docs\a.txt the last backslash is at 7, so the name starts at 8. Without a backslash
// ReverseFind gives -1 and the whole string is returned.
CString FileNameOf(const CString& strPath) { return strPath.Mid(strPath.ReverseFind(L'\\') + 1); }

}  // namespace

CDocument::CDocument()
    : m_bAutoDelete(TRUE), m_bEmbedded(FALSE), m_pDocTemplate(nullptr), m_bModified(FALSE) {}

CDocument::~CDocument() {
  // Views left behind (a document deleted directly) no longer point here.
  for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr;) {
    // The link is cleared directly because RemoveView would end in OnChangedViewList, which could
    // start closing a document already being destroyed.
    static_cast<CView*>(m_viewList.GetNext(pos))->m_pDocument = nullptr;
  }
  if (m_pDocTemplate != nullptr) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCWSTR lpszTitle) {
  m_strTitle = lpszTitle;
  UpdateFrameCounts();
}

void CDocument::SetPathName(LPCWSTR lpszPathName, BOOL bAddToMRU) {
  wchar_t full[MAX_PATH * 2] = {};
  CString strPath(lpszPathName);
  // A relative path is made absolute, so that a later change of the current directory does not
  // redirect the next save. If the system cannot resolve it, the path is kept as given.
  if (!strPath.IsEmpty() && ::GetFullPathNameW(lpszPathName, MAX_PATH * 2, full, nullptr) != 0) strPath = full;
  m_strPathName = strPath;
  SetTitle(FileNameOf(strPath));
  if (bAddToMRU) {
    if (CWinApp* pApp = AfxGetApp()) pApp->AddToRecentFileList(m_strPathName);
  }
}

CView* CDocument::GetNextView(POSITION& rPosition) const { return static_cast<CView*>(m_viewList.GetNext(rPosition)); }

void CDocument::AddView(CView* pView) {
  // A view already in the list is ignored, so it is not updated twice or left behind after one
  // RemoveView.
  if (pView == nullptr || m_viewList.Find(pView) != nullptr) return;
  m_viewList.AddTail(pView);
  pView->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
  POSITION pos = m_viewList.Find(pView);
  if (pos == nullptr) return;
  m_viewList.RemoveAt(pos);
  // The view must be unlinked before OnChangedViewList, which may delete this document; callers
  // must not use the document afterwards unless they know it survives.
  pView->m_pDocument = nullptr;
  OnChangedViewList();
}

void CDocument::OnChangedViewList() {
  // The last view gone: the document closes itself.
  if (m_viewList.IsEmpty() && m_bAutoDelete) {
    OnCloseDocument();
    return;
  }
  UpdateFrameCounts();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
  for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr;) {
    CView* pView = GetNextView(pos);
    // The sender is skipped because it is expected to show its own change already; a null sender
    // updates every view.
    if (pView != pSender) pView->OnUpdate(pSender, lHint, pHint);
  }
}

void CDocument::UpdateFrameCounts() {
  // Each visible frame showing the document gets a number; a lone frame gets 0 (no ":n").
  for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr;) {
    CView* pView = GetNextView(pos);
    CFrameWnd* pFrame = pView->GetParentFrame();
    // The first pass marks each frame with -1, meaning not yet numbered.
    if (pFrame != nullptr) pFrame->m_nWindow = -1;
  }
  int nFrames = 0;
  for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr;) {
    CView* pView = GetNextView(pos);
    CFrameWnd* pFrame = pView->GetParentFrame();
    // A frame holding several views is counted once, since its number is no longer -1 when its
    // second view comes up. Two frames get 1 and 2.
    if (pFrame != nullptr && pFrame->m_nWindow == -1) pFrame->m_nWindow = ++nFrames;
  }
  for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr;) {
    CView* pView = GetNextView(pos);
    CFrameWnd* pFrame = pView->GetParentFrame();
    if (pFrame == nullptr) continue;
    // Titles are refreshed only in this last pass, because whether a frame is alone is not known
    // until all are counted.
    if (nFrames == 1) pFrame->m_nWindow = 0;
    pFrame->OnUpdateFrameTitle(TRUE);
  }
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

// On success the caller owns the file and hands it back through ReleaseFile; on failure the object
// is freed here and pError holds the cause.
CFile* CDocument::GetFile(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  std::unique_ptr<CFile> pFile(new CFile);
  if (!pFile->Open(lpszFileName, nOpenFlags, pError)) return nullptr;
  return pFile.release();
}

void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort) {
  if (pFile == nullptr) return;
  if (bAbort) {
    try {
      pFile->Close();
    } catch (CException&) {
    }
  } else {
    // An exception from this Close leaves before the delete, so the file still exists for the
    // caller's catch block, which releases it again with bAbort set. That second call swallows
    // errors from Close and frees the object.
    pFile->Close();
  }
  delete pFile;
}

BOOL CDocument::OnOpenDocument(LPCWSTR lpszPathName) {
  CFileException fe;
  CFile* pFile = GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe);
  if (pFile == nullptr) {
    ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  // The old contents are discarded only after the file has opened, so a path that cannot be opened
  // leaves the document as it was.
  DeleteContents();
  SetModifiedFlag();  // dirty while the contents are half read
  try {
    CArchive loadArchive(pFile, CArchive::load | CArchive::bNoFlushOnDelete);
    // An empty file is not serialized; it opens as the blank state left by DeleteContents.
    if (pFile->GetLength() != 0) Serialize(loadArchive);
    // The archive is closed before the file, since it works through it.
    loadArchive.Close();
    ReleaseFile(pFile, FALSE);
  } catch (CException& e) {
    ReleaseFile(pFile, TRUE);
    DeleteContents();
    ReportSaveLoadException(lpszPathName, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  } catch (std::bad_alloc&) {
    ReleaseFile(pFile, TRUE);
    DeleteContents();
    // std::bad_alloc is not a CException, so a memory exception stands in for it to supply the
    // message text.
    CMemoryException e;
    ReportSaveLoadException(lpszPathName, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCWSTR lpszPathName) {
  CFileException fe;
  CFile* pFile = GetFile(lpszPathName, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe);
  if (pFile == nullptr) {
    ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
  }
  try {
    CArchive saveArchive(pFile, CArchive::store | CArchive::bNoFlushOnDelete);
    Serialize(saveArchive);
    // Close writes out what the archive still buffers, so a full disk may show up only here;
    // bNoFlushOnDelete keeps the destructor from trying to write again after a failure.
    saveArchive.Close();
    ReleaseFile(pFile, FALSE);
  } catch (CException& e) {
    ReleaseFile(pFile, TRUE);
    ReportSaveLoadException(lpszPathName, &e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::ReportSaveLoadException(LPCWSTR lpszPathName, CException* e, BOOL, UINT nIDPDefault) {
  if (e != nullptr && e->IsKindOf(RUNTIME_CLASS(CUserException))) return;  // already told
  CString strPrompt;
  if (e != nullptr) {
    if (e->IsKindOf(RUNTIME_CLASS(CFileException))) {
      CFileException* pFE = static_cast<CFileException*>(e);
      // The message text names the file, so an exception raised without a name gets the path being
      // opened or saved.
      if (pFE->m_strFileName.IsEmpty()) pFE->m_strFileName = lpszPathName;
    }
    wchar_t text[512] = {};
    if (e->GetErrorMessage(text, 512)) strPrompt = text;
  }
  // Reached when there is no exception or it has no text of its own.
  if (strPrompt.IsEmpty()) {
    strPrompt = PromptText(nIDPDefault);
    strPrompt.Replace(L"%1", FileNameOf(CString(lpszPathName)));
  }
  AfxMessageBox(strPrompt, MB_ICONEXCLAMATION);
}

void CDocument::DeleteContents() {}

void CDocument::PreCloseFrame(CFrameWnd*) {}

void CDocument::OnCloseDocument() {
  // The frames go first (each view leaves this document as its window goes); the document
  // stays alive meanwhile whatever its views do.
  const BOOL bAutoDelete = m_bAutoDelete;
  // With the flag off, OnChangedViewList does not call this method again when the last view
  // leaves. The saved value is restored below to decide on the deletion.
  m_bAutoDelete = FALSE;
  while (!m_viewList.IsEmpty()) {
    CView* pView = static_cast<CView*>(m_viewList.GetHead());
    CFrameWnd* pFrame = pView->GetParentFrame();
    if (pFrame != nullptr) {
      PreCloseFrame(pFrame);
      pFrame->DestroyWindow();
    } else {
      RemoveView(pView);
    }
    // A view that outlived its frame's destruction leaves the list all the same.
    if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView) RemoveView(pView);
  }
  m_bAutoDelete = bAutoDelete;
  DeleteContents();
  // Nothing may follow this line, and callers must treat the document as gone.
  if (m_bAutoDelete) delete this;
}

// TRUE means closing may go on: nothing was modified, the user declined to save, or the save
// succeeded. Cancelling the question, or a save that fails or is itself cancelled, gives FALSE.
BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString strName = m_strPathName.IsEmpty() ? m_strTitle : FileNameOf(m_strPathName);
  if (strName.IsEmpty()) strName = PromptText(AFX_IDS_UNTITLED);
  if (strName.IsEmpty()) strName = L"Untitled";
  CString strPrompt = PromptText(AFX_IDP_ASK_TO_SAVE);
  strPrompt.Replace(L"%1", strName);
  switch (AfxMessageBox(strPrompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
      return FALSE;
    case IDYES:
      return DoFileSave();
    default:
      return TRUE;
  }
}

BOOL CDocument::CanCloseFrame(CFrameWnd*) {
  // Another frame still shows the document: it stays, nothing to ask.
  for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr;) {
    CFrameWnd* pFrame = GetNextView(pos)->GetParentFrame();
    // UpdateFrameCounts gives a lone frame 0, so a number above 0 means at least one other frame
    // shows the document.
    if (pFrame != nullptr && pFrame->m_nWindow > 0) return TRUE;
  }
  return SaveModified();
}

BOOL CDocument::DoFileSave() {
  const DWORD dwAttrib = m_strPathName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(m_strPathName);
  // A read-only file cannot be written in place, so the user is asked for another name.
  if (dwAttrib != INVALID_FILE_ATTRIBUTES && (dwAttrib & FILE_ATTRIBUTE_READONLY)) return DoSave(nullptr);
  return DoSave(m_strPathName.IsEmpty() ? nullptr : m_strPathName.GetString());
}

// A null or empty path asks for a name, starting from the current path or else the title. Without
// bReplace the document is written to the new file but keeps its own path and title.
BOOL CDocument::DoSave(LPCWSTR lpszPathName, BOOL bReplace) {
  CString strNewName(lpszPathName);
  if (strNewName.IsEmpty()) {
    strNewName = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr ||
        !pApp->DoPromptFileName(strNewName, AFX_IDS_SAVEFILE, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE,
                                m_pDocTemplate)) {
      return FALSE;
    }
  }
  if (!OnSaveDocument(strNewName)) {
    // A new file that failed half-way is not left behind.
    if (lpszPathName == nullptr) ::DeleteFileW(strNewName);
    return FALSE;
  }
  if (bReplace) SetPathName(strNewName);
  return TRUE;
}

void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }

void CDocument::OnFileSaveAs() { DoSave(nullptr); }

// The document's own handlers come first; the template sees just the commands they leave
// unhandled.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocTemplate != nullptr && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
