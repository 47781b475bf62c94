/*
 * Ties one live video to the measurements made on it. OnNewDocument takes the video waiting in the
 * application object, the commands then work on it, and OnCloseDocument stops it and gives it
 * back. A result added sets m_bResultsChanged, a complete capture clears it, and closing asks
 * about saving while it is set. Changes of calibration or label are pushed to the first view
 * through SetInfo.
 */
#include "documents/VideoDoc.h"

#include <vector>

#include "MainFrameResource.h"
#include "documents/ExcelExport.h"
#include "documents/WordExport.h"
#include "documents/ResultFile.h"
#include "documents/SavedPicture.h"
#include "documents/StillNumber.h"
#include "documents/ToolPicture.h"
#include "documents/VideoApp.h"
#include "documents/VideoView.h"
#include "documents/ViewTools.h"
#include "app/mainframe/MainFrame.h"
#include "settings/LengthUnits.h"
#include "settings/SettingsStore.h"
#include "startup/SaveSettings.h"
#include "tools/api/ResultListApi.h"
#include "tools/api/ToolDllApi.h"
#include "utils/ImageConverter.h"
#include "video/manager/Feedwright.h"

namespace {

constexpr wchar_t kBitmapWritingFailed[] = L"Bitmap writing failed";

// The main window over every other window (TRUE) or back among them.
void SetMainWindowTopmost(BOOL bTopmost) {
  CWnd* pMain = AfxGetMainWnd();
  if (pMain == nullptr || pMain->GetSafeHwnd() == nullptr) return;
  ::SetWindowPos(pMain->GetSafeHwnd(), bTopmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE);
}

// The view's composition of the live picture with its overlays, for Save As and the Word report.
ComposeSavedPicture ComposedPictureOf(const CVideoDoc* pDoc) {
  // The view is looked up when the picture is composed, not when this function is made. The
  // document is held as a plain pointer, so the function must not outlive it.
  return [pDoc](int& nWidth, int& nHeight, std::vector<BYTE>& bits) {
    CVideoView* pView = pDoc->GetVideoView();
    return pView != nullptr && pView->ComposePicture(nWidth, nHeight, bits);
  };
}

}  // namespace

IMPLEMENT_DYNCREATE(CVideoDoc, CDocument)

BEGIN_MESSAGE_MAP(CVideoDoc, CDocument)
  ON_COMMAND(ID_VIDEO_CAPTURE, &CVideoDoc::OnCapture)
  ON_COMMAND(ID_SAVEAS_BMP, &CVideoDoc::OnSaveAsBmp)
  ON_COMMAND(ID_SAVEAS_JPG, &CVideoDoc::OnSaveAsJpg)
  ON_COMMAND(ID_EXPORT_EXCEL, &CVideoDoc::OnExportExcel)
  ON_COMMAND(ID_EXPORT_WORD, &CVideoDoc::OnExportWord)
  ON_COMMAND(ID_RECORD, &CVideoDoc::OnRecord)
  ON_UPDATE_COMMAND_UI(ID_RECORD, &CVideoDoc::OnUpdateRecord)
  ON_COMMAND(ID_CLOSE_VIDEO, &CVideoDoc::OnCloseVideo)
END_MESSAGE_MAP()

CVideoDoc::CVideoDoc()
    : m_pVideo(nullptr), m_nUnit(0), m_hResultList{}, m_bResultsChanged(FALSE), m_bCameraFoundGone(FALSE) {
  try {
    const S_VideoDocSettings settings = ReadVideoDocSettings();
    m_nUnit = ValidUnitIndex(settings.nUnit);
    m_strScaleName = settings.strScaleName;
  } catch (CDBException&) {
    // Without its settings the document starts in micrometres with no label.
  }
  // Must follow the settings: it checks the label just read against the calibration rows and may
  // replace it.
  LoadCalibrations();
  m_hResultList = QV_ToolDll_CreateResultList();
  // The list gets this document as the callback's user pointer, which OnResultListEvent casts
  // back; the destructor deletes the list.
  QV_ResultList_AddEventHandleFun(m_hResultList, &CVideoDoc::OnResultListEvent, this);
}

CVideoDoc::~CVideoDoc() {
  // Stores the label in use now, which may be the fallback LoadCalibrations chose and not the one
  // read at the start.
  WriteVideoDocSettings(m_nUnit, m_strScaleName);
  QV_ToolDll_DeleteObject(m_hResultList);
}

