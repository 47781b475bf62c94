/*
 * Drives Word by dispatch numbers, holding the application, its documents, the open document and
 * the selection. StartWord creates the application when first needed; OpenFromTemplate obtains the
 * rest and sets m_bDocOpen, without which rows, pictures and saving do nothing. A table's state
 * travels in an S_WordTable that the caller allocates, WriteTableRow updates and EndTable frees.
 * Errors from Word leave the methods as exceptions, and the destructor still quits Word unless
 * m_bKeepWord is set.
 */
#include "documents/WordReport.h"

namespace {

// OLE is initialised once for the program's exports.
BOOL g_bOleInitialised = FALSE;

// Stands for an optional argument that is left out: Automation expects an error variant with this
// code. Being static, it outlives the calls that take its address.
const COleVariant& MissingArgument() {
  static const COleVariant missing(static_cast<long>(DISP_E_PARAMNOTFOUND), VT_ERROR);
  return missing;
}

}  // namespace

CWordReport::CWordReport(LPCWSTR lpszProgID) : m_bStarted(FALSE), m_bDocOpen(FALSE), m_bKeepWord(FALSE), m_strProgID(lpszProgID) {}

CWordReport::~CWordReport() {
  // The inner objects are released before the application, so no reference to them is held when
  // Word is told to quit.
  m_dispSelection.ReleaseDispatch();
  m_dispDocument.ReleaseDispatch();
  m_dispDocuments.ReleaseDispatch();
  if (m_bStarted && !m_bKeepWord && m_dispApp.m_lpDispatch != nullptr) {
    // The destructor may run while another exception unwinds, so nothing may escape from it.
    try {
      static const BYTE parms[] = VTS_BOOL VTS_VARIANT VTS_VARIANT;
      m_dispApp.InvokeHelper(1105, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, FALSE, static_cast<const VARIANT*>(&MissingArgument()),
                             static_cast<const VARIANT*>(&MissingArgument()));
    } catch (CException&) {
      // Word that cannot be told to quit ends when its last object is let go below.
    }
  }
  m_dispApp.ReleaseDispatch();
}

BOOL CWordReport::StartWord() {
  if (m_bStarted) return TRUE;
  if (!g_bOleInitialised) {
    const HRESULT hr = ::OleInitialize(nullptr);
    // RPC_E_CHANGED_MODE means that COM already runs on this thread in another mode; Word can
    // still be created, so it is not treated as a failure.
    if (FAILED(hr) && hr != RPC_E_CHANGED_MODE) return FALSE;
    g_bOleInitialised = TRUE;
  }
  if (!m_dispApp.CreateDispatch(m_strProgID)) return FALSE;
  m_bStarted = TRUE;
  return TRUE;
}

