// CDocTemplate, CMultiDocTemplate and CDocManager: making documents with their frames and
// views, the templates' resources and the application's document operations.
#include "framework/DocTemplate.h"

#include <shlwapi.h>

#include "framework/CommandIds.h"
#include "framework/Document.h"
#include "framework/FileDialog.h"
#include "framework/FrameWnd.h"
#include "framework/ModuleState.h"
#include "framework/Person.h"
#include "framework/View.h"
#include "framework/WinApp.h"

// Ties document types to their document, frame and view classes, and runs new, open, save and
// close across them. CDocManager holds the templates; a CMultiDocTemplate lists its open
// documents, and each listed document points back to it. To open a path, the manager asks the
// templates in turn how well they fit, and the best one makes the document, then its frame, then
// loads the content. Titles, filters and registry names are lines of one resource string, so
// LoadTemplate must run before they are asked for; AddDocTemplate sees to that.
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CDocManager, CObject)

namespace {

// Line nIndex of a text of lines separated by '\n'; FALSE when the text has fewer lines.
BOOL ExtractSubString(CString& rString, const CString& strFull, int nIndex) {
  // With the lines a, b, c and index 1, nStart moves to 2, just past the first separator, nEnd is
  // 3, and the result is b. Index 3 finds no third separator and gives FALSE.
  int nStart = 0;
  for (int i = 0; i < nIndex; ++i) {
    const int nNext = strFull.Find(L'\n', nStart);
    if (nNext < 0) {
      rString.Empty();
      return FALSE;
    }
    nStart = nNext + 1;
  }
  const int nEnd = strFull.Find(L'\n', nStart);
  rString = nEnd < 0 ? strFull.Mid(nStart) : strFull.Mid(nStart, nEnd - nStart);
  // An empty line still counts as found, which is why callers test the text for IsEmpty as well.
  return TRUE;
}

// Makes a relative path absolute against the current directory, so that one file reached by two
// spellings compares equal in SamePath. A null or empty path, or one the system cannot resolve,
// comes back as given.
CString FullPath(LPCWSTR lpszPath) {
  wchar_t full[MAX_PATH * 2] = {};
  if (lpszPath == nullptr || *lpszPath == 0 || ::GetFullPathNameW(lpszPath, MAX_PATH * 2, full, nullptr) == 0) {
    return CString(lpszPath);
  }
  return CString(full);
}

// Paths name the same file when they are equal but for case, as the file system compares them.
BOOL SamePath(const CString& a, const CString& b) { return !a.IsEmpty() && a.CompareNoCase(b) == 0; }

// The resource string wins, so an application can replace the built-in text by defining nID.
CString StandardText(UINT nID, LPCWSTR lpszDefault) {
  CString strText;
  if (!strText.LoadString(nID)) strText = lpszDefault;
  return strText;
}

}  // namespace

// CDocTemplate

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass),
      m_bAutoDelete(TRUE) {}

CDocTemplate::~CDocTemplate() = default;

BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const {
  // The enum value is used directly as the line number, so its order must match the lines of the
  // resource string.
  return ExtractSubString(rString, m_strDocStrings, static_cast<int>(index));
}

void CDocTemplate::LoadTemplate() {
  // Loads only while the string is empty, so repeated calls do not read the resource again.
  if (m_strDocStrings.IsEmpty()) m_strDocStrings.LoadString(m_nIDResource);
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = nullptr; }

