/*
 * Drives a dialog that fills two picture controls, from the thumbnail list or from an open dialog,
 * and combines them into a third one that can be saved. The picture controls hold the working
 * state: combining and saving both start from copies of their pixels, so nothing has to be kept in
 * step between button presses. The button handlers are thin and pass a control or a rule to a
 * shared worker. A combination needs both inputs, and saving needs an earlier combination. The
 * folder shown is kept in the dialog, the list and the edit field, which are set together.
 */
#include "imagecombo/DlgImageCombo.h"

#include <commctrl.h>

#include <memory>

#include "imagecombo/resource.h"
#include "utils/FolderBrowser.h"
#include "utils/ImageConverter.h"

namespace {

// A picture copied out of a control (CopyDIB), freed with it.
struct CopiedPicture {
  int nWidth = 0;
  int nHeight = 0;
  std::unique_ptr<BYTE[]> bits;

  // CopyDIB allocates with new[], which matches the delete[] of the array unique_ptr. An empty
  // control, or a copy that cannot be allocated, leaves bits null and both sides 0, so callers
  // test bits alone.
  explicit CopiedPicture(const CStaticShowImage& control) {
    BYTE* pBits = nullptr;
    control.CopyDIB(&nWidth, &nHeight, &pBits);
    bits.reset(pBits);
  }
  // The view borrows the pixels and must not outlive this object.
  mosaicor::PictureView View() const { return mosaicor::PictureView{nWidth, nHeight, bits.get()}; }
};

}  // namespace

BEGIN_MESSAGE_MAP(CDlgImageCombo, CDialog)
  ON_NOTIFY(NM_CUSTOMDRAW, IDC_LIST_IMAGE, &CDlgImageCombo::OnListCustomDraw)
  ON_BN_CLICKED(IDC_BUTTON_TOIMAGE1, &CDlgImageCombo::OnToImage1)
  ON_BN_CLICKED(IDC_BUTTON_TOIMAGE2, &CDlgImageCombo::OnToImage2)
  ON_BN_CLICKED(IDC_BUTTON_LOADIMAGE1, &CDlgImageCombo::OnLoadImage1)
  ON_BN_CLICKED(IDC_BUTTON_LOADIMAGE2, &CDlgImageCombo::OnLoadImage2)
  ON_BN_CLICKED(IDC_BUTTON_ADD, &CDlgImageCombo::OnAdd)
  ON_BN_CLICKED(IDC_BUTTON_SUB, &CDlgImageCombo::OnSub)
  ON_BN_CLICKED(IDC_BUTTON_AND, &CDlgImageCombo::OnAnd)
  ON_BN_CLICKED(IDC_BUTTON_OR, &CDlgImageCombo::OnOr)
  ON_BN_CLICKED(IDC_BUTTON_MAX, &CDlgImageCombo::OnMax)
  ON_BN_CLICKED(IDC_BUTTON_MIN, &CDlgImageCombo::OnMin)
  ON_BN_CLICKED(IDC_BUTTON_AVERAGE, &CDlgImageCombo::OnAverage)
  ON_BN_CLICKED(IDC_BUTTON_SAVE, &CDlgImageCombo::OnSave)
  ON_BN_CLICKED(IDC_BUTTON_BROWSE, &CDlgImageCombo::OnBrowse)
END_MESSAGE_MAP()

CDlgImageCombo::CDlgImageCombo(const CString& strFolder, CWnd* pParent)
    : CDialog(IDD_IMAGECOMBO, pParent), m_strDir(strFolder) {}

void CDlgImageCombo::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_STATIC_RESULT, m_showResult);
  DDX_Control(pDX, IDC_STATIC_IMAGE2, m_showImage2);
  DDX_Control(pDX, IDC_STATIC_IMAGE1, m_showImage1);
  DDX_Control(pDX, IDC_LIST_IMAGE, m_listImage);
}

// The base call comes first because it runs DoDataExchange, which attaches the list and the
// picture controls to their windows.
BOOL CDlgImageCombo::OnInitDialog() {
  CDialog::OnInitDialog();
  m_listImage.m_nThumbWidth = 160;
  m_listImage.m_nThumbHeight = 120;
  // Each spelling is a filter of its own; a mixed one such as "Jpg" is not among them.
  for (LPCWSTR lpszExt : {L"bmp", L"BMP", L"jpg", L"JPG"}) {
    CImageFilter filter;
    filter.m_strExt = lpszExt;
    m_listImage.AddFilter(filter);
  }
  m_listImage.SetDir(m_strDir);
  SetDlgItemText(IDC_EDIT_DIR, m_strDir);
  return TRUE;
}

void CDlgImageCombo::OnListCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
  // Custom drawing follows every change of the selection, so it is where the two buttons learn
  // whether exactly one thumbnail is selected.
  const auto* pDraw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
  *pResult = pDraw->nmcd.dwDrawStage == CDDS_PREPAINT ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
  // Custom drawing can be reported before DDX_Control has attached the list. The answer in
  // *pResult is already set by then, so leaving here skips only the buttons.
  if (m_listImage.GetSafeHwnd() == nullptr) return;
  // With none or several selected, both buttons are disabled.
  const BOOL bOne = m_listImage.GetSelectedCount() == 1;
  GetDlgItem(IDC_BUTTON_TOIMAGE1)->EnableWindow(bOne);
  GetDlgItem(IDC_BUTTON_TOIMAGE2)->EnableWindow(bOne);
}

