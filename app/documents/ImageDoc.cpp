#include "documents/ImageDoc.h"

#include <new>

#include "MainFrameResource.h"
#include "app/mainframe/MainFrame.h"
#include "documents/ExcelExport.h"
#include "documents/WordExport.h"
#include "documents/ImageView.h"
#include "documents/ResultFile.h"
#include "documents/SavedPicture.h"
#include "documents/ViewTools.h"
#include "settings/LengthUnits.h"
#include "settings/SettingsStore.h"
#include "tools/api/ResultListApi.h"
#include "tools/api/ToolDllApi.h"
#include "utils/FileReplacement.h"

namespace {

constexpr wchar_t kImageBitmapWritingFailed[] = L"Bitmap writing faild !";

BOOL FileExists(const CString& strPath) { return ::GetFileAttributesW(strPath) != INVALID_FILE_ATTRIBUTES; }

// The text after the last backslash of a path.
CString FileNamePart(const CString& strPath) { return strPath.Mid(strPath.ReverseFind(L'\\') + 1); }

// A list made and deleted with one scope, for reading a result file before the document takes
// anything from it.
class CScratchResultList {
public:
  CScratchResultList() : m_hList(QV_ToolDll_CreateResultList()) {}
  ~CScratchResultList() { QV_ToolDll_DeleteObject(m_hList); }
  CScratchResultList(const CScratchResultList&) = delete;
  CScratchResultList& operator=(const CScratchResultList&) = delete;
  HTOOLOBJECT Get() const { return m_hList; }

private:
  HTOOLOBJECT m_hList;
};

// The file's bytes; a file that cannot be opened raises the framework's file error.
std::vector<BYTE> ReadOrThrow(const CString& strPath) {
  std::vector<BYTE> bytes;
  CFileException error;
  if (!ReadFileBytes(strPath, bytes, &error)) {
    if (error.m_strFileName.IsEmpty()) error.m_strFileName = strPath;
    throw error;
  }
  return bytes;
}

// Whether the file holds exactly these bytes.
BOOL FileHolds(const CString& strPath, const std::vector<BYTE>& bytes) {
  std::vector<BYTE> onDisk;
  try {
    return ReadFileBytes(strPath, onDisk) && onDisk == bytes;
  } catch (CException&) {
    return FALSE;
  }
}

}  // namespace

IMPLEMENT_DYNCREATE(CImageDoc, CDocument)

BEGIN_MESSAGE_MAP(CImageDoc, CDocument)
  ON_COMMAND(ID_SAVE, &CImageDoc::OnSave)
  ON_COMMAND(ID_SAVEAS_BMP, &CImageDoc::OnSaveAsBmp)
  ON_COMMAND(ID_SAVEAS_JPG, &CImageDoc::OnSaveAsJpg)
  ON_COMMAND(ID_EXPORT_EXCEL, &CImageDoc::OnExportExcel)
  ON_COMMAND(ID_EXPORT_WORD, &CImageDoc::OnExportWord)
END_MESSAGE_MAP()

CImageDoc::CImageDoc()
    : m_nUnit(0),
      m_hResultList(QV_ToolDll_CreateResultList()),
      m_dScaleX(1.0),
      m_dScaleY(1.0),
      m_dPerPixX(1.0),
      m_dPerPixY(1.0),
      m_nFileLength(0),
      m_bDataModified(FALSE) {
  try {
    m_nUnit = ValidUnitIndex(ReadImageDocUnit());
  } catch (CDBException&) {
    // Without its settings the document measures in micrometres.
  }
  m_strUnit = UnitText(m_nUnit);
}

CImageDoc::~CImageDoc() { QV_ToolDll_DeleteObject(m_hResultList); }