// Rates how well this template fits a path. An open document with the same path beats everything,
// then a matching extension; otherwise the answer is yesAttemptForeign, so this version does not
// turn a path away. rpDocMatch is set only for yesAlreadyOpen.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCWSTR lpszPathName, CDocument*& rpDocMatch) {
  rpDocMatch = nullptr;
  const CString strPath(lpszPathName);
  for (POSITION pos = GetFirstDocPosition(); pos != nullptr;) {
    CDocument* pDoc = GetNextDoc(pos);
    if (SamePath(pDoc->GetPathName(), strPath)) {
      rpDocMatch = pDoc;
      return yesAlreadyOpen;
    }
  }
  CString strFilterExt;
  if (GetDocString(strFilterExt, filterExt) && !strFilterExt.IsEmpty()) {
    // The extension may be a list: ".bmp;.jpg".
    const CString strExt(::PathFindExtensionW(strPath));
    // For ".bmp;.jpg" the pieces are characters 0 to 3 and 5 to 8. The last piece sets nEnd to the
    // length, so nStart passes it and the loop ends. Empty pieces, as after a trailing semicolon,
    // are skipped, so a file without an extension does not match them.
    for (int nStart = 0; nStart <= strFilterExt.GetLength();) {
      int nEnd = strFilterExt.Find(L';', nStart);
      if (nEnd < 0) nEnd = strFilterExt.GetLength();
      CString strOne = strFilterExt.Mid(nStart, nEnd - nStart);
      strOne.Trim();
      // Accepts "*.bmp" as well as ".bmp", because PathFindExtension returns the extension with
      // its dot but no star.
      if (strOne.Left(1) == L"*") strOne = strOne.Mid(1);
      if (!strOne.IsEmpty() && strExt.CompareNoCase(strOne) == 0) return yesAttemptNative;
      nStart = nEnd + 1;
    }
  }
  return yesAttemptForeign;
}

// The class behind m_pDocClass must derive from CDocument, since the cast is not checked.
// AddDocument links the new object to the template before the caller sees it.
CDocument* CDocTemplate::CreateNewDocument() {
  if (m_pDocClass == nullptr) return nullptr;
  CObject* pObject = m_pDocClass->CreateObject();
  if (pObject == nullptr) return nullptr;
  CDocument* pDocument = static_cast<CDocument*>(pObject);
  AddDocument(pDocument);
  return pDocument;
}

// Makes the frame and, through the context, tells LoadFrame which document and view class belong
// to it. Null means that no frame is left for the caller to destroy.
CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
  CCreateContext context;
  context.m_pCurrentFrame = pOther;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  if (m_pFrameClass == nullptr) return nullptr;
  CObject* pObject = m_pFrameClass->CreateObject();
  if (pObject == nullptr) return nullptr;
  CFrameWnd* pFrame = static_cast<CFrameWnd*>(pObject);
  // A frame that fails to load has deleted itself.
  if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
  return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Stops at the first document whose SaveModified refuses. Documents before it have already been
// handled, and those after it are not asked.
BOOL CDocTemplate::SaveAllModified() {
  for (POSITION pos = GetFirstDocPosition(); pos != nullptr;) {
    if (!GetNextDoc(pos)->SaveModified()) return FALSE;
  }
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  // A document leaves the list as it closes: the next one is taken first.
  for (POSITION pos = GetFirstDocPosition(); pos != nullptr;) {
    CDocument* pDoc = GetNextDoc(pos);
    pDoc->OnCloseDocument();
  }
}

void CDocTemplate::OnIdle() {
  for (POSITION pos = GetFirstDocPosition(); pos != nullptr;) GetNextDoc(pos)->OnIdle();
}

// CMultiDocTemplate

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_hMenuShared(nullptr), m_hAccelTable(nullptr),
      m_nUntitledCount(0) {}

// RemoveHead has already taken each document off the list, so only the base RemoveDocument is
// needed, to clear the back pointer.
CMultiDocTemplate::~CMultiDocTemplate() {
  // Documents still open no longer name this template.
  while (!m_docList.IsEmpty()) CDocTemplate::RemoveDocument(static_cast<CDocument*>(m_docList.RemoveHead()));
  // The shared menu is the template's alone: frames give it back before their windows go.
  if (m_hMenuShared != nullptr && ::IsMenu(m_hMenuShared)) ::DestroyMenu(m_hMenuShared);
  m_hMenuShared = nullptr;
  if (m_hAccelTable != nullptr) ::DestroyAcceleratorTable(m_hAccelTable);
  m_hAccelTable = nullptr;
}

void CMultiDocTemplate::LoadTemplate() {
  CDocTemplate::LoadTemplate();
  // The menu handle doubles as the mark that the resources are loaded. A second load would
  // overwrite the handles, which the destructor frees only once.
  if (m_nIDResource != 0 && m_hMenuShared == nullptr) {
    HINSTANCE hInst = AfxGetResourceHandle();
    m_hMenuShared = ::LoadMenuW(hInst, MAKEINTRESOURCEW(m_nIDResource));
    m_hAccelTable = ::LoadAcceleratorsW(hInst, MAKEINTRESOURCEW(m_nIDResource));
  }
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const {
  return static_cast<CDocument*>(m_docList.GetNext(rPos));
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc) {
  CDocTemplate::AddDocument(pDoc);
  m_docList.AddTail(pDoc);
}

// A document that is not in the list only loses its back pointer.
void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  POSITION pos = m_docList.Find(pDoc);
  if (pos != nullptr) m_docList.RemoveAt(pos);
}