BOOL CVideoDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  CVideoApp* pApp = AfxGetVideoApp();
  m_pVideo = pApp != nullptr ? pApp->m_pCurrentVideo : nullptr;
  // Taken once: clearing the pointer keeps a second new document from getting the same video.
  if (pApp != nullptr) pApp->m_pCurrentVideo = nullptr;
  if (m_pVideo == nullptr) return FALSE;
  QV_Video_SetCapture(m_pVideo, TRUE);
  SetTitle(QV_Video_GetDeviceName(m_pVideo));
  if (CMainFrame* pMainFrame = DocumentMainFrame()) pMainFrame->BindResultBar(this);
  return TRUE;
}

BOOL CVideoDoc::OnOpenDocument(LPCWSTR) { return FALSE; }

void CVideoDoc::OnCloseDocument() {
  // Asks only if something was added since the last complete capture and the list still holds
  // results; results added and then all removed raise no question.
  if (m_bResultsChanged && QV_ResultList_GetSize(m_hResultList) > 0) {
    const int nAnswer = AfxMessageBox(L"Save data before " + GetTitle() + L" exit?", MB_YESNOCANCEL);
    if (nAnswer == IDCANCEL) return;
    // A capture that failed has said why; the results stay for another try.
    if (nAnswer == IDYES && !CaptureStill()) return;
  }
  // The video is released while the document still exists, because the base class call below
  // normally deletes it.
  QV_Video_Stop(m_pVideo);
  QV_Video_SetCapture(m_pVideo, FALSE);
  // Fetched before the base class call, so that nothing after it touches a member.
  CMainFrame* pMainFrame = DocumentMainFrame();
  CDocument::OnCloseDocument();
  // The document is gone: the result bar shows the child now active, or nothing, and the
  // status bar no longer counts its camera.
  if (pMainFrame != nullptr) {
    pMainFrame->RefreshActiveChild();
    pMainFrame->RefreshCameraMessage();
  }
}

void CVideoDoc::LoadCalibrations() {
  m_arrCalib.RemoveAll();
  try {
    for (const S_Calibration& calibration : ReadCalibrations(AfxGetCalibrationWarnings())) {
      m_arrCalib.Add(S_CalibData{calibration.strName, calibration.dX, calibration.dY});
    }
  } catch (CDBException&) {
    // Unreadable calibrations leave the document without any: every size counts as 1 pixel.
  }
  S_CalibData found;
  if (m_arrCalib.GetSize() == 0) {
    // Without rows the label is emptied. With rows, an unknown label gives way to the first: with
    // rows "10x" and "40x", a label "20x" becomes "10x".
    m_strScaleName.Empty();
  } else if (!FindCalibration(m_strScaleName, found)) {
    m_strScaleName = m_arrCalib[0].strName;
  }
  // During construction there is no view yet, so nothing is pushed; the view calls SetInfo itself
  // in its initial update.
  if (CVideoView* pView = GetVideoView()) pView->SetInfo();
}

// Leaves data untouched when no label matches; callers rely on this by presetting 1.0 for both
// sizes.
BOOL CVideoDoc::FindCalibration(const CString& strName, S_CalibData& data) const {
  for (INT_PTR i = 0; i < m_arrCalib.GetSize(); ++i) {
    if (m_arrCalib[i].strName == strName) {
      data = m_arrCalib[i];
      return TRUE;
    }
  }
  return FALSE;
}

void CVideoDoc::SetScaleName(const CString& strName) {
  m_strScaleName = strName;
  if (CVideoView* pView = GetVideoView()) pView->SetInfo();
}

CVideoView* CVideoDoc::GetVideoView() const {
  POSITION pos = GetFirstViewPosition();
  if (pos == nullptr) return nullptr;
  CView* pView = GetNextView(pos);
  return pView != nullptr && pView->IsKindOf(RUNTIME_CLASS(CVideoView)) ? static_cast<CVideoView*>(pView) : nullptr;
}

void CVideoDoc::OnResultListEvent(int nEvent, int, void* pUser, CResultList*) {
  if (nEvent == RLEVENT_ADD && pUser != nullptr) static_cast<CVideoDoc*>(pUser)->m_bResultsChanged = TRUE;
}

