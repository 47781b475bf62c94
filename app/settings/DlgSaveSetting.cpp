/*
 * Carries the still format and save folder between the dialog's controls and its members.
 * SetValues fills the members before the dialog is shown, DoDataExchange moves them to and from
 * the controls, and OnBrowse does a full exchange each way around the folder browser.
 */
#include "settings/DlgSaveSetting.h"

#include "resource.h"
#include "startup/AppDirectory.h"
#include "startup/SaveSettings.h"
#include "utils/FolderBrowser.h"

BEGIN_MESSAGE_MAP(CDlgSaveSetting, CDialog)
  ON_BN_CLICKED(IDC_BUTTON_BROWSE, &CDlgSaveSetting::OnBrowse)
END_MESSAGE_MAP()

CDlgSaveSetting::CDlgSaveSetting(CWnd* pParent)
    : CDialog(IDD, pParent), m_nSaveType(0), m_strSaveDirectory(GetAppDirectory()) {}

void CDlgSaveSetting::SetValues(int nSaveType, const CString& strSaveDirectory) {
  if (g_nSaveType == 0 || g_nSaveType == 1) {
    m_nSaveType = nSaveType;
    m_strSaveDirectory = strSaveDirectory;
  }
}

void CDlgSaveSetting::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_RADIO_BMP, m_nSaveType);
  DDX_Text(pDX, IDC_EDIT_SAVEDIR, m_strSaveDirectory);
  // The folder is stored with its backslash; one longer than its column would come back cut.
  if (pDX->m_bSaveAndValidate && !FitsSettingsColumn(WithTrailingBackslash(m_strSaveDirectory))) {
    // Length is measured with the closing backslash: 254 characters without one still fit, 255
    // without one make 256 and are refused.
    CString strText;
    strText.Format(L"The folder is too long: at most %d characters, with its closing backslash.", kSettingsTextMax);
    AfxMessageBox(strText, MB_OK | MB_ICONWARNING);
    // Must come before Fail, which throws: the focus then returns to this field and the dialog
    // stays open.
    pDX->PrepareEditCtrl(IDC_EDIT_SAVEDIR);
    pDX->Fail();
  }
}

void CDlgSaveSetting::OnBrowse() {
  UpdateData(TRUE);
  const CString strChosen = BrowseForFolderFrom(m_strSaveDirectory, L"Choose file directories");
  // A cancelled browse gives an empty text and keeps the folder already there.
  if (!strChosen.IsEmpty()) m_strSaveDirectory = strChosen;
  // Capture names are appended to the folder: it always ends in a backslash.
  if (m_strSaveDirectory.IsEmpty() || m_strSaveDirectory[m_strSaveDirectory.GetLength() - 1] != L'\\') {
    m_strSaveDirectory += L'\\';
  }
  UpdateData(FALSE);
}