// Null for lpszPathName makes a new untitled document; a path opens that file. The frame is made
// before the content is loaded, so a failed load has to take the frame down again. Returns null on
// each failure.
CDocument* CMultiDocTemplate::OpenDocumentFile(LPCWSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* pDocument = CreateNewDocument();
  if (pDocument == nullptr) {
    AfxMessageBox(StandardText(AFX_IDP_FAILED_TO_CREATE_DOC, L"Failed to create empty document."));
    return nullptr;
  }
  // The document must outlive a frame that fails half-way.
  const BOOL bAutoDelete = pDocument->m_bAutoDelete;
  pDocument->m_bAutoDelete = FALSE;
  CFrameWnd* pFrame = CreateNewFrame(pDocument, nullptr);
  // Restored before the content is loaded, because the failure paths below rely on the document
  // going with its last view.
  pDocument->m_bAutoDelete = bAutoDelete;
  if (pFrame == nullptr) {
    AfxMessageBox(StandardText(AFX_IDP_FAILED_TO_CREATE_DOC, L"Failed to create empty document."));
    // No frame is left to take the document along, so it is deleted here.
    delete pDocument;
    return nullptr;
  }
  if (lpszPathName == nullptr) {
    // Set before OnNewDocument, so the document can still replace the title there.
    SetDefaultTitle(pDocument);
    if (!bMakeVisible) pDocument->m_bEmbedded = TRUE;
    // The document said why it refused (or chose to say nothing): its frame goes, and with its
    // last view the document.
    if (!pDocument->OnNewDocument()) {
      pFrame->DestroyWindow();
      return nullptr;
    }
    // Counted only once the document has accepted, so a refused one leaves its number for the
    // next.
    ++m_nUntitledCount;
  } else {
    if (!pDocument->OnOpenDocument(lpszPathName)) {
      pFrame->DestroyWindow();
      return nullptr;
    }
    // The path is recorded only after loading succeeded; MatchDocType later compares against it.
    pDocument->SetPathName(lpszPathName);
  }
  // Comes last, so the views get their first update with the content already in place.
  InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
  return pDocument;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString strDocName;
  if (!GetDocString(strDocName, docName) || strDocName.IsEmpty()) strDocName = StandardText(AFX_IDS_UNTITLED, L"Untitled");
  CString strTitle;
  // With the name "Chart" and a count of 0 the title is "Chart1".
  strTitle.Format(L"%s%d", strDocName, static_cast<int>(m_nUntitledCount + 1));
  pDocument->SetTitle(strTitle);
}

// CDocManager

CDocManager::CDocManager() = default;

CDocManager::~CDocManager() {
  while (!m_templateList.IsEmpty()) {
    CDocTemplate* pTemplate = static_cast<CDocTemplate*>(m_templateList.RemoveHead());
    // Templates with m_bAutoDelete cleared belong to someone else and are only taken off the list.
    if (pTemplate->m_bAutoDelete) delete pTemplate;
  }
}

// Null and repeated templates are ignored; one listed twice would be deleted twice by the
// destructor. The strings are loaded before the template joins the list, so a listed template can
// be asked for them at once.
void CDocManager::AddDocTemplate(CDocTemplate* pTemplate) {
  if (pTemplate == nullptr || m_templateList.Find(pTemplate) != nullptr) return;
  pTemplate->LoadTemplate();
  m_templateList.AddTail(pTemplate);
}

CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const {
  return static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
}