void CDlgImageCombo::SelectedToPicture(CStaticShowImage& picture) {
  const CStringArray* pPaths = m_listImage.GetSelectedPaths();
  // With several thumbnails selected the first path is taken; with none the control keeps its
  // picture.
  if (pPaths->GetSize() > 0) picture.ShowFile(pPaths->GetAt(0));
}

void CDlgImageCombo::OnToImage1() { SelectedToPicture(m_showImage1); }
void CDlgImageCombo::OnToImage2() { SelectedToPicture(m_showImage2); }

void CDlgImageCombo::LoadIntoPicture(CStaticShowImage& picture) {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, L"Image Files(.bmp.jpg)|*.bmp;*.jpg||");
  dialog.m_ofn.lpstrTitle = L"Input image";
  // Cancelling leaves the control as it was, and so does a file that ShowFile cannot decode.
  if (dialog.DoModal() == IDOK) picture.ShowFile(dialog.GetPathName());
}

void CDlgImageCombo::OnLoadImage1() { LoadIntoPicture(m_showImage1); }
void CDlgImageCombo::OnLoadImage2() { LoadIntoPicture(m_showImage2); }

// The order of the operands matters for kSub, which takes the second picture from the first. The
// first picture is also the first one asked for when both are missing.
void CDlgImageCombo::Combine(mosaicor::CombineRule rule) {
  const CopiedPicture first(m_showImage1);
  const CopiedPicture second(m_showImage2);
  // The system's own caption: no caption is given.
  if (first.bits == nullptr) {
    AfxGetPersonSeam()->MessageBox(GetSafeHwnd(), L"Please select the first image!", nullptr, MB_OK);
    return;
  }
  if (second.bits == nullptr) {
    AfxGetPersonSeam()->MessageBox(GetSafeHwnd(), L"Please select the second image!", nullptr, MB_OK);
    return;
  }
  mosaicor::Picture result;
  // Two pictures that each fit can still need a result over the size cap, such as 100000 x 1 with
  // 1 x 100000. The result control then keeps what it showed.
  if (!mosaicor::CombinePictures(first.View(), second.View(), rule, &result)) return;
  // The positive height says bottom row first, which is how CombinePictures lays out its rows.
  const BITMAPINFO header = DibHeader(result.width, result.height, 24);
  // ShowDIB draws the pixels into a block of its own before it returns, so result may be a local.
  m_showResult.ShowDIB(result.bits.data(), &header);
}

void CDlgImageCombo::OnAdd() { Combine(mosaicor::CombineRule::kAdd); }
void CDlgImageCombo::OnSub() { Combine(mosaicor::CombineRule::kSub); }
void CDlgImageCombo::OnAnd() { Combine(mosaicor::CombineRule::kAnd); }
void CDlgImageCombo::OnOr() { Combine(mosaicor::CombineRule::kOr); }
void CDlgImageCombo::OnMax() { Combine(mosaicor::CombineRule::kMax); }
void CDlgImageCombo::OnMin() { Combine(mosaicor::CombineRule::kMin); }
void CDlgImageCombo::OnAverage() { Combine(mosaicor::CombineRule::kAverage); }

void CDlgImageCombo::OnSave() {
  const CopiedPicture combination(m_showResult);
  // Before the first combination there is nothing to save, and no dialog opens.
  if (combination.bits == nullptr) return;
  const BITMAPINFO header = DibHeader(combination.nWidth, combination.nHeight, 24);
  CImageConverter converter;
  // The converter is loaded before the dialog opens, so no path is asked for when the pixels
  // cannot be taken over.
  if (!converter.LoadFromDIB(&header, combination.bits.get())) return;

  CFileDialog dialog(FALSE, L"jpg", L"", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     L"BMP Files(*.bmp)|*.bmp|JPG Files(*.jpg)|*.jpg||");
  dialog.m_ofn.lpstrTitle = L"Save Image";
  // The system's dialog appends the extension of the file type shown, not the default one: with
  // "JPG Files" shown first, a name typed bare is saved as the default "jpg" says.
  dialog.m_ofn.nFilterIndex = 2;
  if (dialog.DoModal() != IDOK) return;
  // The extension chooses the format; a name the converter has no encoder for, or a write
  // that fails, must not pass for a saved picture.
  const CString strPath = dialog.GetPathName();
  if (!converter.SaveToFile(strPath)) {
    AfxGetPersonSeam()->MessageBox(GetSafeHwnd(),
                                   L"The image was not saved:\n" + strPath +
                                       L"\n\nSave it as a .bmp or .jpg file in a folder you can write to.",
                                   nullptr, MB_OK | MB_ICONEXCLAMATION);
  }
}

// An empty string from the browser counts as cancelled. The list's present folder is then
// returned, so the caller gets a folder it can use without a check of its own.
CString CDlgImageCombo::ChooseCatalog() {
  const CString strFolder = BrowseForFolderFrom(m_listImage.m_strDir, L"Select File Catalog");
  return strFolder.IsEmpty() ? m_listImage.m_strDir : strFolder;
}

void CDlgImageCombo::OnBrowse() {
  // After a cancelled browse this is the list's own folder, and the list and the edit field are
  // simply set to it again.
  m_strDir = ChooseCatalog();
  m_listImage.SetDir(m_strDir);
  SetDlgItemText(IDC_EDIT_DIR, m_strDir);
}