// Tells whether a path can be used. A file that opens for reading passes whatever its name; a
// missing one is probed by creating and deleting an empty file, and its name must then contain
// ".doc" in lower case after the first character, so "a.docx" passes and "a.txt" does not.
BOOL CWordReport::CheckDocPath(const CString& strPath) {
  if (strPath.IsEmpty()) return FALSE;
  HANDLE hFile = ::CreateFileW(strPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile != INVALID_HANDLE_VALUE) {
    ::CloseHandle(hFile);
    return TRUE;
  }
  // Only a file that is not there is made for the check: an existing one is never replaced.
  hFile = ::CreateFileW(strPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CREATE_NEW also fails for a file that exists but could not be opened above, so such a path is
  // refused and the file stays untouched.
  if (hFile == INVALID_HANDLE_VALUE) return FALSE;
  ::CloseHandle(hFile);
  ::DeleteFileW(strPath);
  return strPath.Find(L".doc") > 0;
}

BOOL CWordReport::OpenFromTemplate(const CString& strTarget, const CString& strTemplate) {
  if (!StartWord()) return FALSE;
  if (!CheckDocPath(strTarget) || !CheckDocPath(strTemplate)) return FALSE;
  LPDISPATCH lpDispatch = nullptr;
  m_dispApp.InvokeHelper(6, DISPATCH_PROPERTYGET, VT_DISPATCH, &lpDispatch, nullptr);
  // The driver takes over the reference that InvokeHelper returned and releases it later; the same
  // holds for the document and the selection below.
  m_dispDocuments.AttachDispatch(lpDispatch);
  {
    static const BYTE parms[] = VTS_BSTR VTS_BOOL VTS_I4 VTS_VARIANT;
    LPDISPATCH lpNew = nullptr;
    m_dispDocuments.InvokeHelper(14, DISPATCH_PROPERTYGET, VT_DISPATCH, &lpNew, parms, strTemplate.GetString(), FALSE, 0L,
                                 static_cast<const VARIANT*>(&MissingArgument()));
    // Exists only to release the returned reference at the end of this block.
    COleDispatchDriver added(lpNew);  // the active document is taken below
  }
  lpDispatch = nullptr;
  m_dispApp.InvokeHelper(3, DISPATCH_PROPERTYGET, VT_DISPATCH, &lpDispatch, nullptr);
  m_dispDocument.AttachDispatch(lpDispatch);
  lpDispatch = nullptr;
  m_dispApp.InvokeHelper(5, DISPATCH_PROPERTYGET, VT_DISPATCH, &lpDispatch, nullptr);
  m_dispSelection.AttachDispatch(lpDispatch);
  static const BYTE saveParms[] = VTS_BSTR VTS_I4 VTS_BOOL VTS_BSTR VTS_BOOL VTS_BSTR VTS_BOOL VTS_BOOL VTS_BOOL VTS_BOOL VTS_BOOL;
  // Saving under the target name at once ties the document to that file, so SaveDocument later
  // writes there and not to the template.
  m_dispDocument.InvokeHelper(102, DISPATCH_METHOD, VT_EMPTY, nullptr, saveParms, strTarget.GetString(), 0L, FALSE, L"", TRUE, L"",
                              FALSE, FALSE, FALSE, FALSE, FALSE);
  // Set last: if a call above throws, the document does not count as open.
  m_bDocOpen = TRUE;
  return TRUE;
}

// The gate for all writing: null until OpenFromTemplate has succeeded.
COleDispatchDriver* CWordReport::GetSelection() {
  if (!StartWord() || !m_bDocOpen || m_dispSelection.m_lpDispatch == nullptr) return nullptr;
  return &m_dispSelection;
}

void CWordReport::WriteTableRow(S_WordTable* pTable, const CStringArray& texts) {
  COleDispatchDriver* pSelection = GetSelection();
  // With no columns nothing is written and bFirstRow stays set.
  if (pTable == nullptr || pSelection == nullptr || pTable->nColumns == 0) return;
  if (pTable->bFirstRow) {
    pTable->bFirstRow = FALSE;
    LPDISPATCH lpDispatch = nullptr;
    pTable->pDocument->InvokeHelper(6, DISPATCH_PROPERTYGET, VT_DISPATCH, &lpDispatch, nullptr);
    COleDispatchDriver tables(lpDispatch);
    lpDispatch = nullptr;
    pTable->pSelection->InvokeHelper(400, DISPATCH_PROPERTYGET, VT_DISPATCH, &lpDispatch, nullptr);
    COleDispatchDriver range(lpDispatch);
    static const BYTE addParms[] = VTS_DISPATCH VTS_I4 VTS_I4 VTS_I4 VTS_I4;
    // The table is made at the selection's current range with one row; further rows are added by
    // later calls.
    tables.InvokeHelper(200, DISPATCH_METHOD, VT_EMPTY, nullptr, addParms, range.m_lpDispatch, 1L, static_cast<long>(pTable->nColumns), 1L, 0L);
    lpDispatch = nullptr;
    static const BYTE itemParms[] = VTS_I4;
    tables.InvokeHelper(0, DISPATCH_PROPERTYGET, VT_DISPATCH, &lpDispatch, itemParms, 1L);
    COleDispatchDriver table(lpDispatch);
    static const BYTE flagParms[] = VTS_BOOL;
    for (DISPID id : {204, 202, 205, 203}) table.InvokeHelper(id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, flagParms, TRUE);
  } else {
    static const BYTE parms[] = VTS_I4;
    pTable->pSelection->InvokeHelper(528, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, 1L);
    pTable->pSelection->InvokeHelper(101, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, 1L);
  }
  static const BYTE textParms[] = VTS_BSTR;
  static const BYTE moveParms[] = VTS_I4 VTS_I4 VTS_I4;
  for (int i = 0; i < pTable->nColumns; ++i) {
    // Texts beyond the column count are ignored, and missing ones leave their cell empty while the
    // selection still moves on: 3 columns with 2 texts give two entries and three moves.
    if (i < texts.GetSize()) pTable->pSelection->InvokeHelper(507, DISPATCH_METHOD, VT_EMPTY, nullptr, textParms, texts[i].GetString());
    pTable->pSelection->InvokeHelper(501, DISPATCH_METHOD, VT_EMPTY, nullptr, moveParms, 1L, 1L, 0L);
  }
}

// Takes ownership of pTable, which the caller must not use afterwards.
void CWordReport::EndTable(S_WordTable* pTable) {
  if (pTable == nullptr) return;
  // The guard frees the table on every way out, including an exception from Word.
  struct SFree {
    S_WordTable* p;
    ~SFree() { delete p; }
  } free{pTable};
  if (GetSelection() == nullptr) return;
  static const BYTE parms[] = VTS_I4 VTS_I4 VTS_I4;
  pTable->pSelection->InvokeHelper(503, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, 5L, 1L, 0L);
}

BOOL CWordReport::PastePicture(HBITMAP hBitmap) {
  COleDispatchDriver* pSelection = GetSelection();
  if (pSelection == nullptr || hBitmap == nullptr) return FALSE;
  if (!::OpenClipboard(::GetForegroundWindow())) return FALSE;
  ::EmptyClipboard();
  // The clipboard becomes the owner of a handle it accepts, so it gets a copy and hBitmap stays
  // the caller's.
  HANDLE hCopy = ::CopyImage(hBitmap, IMAGE_BITMAP, 0, 0, 0);
  const BOOL bPut = hCopy != nullptr && ::SetClipboardData(CF_BITMAP, hCopy) != nullptr;
  // Only a refused copy is still ours to delete. The clipboard is then closed before the paste,
  // because Word has to open it itself.
  if (!bPut && hCopy != nullptr) ::DeleteObject(hCopy);
  ::CloseClipboard();
  // The picture leaves the clipboard whatever the paste did.
  struct SEmptyClipboard {
    // Runs on return and also when the paste throws. Whatever the clipboard held before the export
    // is not restored.
    ~SEmptyClipboard() {
      if (::OpenClipboard(::GetForegroundWindow())) {
        ::EmptyClipboard();
        ::CloseClipboard();
      }
    }
  } emptyAfter;
  if (!bPut) return FALSE;
  pSelection->InvokeHelper(121, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
  return TRUE;
}

// Writes to the target path given to OpenFromTemplate; FALSE when no document is open.
BOOL CWordReport::SaveDocument() {
  if (!StartWord() || !m_bDocOpen) return FALSE;
  m_dispDocument.InvokeHelper(108, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
  return TRUE;
}
