/*
 * Runs the calibration wizard, whose result is one magnification label in the sheet's m_strLabel.
 * The sheet starts with the selection page alone; its Next adds the page for the chosen action,
 * and that page's Back removes it again. The pages work on the sheet's m_arrLabels, read once from
 * the settings when the sheet is built, so a deletion has to be made both there and in the
 * settings. Finish on the choose and new pages sets the label after checking it.
 */
#include "documents/PropSheetCalib.h"

#include "resource.h"
#include "settings/SettingsStore.h"

namespace {
constexpr int kLabelColumnWidth = 120;
}  // namespace

BOOL CPropCalibAction::OnSetActive() {
  // The buttons belong to the sheet, not the page, so each page sets its own whenever it is shown;
  // the selection page has left only Next.
  if (CPropertySheet* pSheet = GetSheet()) pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
  return CPropertyPage::OnSetActive();
}

LRESULT CPropCalibAction::OnWizardBack() {
  // The page is a member of the sheet, so it is only taken out, not destroyed, and can be added
  // again later.
  if (CPropertySheet* pSheet = GetSheet()) pSheet->RemovePage(this);
  // The sheet has shown the selection page already while taking this one out.
  return -1;
}

CPropSheetCalib* CPropCalibAction::CalibSheet() const { return static_cast<CPropSheetCalib*>(GetSheet()); }

void CPropCalibAction::ListLabels(CListCtrl& list) {
  // A report list shows no rows without a column, so this comes before the items. Without a sheet
  // the list stays empty.
  list.InsertColumn(0, L"Magnification", LVCFMT_LEFT, kLabelColumnWidth);
  CPropSheetCalib* pSheet = CalibSheet();
  if (pSheet == nullptr) return;
  for (INT_PTR i = 0; i < pSheet->m_arrLabels.GetSize(); ++i) list.InsertItem(static_cast<int>(i), pSheet->m_arrLabels.GetAt(i));
}

CPropChooseCalib::CPropChooseCalib() : CPropCalibAction(IDD_CALIB_CHOOSE) {}

void CPropChooseCalib::DoDataExchange(CDataExchange* pDX) {
  CPropCalibAction::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_COMBO_CALIB_LABEL, m_comboLabels);
}

BOOL CPropChooseCalib::OnInitDialog() {
  // The base call runs the data exchange that attaches m_comboLabels to its control; the combo box
  // cannot be filled before it.
  CPropCalibAction::OnInitDialog();
  if (CPropSheetCalib* pSheet = CalibSheet()) {
    for (INT_PTR i = 0; i < pSheet->m_arrLabels.GetSize(); ++i) m_comboLabels.AddString(pSheet->m_arrLabels.GetAt(i));
  }
  return TRUE;
}

BOOL CPropChooseCalib::OnWizardFinish() {
  CString strLabel;
  m_comboLabels.GetWindowText(strLabel);
  // No text means that nothing has been picked; FALSE keeps the wizard open.
  if (strLabel.IsEmpty()) {
    MessageBox(L"Please select magnification");
    return FALSE;
  }
  if (CPropSheetCalib* pSheet = CalibSheet()) pSheet->m_strLabel = strLabel;
  return TRUE;
}

// With -1 DDX_Radio checks no button, so the user has to make a choice before Next works.
CPropCalibSel::CPropCalibSel() : CPropertyPage(IDD_CALIB_SELECT), m_nSel(-1) {}

void CPropCalibSel::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_RADIO_CALIB_PRESENT, m_nSel);
}

BOOL CPropCalibSel::OnSetActive() {
  if (CPropertySheet* pSheet = GetSheet()) pSheet->SetWizardButtons(PSWIZB_NEXT);
  return CPropertyPage::OnSetActive();
}

LRESULT CPropCalibSel::OnWizardNext() {
  if (!UpdateData(TRUE)) return -1;
  CPropSheetCalib* pSheet = static_cast<CPropSheetCalib*>(GetSheet());
  // The order must match that of the radio buttons, as m_nSel is the index: 0 choose, 1 new, 2
  // delete.
  CPropertyPage* const pages[] = {pSheet ? &pSheet->m_pageChoose : nullptr, pSheet ? &pSheet->m_pageNew : nullptr,
                                  pSheet ? &pSheet->m_pageDelete : nullptr};
  // Checked before pages is indexed, since m_nSel is -1 while no button is checked.
  if (m_nSel < 0 || m_nSel > 2) {
    MessageBox(L"Please select the label type !");
    return -1;
  }
  if (pSheet == nullptr) return -1;
  // The page of the choice comes right after this one, the only page before it.
  pSheet->AddPage(pages[m_nSel]);
  // Zero moves on to the following page, which is the one just added; the -1 returns above stay on
  // this page.
  return 0;
}