BOOL CImageDoc::OnOpenDocument(LPCWSTR lpszPathName) {
  if (!CDocument::OnOpenDocument(lpszPathName)) return FALSE;
  try {
    LoadImageFile(lpszPathName);
  } catch (CException& e) {
    ReportSaveLoadException(lpszPathName, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  } catch (std::bad_alloc&) {
    CMemoryException e;
    ReportSaveLoadException(lpszPathName, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  return TRUE;
}

void CImageDoc::LoadImageFile(const CString& strPath) {
  if (strPath == m_strFilePath) return;
  if (!m_strFilePath.IsEmpty() && m_bDataModified) {
    const int nAnswer = AfxMessageBox(L"The file has been modified. Save it before exit ?", MB_YESNOCANCEL);
    if (nAnswer == IDCANCEL) return;
    if (nAnswer == IDYES) SaveImageFile();
  }
  // Everything is read and checked before the document takes any of it, so a file that cannot
  // be read leaves the document and every file as they were.
  std::vector<BYTE> picture = ReadOrThrow(strPath);
  const CString strResultPath = ResultFilePath(strPath);
  double dPerPixX = 1.0;
  double dPerPixY = 1.0;
  CResultFileReader results;
  CFileException resultError;
  const BOOL bHasResults = results.Open(strResultPath, &resultError);
  if (!bHasResults && FileExists(strResultPath)) {
    // A result file that is there but cannot be opened (held by another program) must not be
    // taken for a missing one and replaced by an empty one.
    if (resultError.m_strFileName.IsEmpty()) resultError.m_strFileName = strResultPath;
    throw resultError;
  }
  // A first load reads the results straight into the list: should they fail, the document is
  // not opened at all. A document that holds a picture already checks them on a scratch list
  // first, so that it keeps its own.
  const BOOL bFirstLoad = m_strFilePath.IsEmpty() && QV_ResultList_GetSize(m_hResultList) == 0;
  if (bHasResults && bFirstLoad) {
    try {
      results.Parse(dPerPixX, dPerPixY, m_hResultList);
    } catch (CException&) {
      QV_ResultList_RemoveAll(m_hResultList);
      throw;
    }
  } else if (bHasResults) {
    CScratchResultList check;
    results.Parse(dPerPixX, dPerPixY, check.Get());
  } else {
    if (AfxMessageBox(L"No asistant file found ! Import label information form other files ?", MB_YESNO) == IDYES) {
      CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, L"GRV Files(*.grv)|*.grv||");
      dlg.m_ofn.lpstrTitle = L"asistant file";
      if (dlg.DoModal() == IDOK) {
        CResultFileReader imported;
        imported.OpenOrThrow(dlg.GetPathName());
        imported.Parse(dPerPixX, dPerPixY, HTOOLOBJECT{});
      }
    }
    CScratchResultList empty;
    // A folder that takes no new file (read-only, a write-protected card, a share) still shows
    // its pictures: the measurements stay with the document, and Save says why it cannot
    // write them there.
    if (!WriteResultFile(strResultPath, dPerPixX, dPerPixY, empty.Get()) && FolderTakesNewFile(strResultPath)) {
      AfxThrowFileException(CFileException::genericException, static_cast<LONG>(::GetLastError()), strResultPath);
    }
  }

  m_strFilePath = strPath;
  m_nFileLength = static_cast<int>(picture.size());
  m_pFileData = std::move(picture);
  m_dPerPixX = dPerPixX;
  m_dPerPixY = dPerPixY;
  if (!bHasResults || !bFirstLoad) QV_ResultList_RemoveAll(m_hResultList);
  if (bHasResults && !bFirstLoad) results.Parse(dPerPixX, dPerPixY, m_hResultList);
  QV_ResultList_SetListChanged(m_hResultList, FALSE);
  RecomputeScales();
  if (!m_bListHandlerSet) {
    QV_ResultList_AddEventHandleFun(m_hResultList, &CImageDoc::OnResultListEvent, this);
    m_bListHandlerSet = TRUE;
  }
  if (CMainFrame* pMainFrame = DocumentMainFrame()) pMainFrame->BindResultBar(this);
  if (CImageView* pView = GetImageView()) pView->RefreshToolInfo();
  m_bDataModified = FALSE;
  const CString strOther = OtherPictureOfResultFile(strPath);
  if (!strOther.IsEmpty()) {
    AfxMessageBox(FileNamePart(strPath) + L" shares its result file " + FileNamePart(strResultPath) + L" with " +
                      FileNamePart(strOther) + L": the measurements and the pixel size shown are those of both pictures.",
                  MB_OK | MB_ICONINFORMATION);
  }
}

BOOL CImageDoc::SaveImageFile() {
  if (!FolderTakesNewFile(GetResultFilePath())) {
    const CString strText = L"The result file " + GetResultFilePath() +
                            L" cannot be written: its folder does not allow writing (it is read-only). The "
                            L"measurements stay with the picture while it is open.\n\nSave the picture and its "
                            L"measurements in another folder?";
    if (AfxMessageBox(strText, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return FALSE;
    return SaveImageFileAs();
  }
  if (!WritePictureAndResults(m_strFilePath)) return FALSE;
  m_bDataModified = FALSE;
  return TRUE;
}

BOOL CImageDoc::SaveImageFileAs() {
  const CString strName = FileNamePart(m_strFilePath);
  const int nDot = strName.ReverseFind(L'.');
  const CString strExt = nDot >= 0 ? strName.Mid(nDot + 1) : CString();
  const CString strFilter = strExt.IsEmpty() ? CString(L"All Files(*.*)|*.*||")
                                             : strExt + L" Files(*." + strExt + L")|*." + strExt + L"||";
  CFileDialog dlg(FALSE, strExt.IsEmpty() ? nullptr : strExt.GetString(), strName,
                  OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, strFilter);
  dlg.m_ofn.lpstrTitle = L"Save As";
  if (dlg.DoModal() != IDOK) return FALSE;
  const CString strPath = dlg.GetPathName();
  if (!WritePictureAndResults(strPath)) return FALSE;
  m_strFilePath = strPath;
  SetPathName(strPath, FALSE);
  m_bDataModified = FALSE;
  return TRUE;
}

BOOL CImageDoc::WritePictureAndResults(const CString& strPath) {
  CString strFailed;
  // An unchanged picture is not written again, so that one the user may not change (a
  // read-only file) still has its results saved beside it.
  if (!FileHolds(strPath, m_pFileData) && !ReplaceFileContents(strPath, m_pFileData.data(), m_pFileData.size())) {
    strFailed = strPath;
  } else if (!WriteResultFile(ResultFilePath(strPath), m_dPerPixX, m_dPerPixY, m_hResultList)) {
    strFailed = ResultFilePath(strPath);
  }
  if (!strFailed.IsEmpty()) {
    AfxMessageBox(L"The file " + strFailed + L" could not be written. It was left as it was and the measurements are kept.",
                  MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return TRUE;
}

void CImageDoc::OnCloseDocument() {
  // A document whose open failed holds nothing to save and closes without a word.
  const BOOL bLoaded = !m_strFilePath.IsEmpty();
  if (bLoaded && (m_bDataModified || !FileExists(m_strFilePath) || !FileExists(GetResultFilePath()))) {
    const int nAnswer = AfxMessageBox(FileNamePart(m_strFilePath) + L"File modified ! Save before exit ?", MB_YESNOCANCEL);
    if (nAnswer == IDCANCEL) return;
    if (nAnswer == IDYES && !SaveImageFile()) return;
  }
  CMainFrame* pMainFrame = DocumentMainFrame();
  CDocument::OnCloseDocument();
  // The document is gone: the result bar shows the child now active, or nothing.
  if (pMainFrame != nullptr) pMainFrame->RefreshActiveChild();
}

void CImageDoc::OnSave() { SaveImageFile(); }

void CImageDoc::SetUnit(int nIndex) {
  m_nUnit = ValidUnitIndex(nIndex);
  m_strUnit = UnitText(m_nUnit);
  RecomputeScales();
  if (CImageView* pView = GetImageView()) pView->RefreshToolInfo();
}

void CImageDoc::SetPixelSize(double dX, double dY) {
  m_dPerPixX = dX;
  m_dPerPixY = dY;
  RecomputeScales();
  m_bDataModified = TRUE;
}

void CImageDoc::RecomputeScales() {
  m_dScaleX = FromMicrometres(m_dPerPixX, m_nUnit);
  m_dScaleY = FromMicrometres(m_dPerPixY, m_nUnit);
}

CImageView* CImageDoc::GetImageView() const {
  POSITION pos = GetFirstViewPosition();
  if (pos == nullptr) return nullptr;
  CView* pView = GetNextView(pos);
  return pView != nullptr && pView->IsKindOf(RUNTIME_CLASS(CImageView)) ? static_cast<CImageView*>(pView) : nullptr;
}

CString CImageDoc::GetResultFilePath() const { return ResultFilePath(m_strFilePath); }

void CImageDoc::OnResultListEvent(int nEvent, int, void* pUser, CResultList*) {
  if (nEvent != RLEVENT_SELECT && pUser != nullptr) static_cast<CImageDoc*>(pUser)->m_bDataModified = TRUE;
}

ComposeSavedPicture CImageDoc::ComposedPicture() {
  return [this](int& nWidth, int& nHeight, std::vector<BYTE>& bits) {
    CImageView* pView = GetImageView();
    return pView != nullptr && pView->ComposeImage(nWidth, nHeight, bits);
  };
}

void CImageDoc::OnSaveAsBmp() { SaveComposedPictureAs(TRUE, ComposedPicture(), kImageBitmapWritingFailed); }

void CImageDoc::OnSaveAsJpg() { SaveComposedPictureAs(FALSE, ComposedPicture(), kImageBitmapWritingFailed); }

void CImageDoc::OnExportExcel() {
  if (QV_ResultList_GetSize(m_hResultList) == 0) return;
  ExportResultListToExcel(m_hResultList);
}

void CImageDoc::OnExportWord() {
  ExportWord(FileNamePart(m_strFilePath) + L" File ", m_hResultList, ComposedPicture());
}
