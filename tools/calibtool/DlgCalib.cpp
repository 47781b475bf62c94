/*
 * Collects calibration measurements as rows, averages them, and leaves the accepted pixel size in
 * m_dAvgX and m_dAvgY with m_bOK set. m_arrCalib holds the values and the list control mirrors it
 * by index, so both have to change together. Adding or deleting a row recomputes the averages and
 * writes them over what the edit boxes held. The axis choice goes straight to the tool as mode 0
 * or 1.
 */
#include "calibtool/DlgCalib.h"

#include "calibtool/CalibToolStrings.h"
#include "calibtool/PixelSize.h"
#include "calibtool/ToolCalib.h"
#include "library/LibraryModule.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CDlgCalib, CDialog)
  ON_BN_CLICKED(IDC_CALIB_DELETE, &CDlgCalib::OnDelete)
  ON_BN_CLICKED(IDC_CALIB_ONE_DIM, &CDlgCalib::OnOneDim)
  ON_BN_CLICKED(IDC_CALIB_TWO_DIM, &CDlgCalib::OnTwoDim)
END_MESSAGE_MAP()

CDlgCalib::CDlgCalib(CToolCalib* pTool)
    : CDialog(IDD_CALIB, nullptr), m_dAvgX(0.0), m_dAvgY(0.0), m_bOK(FALSE), m_pTool(pTool) {}

void CDlgCalib::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CALIB_LIST, m_listRows);
  calibtool::DDX_Decimal(pDX, IDC_CALIB_AVG_X, m_dAvgX);
  calibtool::DDX_Decimal(pDX, IDC_CALIB_AVG_Y, m_dAvgY);
  DDX_Text(pDX, IDC_CALIB_NAME, m_strName);
}

BOOL CDlgCalib::OnInitDialog() {
  CDialog::OnInitDialog();  // attaches the list
  m_listRows.DeleteAllItems();
  m_listRows.SetExtendedStyle(m_listRows.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES |
                              LVS_EX_HEADERDRAGDROP);
  m_listRows.InsertColumn(0, measurix::LoadLibraryString(IDS_CALIB_COLUMN_GROUP), LVCFMT_LEFT, 40);
  m_listRows.InsertColumn(1, measurix::LoadLibraryString(IDS_CALIB_COLUMN_X), LVCFMT_LEFT, 140);
  m_listRows.InsertColumn(2, measurix::LoadLibraryString(IDS_CALIB_COLUMN_Y), LVCFMT_LEFT, 140);
  m_dAvgX = 0.0;
  m_dAvgY = 0.0;
  m_bOK = FALSE;
  // Rows added before the window opened are dropped here, while m_strName is kept.
  m_arrCalib.RemoveAll();
  CheckRadioButton(IDC_CALIB_ONE_DIM, IDC_CALIB_TWO_DIM, IDC_CALIB_ONE_DIM);
  // Checking the button from code sends no click, so the tool is told of one-axis mode here.
  if (m_pTool != nullptr) m_pTool->SetCalibMode(0);
  UpdateData(FALSE);
  return TRUE;
}

void CDlgCalib::InsertRow(int nIndex, const S_CalibData& row) {
  CString text;
  text.Format(L"%d", nIndex + 1);
  m_listRows.InsertItem(nIndex, text);
  text.Format(L"%.6f", row.dX);
  m_listRows.SetItemText(nIndex, 1, text);
  text.Format(L"%.6f", row.dY);
  m_listRows.SetItemText(nIndex, 2, text);
}

void CDlgCalib::ComputeAverages() {
  const INT_PTR n = m_arrCalib.GetSize();
  double sumX = 0.0, sumY = 0.0;
  for (INT_PTR i = 0; i < n; ++i) {
    sumX += m_arrCalib[i].dX;
    sumY += m_arrCalib[i].dY;
  }
  // Without rows the averages are 0, which avoids 0/0 and is a value OnOK refuses. Rows of 0.5 and
  // 0.7 give 0.6.
  m_dAvgX = n > 0 ? sumX / static_cast<double>(n) : 0.0;
  m_dAvgY = n > 0 ? sumY / static_cast<double>(n) : 0.0;
}

void CDlgCalib::ShowFields() {
  if (::IsWindow(GetSafeHwnd())) UpdateData(FALSE);
}

void CDlgCalib::AddCalibRow(double dX, double dY) {
  const S_CalibData row{CString(), dX, dY};
  m_arrCalib.Add(row);
  // Until the list control is attached, only the array takes the row.
  if (m_listRows.GetSafeHwnd() != nullptr) {
    InsertRow(static_cast<int>(m_arrCalib.GetSize()) - 1, row);
  }
  ComputeAverages();
  ShowFields();
}

void CDlgCalib::OnDelete() {
  POSITION pos = m_listRows.GetFirstSelectedItemPosition();
  if (pos == nullptr) {
    AfxMessageBox(measurix::LoadLibraryString(IDS_CALIB_SELECT_ROW));
    return;
  }
  const int nItem = m_listRows.GetNextSelectedItem(pos);
  if (nItem < 0 || nItem >= m_arrCalib.GetSize()) return;
  m_arrCalib.RemoveAt(nItem);
  // Group numbers are the index plus one, so the list is rebuilt: deleting the second of three
  // rows turns group 3 into group 2.
  m_listRows.DeleteAllItems();
  for (INT_PTR i = 0; i < m_arrCalib.GetSize(); ++i) InsertRow(static_cast<int>(i), m_arrCalib[i]);
  ComputeAverages();
  ShowFields();
}

void CDlgCalib::OnOneDim() {
  if (m_pTool != nullptr) m_pTool->SetCalibMode(0);
}

void CDlgCalib::OnTwoDim() {
  if (m_pTool != nullptr) m_pTool->SetCalibMode(1);
}

void CDlgCalib::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_dAvgX > 0.0 && m_dAvgY > 0.0) {
    // The host would calibrate every tool with it: a size beyond the range leaves the
    // tools storing nothing.
    if (!calibtool::IsPlausiblePixelSize(m_dAvgX) || !calibtool::IsPlausiblePixelSize(m_dAvgY)) {
      calibtool::ShowImplausiblePixelSize();
      return;
    }
    EndDialog(IDOK);
    // EndDialog does not destroy a modeless window, so DestroyWindow follows. The object has to
    // outlive that call, because m_bOK is written afterwards.
    DestroyWindow();
    m_bOK = TRUE;
    return;
  }
  AfxMessageBox(measurix::LoadLibraryString(IDS_CALIB_ENTER_POSITIVE));
}

void CDlgCalib::OnCancel() {
  EndDialog(IDCANCEL);
  DestroyWindow();
  // The averages keep their last values, so m_bOK is what marks them as not accepted.
  m_bOK = FALSE;
}