CPropNewCalib::CPropNewCalib() : CPropCalibAction(IDD_CALIB_NEW) {}

void CPropNewCalib::DoDataExchange(CDataExchange* pDX) {
  CPropCalibAction::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LIST_CALIB_LABELS, m_listLabels);
  DDX_Text(pDX, IDC_EDIT_NEW_LABEL, m_strNewLabel);
}

BOOL CPropNewCalib::OnInitDialog() {
  CPropCalibAction::OnInitDialog();
  ListLabels(m_listLabels);
  return TRUE;
}

BOOL CPropNewCalib::OnWizardFinish() {
  // Brings the edit box's text into m_strNewLabel, which the checks below use.
  if (!UpdateData(TRUE)) return FALSE;
  if (m_strNewLabel.IsEmpty()) {
    MessageBox(L"Please input magnification label !");
    return FALSE;
  }
  // Refused here, before AddCalibration, so that the user can shorten the label while the wizard
  // is still open.
  if (!FitsSettingsColumn(m_strNewLabel)) {
    CString strText;
    strText.Format(L"The magnification label is too long: at most %d characters.", kSettingsTextMax);
    MessageBox(strText);
    return FALSE;
  }
  CPropSheetCalib* pSheet = CalibSheet();
  if (pSheet == nullptr) return FALSE;
  for (INT_PTR i = 0; i < pSheet->m_arrLabels.GetSize(); ++i) {
    // Case matters: "10x" and "10X" are two labels.
    if (pSheet->m_arrLabels.GetAt(i) == m_strNewLabel) {
      MessageBox(L"The magnification label has already existed !");
      return FALSE;
    }
  }
  // Stored before it is calibrated, with the pixel sizes of an uncalibrated label.
  AddCalibration({m_strNewLabel, 1.0, 1.0});
  // Set only after all checks have passed, so a refused label never becomes the wizard's result.
  pSheet->m_strLabel = m_strNewLabel;
  return TRUE;
}

BEGIN_MESSAGE_MAP(CPropDeleteCalib, CPropCalibAction)
  ON_BN_CLICKED(IDC_BUTTON_DELETE_LABEL, &CPropDeleteCalib::OnDelete)
END_MESSAGE_MAP()

CPropDeleteCalib::CPropDeleteCalib() : CPropCalibAction(IDD_CALIB_DELETE) {}

void CPropDeleteCalib::DoDataExchange(CDataExchange* pDX) {
  CPropCalibAction::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LIST_CALIB_LABELS, m_listLabels);
}

BOOL CPropDeleteCalib::OnInitDialog() {
  CPropCalibAction::OnInitDialog();
  ListLabels(m_listLabels);
  return TRUE;
}

void CPropDeleteCalib::OnDelete() {
  CPropSheetCalib* pSheet = CalibSheet();
  POSITION pos = m_listLabels.GetFirstSelectedItemPosition();
  if (pos == nullptr) {
    MessageBox(L"Please select magnification !");
    return;
  }
  if (pSheet == nullptr) return;
  // The last label cannot be deleted: with two labels one may go, with one the request is refused.
  if (pSheet->m_arrLabels.GetSize() <= 1) {
    MessageBox(L"Please keep at least magnification !");
    return;
  }
  // One label is deleted per click, that of the first selected row.
  const CString strLabel = m_listLabels.GetItemText(m_listLabels.GetNextSelectedItem(pos), 0);
  // A label whose row could not be deleted stays listed (the error has been shown).
  if (!DeleteCalibration(strLabel)) return;
  // Row i shows label i, so the index found in the array also serves the list. Both entries go
  // together to keep that match for the next deletion.
  for (INT_PTR i = 0; i < pSheet->m_arrLabels.GetSize(); ++i) {
    if (pSheet->m_arrLabels.GetAt(i) == strLabel) {
      pSheet->m_arrLabels.RemoveAt(i);
      m_listLabels.DeleteItem(static_cast<int>(i));
      break;
    }
  }
}

// Only the selection page is added here; an action page joins through OnWizardNext.
CPropSheetCalib::CPropSheetCalib(CWnd* pParentWnd) : CPropertySheet(L"Calibration wizard", pParentWnd) {
  AddPage(&m_pageSel);
  SetWizardMode();
  for (const CString& strLabel : ReadCalibrationLabels()) m_arrLabels.Add(strLabel);
}