namespace {
BOOL SetClassesKey(LPCWSTR lpszSubKey, LPCWSTR lpszValue) {
  CString strKey(L"Software\\Classes\\");
  strKey += lpszSubKey;
  // The null value name writes the key's default value. The size is in bytes and includes the
  // terminator, so "abc" gives (3 + 1) * 2 = 8.
  return ::RegSetKeyValueW(HKEY_CURRENT_USER, strKey, nullptr, REG_SZ, lpszValue,
                           static_cast<DWORD>((::lstrlenW(lpszValue) + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}
}  // namespace

// Writes the file types under the current user's classes: type name, icon, open command and, with
// bCompat, a print command. A template without a type id is skipped, and so is one whose first key
// cannot be written.
void CDocManager::RegisterShellFileTypes(BOOL bCompat) {
  wchar_t path[MAX_PATH * 2] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
  const CString strProgram(path);
  CString strOpenCommand;
  // The doubled percent sign leaves a literal %1, which the shell replaces with the file's path;
  // the quotes keep paths with spaces in one piece.
  strOpenCommand.Format(L"\"%s\" \"%%1\"", strProgram);
  for (POSITION pos = GetFirstDocTemplatePosition(); pos != nullptr;) {
    CDocTemplate* pTemplate = GetNextDocTemplate(pos);
    CString strTypeId, strTypeName, strExt;
    if (!pTemplate->GetDocString(strTypeId, CDocTemplate::regFileTypeId) || strTypeId.IsEmpty()) continue;
    pTemplate->GetDocString(strTypeName, CDocTemplate::regFileTypeName);
    if (strTypeName.IsEmpty()) strTypeName = strTypeId;
    if (!SetClassesKey(strTypeId, strTypeName)) continue;
    CString strIcon;
    strIcon.Format(L"%s,%d", strProgram, 1);
    SetClassesKey(strTypeId + L"\\DefaultIcon", strIcon);
    SetClassesKey(strTypeId + L"\\shell\\open\\command", strOpenCommand);
    if (bCompat) {
      CString strPrint;
      strPrint.Format(L"\"%s\" /p \"%%1\"", strProgram);
      SetClassesKey(strTypeId + L"\\shell\\print\\command", strPrint);
    }
    // The text is used as a key name as it stands, so only a single extension such as ".bmp" is
    // tied to the type, not a list with semicolons.
    if (pTemplate->GetDocString(strExt, CDocTemplate::filterExt) && !strExt.IsEmpty() && strExt.Find(L';') < 0) {
      SetClassesKey(strExt, strTypeId);
    }
  }
}

void CDocManager::UnregisterShellFileTypes() {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos != nullptr;) {
    CDocTemplate* pTemplate = GetNextDocTemplate(pos);
    CString strTypeId;
    // The empty test matters here: without a type id the path below would be the whole
    // Software\Classes branch, and that tree would be deleted.
    if (!pTemplate->GetDocString(strTypeId, CDocTemplate::regFileTypeId) || strTypeId.IsEmpty()) continue;
    ::RegDeleteTreeW(HKEY_CURRENT_USER, CString(L"Software\\Classes\\") + strTypeId);
  }
}

// Brings an already open document to the front, or lets the best matching template open the file.
// The path is made absolute first, and that same form is passed on, so that later searches can
// find the document by it.
CDocument* CDocManager::OpenDocumentFile(LPCWSTR lpszFileName) {
  const CString strPath = FullPath(lpszFileName);
  CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
  CDocTemplate* pBestTemplate = nullptr;
  CDocument* pOpenDocument = nullptr;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos != nullptr;) {
    CDocTemplate* pTemplate = GetNextDocTemplate(pos);
    CDocument* pMatch = nullptr;
    const CDocTemplate::Confidence match = pTemplate->MatchDocType(strPath, pMatch);
    // Strictly greater, so among equal matches the template added first wins. This relies on the
    // Confidence values rising from noAttempt to yesAlreadyOpen.
    if (match > bestMatch) {
      bestMatch = match;
      pBestTemplate = pTemplate;
      pOpenDocument = pMatch;
    }
    if (match == CDocTemplate::yesAlreadyOpen) break;
  }
  if (pOpenDocument != nullptr) {
    // Already open: its frame comes to the front instead.
    POSITION posView = pOpenDocument->GetFirstViewPosition();
    if (posView != nullptr) {
      CFrameWnd* pFrame = pOpenDocument->GetNextView(posView)->GetParentFrame();
      if (pFrame != nullptr) {
        pFrame->ActivateFrame();
        CWinApp* pApp = AfxGetApp();
        // A frame with a parent lies inside the main window, so the main frame has to be activated
        // as well.
        if (pFrame->GetParent() != nullptr && pApp != nullptr && pApp->m_pMainWnd != nullptr &&
            pApp->m_pMainWnd != pFrame && pApp->m_pMainWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
          static_cast<CFrameWnd*>(pApp->m_pMainWnd)->ActivateFrame();
        }
      }
    }
    return pOpenDocument;
  }
  // Happens when there are no templates, or when none rated the path above noAttempt.
  if (pBestTemplate == nullptr) {
    AfxMessageBox(StandardText(AFX_IDP_FAILED_TO_OPEN_DOC, L"Failed to open document."));
    return nullptr;
  }
  return pBestTemplate->OpenDocumentFile(strPath);
}

BOOL CDocManager::SaveAllModified() {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos != nullptr;) {
    // One refusal ends the walk, so a caller that is about to close everything can stop on FALSE.
    if (!GetNextDocTemplate(pos)->SaveAllModified()) return FALSE;
  }
  return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL bEndSession) {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos != nullptr;) {
    GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
  }
}

