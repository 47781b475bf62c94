#include "app/mainframe/ImageBar.h"

#include "app/documents/ResultFile.h"
#include "app/resources/MainFrameResource.h"
#include "startup/SaveSettings.h"

namespace {

// The bar's thumbnails and the pictures it lists: the program stores BMP and JPG stills, with
// their extensions in either case as written, nothing else.
constexpr int kThumbWidth = 64;
constexpr int kThumbHeight = 48;
const wchar_t* const kPictureExtensions[] = {L"bmp", L"BMP", L"jpg", L"JPG"};

}  // namespace

BEGIN_MESSAGE_MAP(CDBarImage, CDialogBar)
  ON_COMMAND(IDC_BUTTON_BROWSE, &CDBarImage::OnBrowse)
  ON_UPDATE_COMMAND_UI(IDC_BUTTON_BROWSE, &CDBarImage::OnUpdateBrowse)
  ON_MESSAGE(WM_INITDIALOG, &CDBarImage::OnInitDialog)
END_MESSAGE_MAP()

void CDBarImage::DoDataExchange(CDataExchange* pDX) {
  CDialogBar::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_IMAGE_BAR_FOLDER, m_strDir);
  DDX_Control(pDX, IDC_IMAGE_BAR_LIST, m_listImage);
}

LRESULT CDBarImage::OnInitDialog(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = HandleInitDialog(wParam, lParam);
  m_listImage.m_nThumbWidth = kThumbWidth;
  m_listImage.m_nThumbHeight = kThumbHeight;
  for (const wchar_t* ext : kPictureExtensions) {
    CImageFilter filter;
    filter.m_strExt = ext;
    m_listImage.AddFilter(filter);
  }
  m_listImage.m_pfnNotify = &CDBarImage::OnListEvent;
  m_listImage.m_pNotifyUser = this;
  ShowFolder(g_strSaveDirectory);
  return result;
}

void CDBarImage::ShowFolder(const CString& strDir) {
  m_listImage.SetDir(strDir);
  m_strDir = strDir;
  UpdateData(FALSE);
}

void CDBarImage::OnBrowse() {
  // The folder chosen here is where the captured stills go from now on.
  g_strSaveDirectory = m_listImage.ChooseFolder();
  ShowFolder(g_strSaveDirectory);
}

void CDBarImage::OnUpdateBrowse(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

void CDBarImage::OnListEvent(int nEvent, CStringArray* pPaths, CStringArray* pOldPaths, void*) {
  if (pPaths == nullptr || pPaths->GetSize() != 1) return;
  const CString strPath = pPaths->GetAt(0);
  switch (nEvent) {
    case kListImageRemoved:
      // The list reports a picture gone only once it has been missing at two rescans in a
      // row, so a picture an editor replaces by way of a temporary file keeps its results.
      // Results another picture of the name still uses stay.
      if (OtherPictureOfResultFile(strPath).IsEmpty()) ::DeleteFileW(ResultFilePath(strPath));
      break;
    case kListImageRenamed:
      if (pOldPaths != nullptr && pOldPaths->GetSize() == 1) {
        const CString strOldPath = pOldPaths->GetAt(0);
        const CString strOldResult = ResultFilePath(strOldPath);
        const CString strNewResult = ResultFilePath(strPath);
        if (strOldResult.CompareNoCase(strNewResult) == 0) break;
        // An existing result file of the new name is not replaced; one that another picture
        // of the old name still uses is copied, not moved.
        if (OtherPictureOfResultFile(strOldPath).IsEmpty()) {
          ::MoveFileW(strOldResult, strNewResult);
        } else {
          ::CopyFileW(strOldResult, strNewResult, TRUE);
        }
      }
      break;
    case kListImageDblClick:
      // The program opens every file as a picture, bringing an open one to the front.
      AfxGetApp()->OpenDocumentFile(strPath);
      break;
    default:
      break;
  }
}