BOOL CVideoDoc::CameraGone() const {
  // A video that is absent or stopped does not count as gone: only a started one is asked for a
  // picture.
  if (m_pVideo == nullptr || !QV_Video_IsStart(m_pVideo)) return FALSE;
  std::vector<BYTE> frame(VideoFrameBytes(QV_Video_GetWidth(m_pVideo), QV_Video_GetHeight(m_pVideo)));
  // A size that holds no picture gives an empty buffer, and that is not reported as a lost camera
  // either.
  return !frame.empty() && !QV_Video_GetImage(m_pVideo, frame.data());
}

BOOL CVideoDoc::CaptureStill() {
  // The number is free for the still and for the result file alike, so the pair can share it.
  const int n = NextStillNumber(g_strSaveDirectory);
  CString strStill;
  strStill.Format(L"%s%d.%s", g_strSaveDirectory, n, g_nSaveType != 0 ? L"jpg" : L"bmp");
  if (g_nSaveType != 0) {
    QV_Video_SaveJPGFile(m_pVideo, strStill);
  } else {
    QV_Video_SaveBMPFile(m_pVideo, strStill);
  }
  // The ratios come from the still as stored: a back end may store it at another size than
  // the live picture's.
  CImageConverter still;
  // Reading the file back is the test of the save above, and it gives the stored size needed for
  // the ratios.
  if (!still.LoadFromFile(strStill) || still.m_nWidth <= 0 || still.m_nHeight <= 0) {
    AfxMessageBox(L"The still " + strStill +
                      L" could not be written or read back. No result file was written and the "
                      L"measurements are kept.",
                  MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  // Rescales the pixel size to the stored still: a live width of 1280 stored as 640 gives qx = 2,
  // so 0.5 micrometres a live pixel becomes 1.0 a stored pixel.
  const double qx = static_cast<double>(QV_Video_GetWidth(m_pVideo)) / still.m_nWidth;
  const double qy = static_cast<double>(QV_Video_GetHeight(m_pVideo)) / still.m_nHeight;
  S_CalibData calibration{CString(), 1.0, 1.0};
  // If the label has no row, the preset 1.0 stays and lengths count in pixels.
  FindCalibration(m_strScaleName, calibration);

  CString strResult;
  strResult.Format(L"%s%d.grv", g_strSaveDirectory, n);
  if (!WriteResultFile(strResult, calibration.dX * qx, calibration.dY * qy, m_hResultList)) {
    AfxMessageBox(L"The result file " + strResult +
                      L" could not be written completely and was removed. The measurements are kept.",
                  MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  // Cleared only after both files are in place; after a failure above, closing still asks about
  // the results.
  m_bResultsChanged = FALSE;
  return TRUE;
}

void CVideoDoc::OnCapture() { CaptureStill(); }

void CVideoDoc::OnSaveAsBmp() {
  if (QV_Video_IsStart(m_pVideo)) SaveComposedPictureAs(TRUE, ComposedPictureOf(this), kBitmapWritingFailed);
}

void CVideoDoc::OnSaveAsJpg() {
  if (QV_Video_IsStart(m_pVideo)) SaveComposedPictureAs(FALSE, ComposedPictureOf(this), kBitmapWritingFailed);
}

void CVideoDoc::OnRecord() {
  // One command both starts and stops. The state is asked of the back end and not kept here, so
  // the button text in OnUpdateRecord follows it as well.
  if (QV_Video_IsSaving(m_pVideo) == 1) {
    QV_Video_StopSave(m_pVideo);
    SetMainWindowTopmost(FALSE);
    return;
  }
  QV_Video_SaveVideo(m_pVideo, CString());
  // The back end asks for the file first: a cancelled question records nothing and leaves
  // the main window as it was.
  if (QV_Video_IsSaving(m_pVideo) == 1) SetMainWindowTopmost(TRUE);
}

void CVideoDoc::OnUpdateRecord(CCmdUI* pCmdUI) {
  const BOOL bSaving = QV_Video_IsSaving(m_pVideo) == 1;
  pCmdUI->SetCheck(bSaving ? 1 : 0);
  pCmdUI->SetText(bSaving ? L"Stop recording" : L"Record");
}

// Goes through the save question like any other close, so Cancel keeps the video open.
void CVideoDoc::OnCloseVideo() { OnCloseDocument(); }

void CVideoDoc::OnExportExcel() {
  if (QV_ResultList_GetSize(m_hResultList) == 0) return;
  ExportResultListToExcel(m_hResultList);
}

void CVideoDoc::OnExportWord() {
  ExportWord(L" Video Test", m_hResultList, ComposedPictureOf(this));
}