int CDocManager::GetOpenDocumentCount() {
  int nOpen = 0;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos != nullptr;) {
    CDocTemplate* pTemplate = GetNextDocTemplate(pos);
    // GetNextDoc is called only to advance posDoc; its result is not needed for counting.
    for (POSITION posDoc = pTemplate->GetFirstDocPosition(); posDoc != nullptr; pTemplate->GetNextDoc(posDoc)) ++nOpen;
  }
  return nOpen;
}

// Runs the open or save dialog. fileName supplies the suggested name and receives the chosen path;
// on cancel it keeps its old value and the result is FALSE. Templates without a filter name or
// extension add no filter.
BOOL CDocManager::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                   CDocTemplate* pTemplate) {
  // One filter per template (the given one alone when there is one), then all files.
  CString strFilter;
  CString strDefExt;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos != nullptr;) {
    CDocTemplate* pOne = GetNextDocTemplate(pos);
    if (pTemplate != nullptr && pOne != pTemplate) continue;
    CString strName, strExt;
    if (!pOne->GetDocString(strName, CDocTemplate::filterName) || strName.IsEmpty()) continue;
    if (!pOne->GetDocString(strExt, CDocTemplate::filterExt) || strExt.IsEmpty()) continue;
    // The first usable template gives the default extension, without its leading dot: ".bmp"
    // becomes "bmp".
    if (strDefExt.IsEmpty()) strDefExt = strExt.Left(1) == L"." ? strExt.Mid(1) : strExt;
    // Only the later extensions get their star here, the first one in the next line: ".bmp;.jpg"
    // becomes "*.bmp;*.jpg".
    strExt.Replace(L";", L";*");
    strFilter += strName + L"|*" + strExt + L"|";
  }
  // Each filter is a name and a pattern, both followed by a bar; the extra bar ends the whole
  // list.
  strFilter += StandardText(AFX_IDS_ALLFILTER, L"All Files (*.*)") + L"|*.*||";
  const CString strTitle =
      StandardText(nIDSTitle, nIDSTitle == AFX_IDS_OPENFILE ? L"Open" : L"Save As");
  CFileDialog dlg(bOpenFileDialog, strDefExt.IsEmpty() ? nullptr : strDefExt.GetString(), fileName,
                  lFlags | OFN_HIDEREADONLY, strFilter, AfxGetMainWnd());
  // The dialog keeps only a pointer to the text, so strTitle must live until DoModal returns.
  dlg.m_ofn.lpstrTitle = strTitle;
  if (dlg.DoModal() != IDOK) return FALSE;
  fileName = dlg.GetPathName();
  return TRUE;
}

void CDocManager::OnFileNew() {
  if (m_templateList.IsEmpty()) {
    AfxMessageBox(StandardText(AFX_IDP_FAILED_TO_CREATE_DOC, L"Failed to create empty document."));
    return;
  }
  // With several templates the class library asks which kind to make; here the first is made.
  static_cast<CDocTemplate*>(m_templateList.GetHead())->OpenDocumentFile(nullptr);
}

void CDocManager::OnFileOpen() {
  CString strNewName;
  if (!DoPromptFileName(strNewName, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr)) return;
  // The name goes to the application object, not to OpenDocumentFile above; without an application
  // object nothing is opened.
  if (CWinApp* pApp = AfxGetApp()) pApp->OpenDocumentFile(strNewName);
}

void CDocManager::OnIdle() {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos != nullptr;) GetNextDocTemplate(pos)->OnIdle();
}
