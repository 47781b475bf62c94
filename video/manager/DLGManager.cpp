// Dialog 14000: which back ends are enabled.
#include "video/manager/DLGManager.h"

#include "video/manager/ManagerConfig.h"
#include "video/manager/VideoManager.h"
#include "video/manager/resources/resource.h"

CDLGManager::CDLGManager(CVideoManager* pManager, CWnd* pParent)
    : CDialog(IDD_VIDEO_MANAGER, pParent), m_pManager(pManager) {}

// The array holds bare pointers, so removing its elements frees nothing; each button is deleted
// first.
CDLGManager::~CDLGManager() {
  for (INT_PTR i = 0; i < m_arrCheckBoxes.GetSize(); ++i) delete m_arrCheckBoxes[i];
  m_arrCheckBoxes.RemoveAll();
}

BOOL CDLGManager::OnInitDialog() {
  CDialog::OnInitDialog();
  const CStringArray& names = m_pManager->m_strModuleNames;
  // Entry 0 is this library's own name: only the back ends get a box.
  for (INT_PTR i = 1; i < names.GetSize(); ++i) {
    // Rows are 30 units apart and 20 high: name 1 spans 30 to 50, name 2 spans 60 to 80.
    const int nTop = 30 * static_cast<int>(i);
    auto* pBox = new CButton;
    // Added before Create, so a box whose window fails still holds its place; otherwise later
    // boxes would pair with the wrong names in OnOK.
    m_arrCheckBoxes.Add(pBox);
    const CString& strName = names[i];
    const int nUnderscore = strName.Find(L'_');
    // A name such as "Abc_12" shows as "Abc"; the full name still decides the check mark.
    const CString strCaption = nUnderscore < 0 ? strName : strName.Left(nUnderscore);
    if (pBox->Create(strCaption, WS_VISIBLE | BS_AUTOCHECKBOX, CRect(70, nTop, 220, nTop + 20), this,
                     kFirstCheckId + static_cast<UINT>(i))) {
      // The dialog's own font, as the template's controls have.
      pBox->SendMessage(WM_SETFONT, static_cast<WPARAM>(SendMessage(WM_GETFONT)), FALSE);
      pBox->SetCheck(m_pManager->IsEnabled(strName) ? BST_CHECKED : BST_UNCHECKED);
    }
  }
  return TRUE;
}

void CDLGManager::OnOK() {
  const CStringArray& names = m_pManager->m_strModuleNames;
  CStringArray checked;
  for (INT_PTR k = 0; k < m_arrCheckBoxes.GetSize(); ++k) {
    CButton* pBox = m_arrCheckBoxes[k];
    // A box without a window is skipped, so its name is not written as enabled.
    if (pBox->GetSafeHwnd() != nullptr && pBox->GetCheck() == BST_CHECKED) checked.Add(names[k + 1]);
  }
  try {
    WriteEnabledNames(checked);
  } catch (CDBException& e) {
    e.ReportError();
    // Skipping the base OnOK keeps DoModal running, so the manager does not rebuild its back ends.
    return;
  }
  CDialog::OnOK();
}
