// The device chooser dialog.
#include "video/dshow/SelVidioDlg.h"

#include "video/dshow/DeviceChooser.h"
#include "video/dshow/resources/resource.h"

CSelVidioDlg::CSelVidioDlg(const CArray<CString>& names, CWnd* pParent)
    : CDialog(IDD_SELECT_DEVICE, pParent), m_names(names), m_nSelection(names.IsEmpty() ? -1 : 0) {}

BOOL CSelVidioDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Inserted at their positions in the chooser's order: the administrators count positions in
  // that order, and a sorted list left to place names shown alike itself may put them the other
  // way round. The item data is the device's index in the names.
  CArray<int> order;
  GetChooserOrder(m_names, order);
  for (INT_PTR i = 0; i < order.GetSize(); ++i) {
    const CString strText = GetChooserText(m_names[order[i]]);
    const LRESULT nItem = ::SendDlgItemMessageW(m_hWnd, IDC_DEVICE_LIST, CB_INSERTSTRING, static_cast<WPARAM>(i),
                                                reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(strText)));
    if (nItem >= 0) ::SendDlgItemMessageW(m_hWnd, IDC_DEVICE_LIST, CB_SETITEMDATA, static_cast<WPARAM>(nItem), order[i]);
  }
  ::SendDlgItemMessageW(m_hWnd, IDC_DEVICE_LIST, CB_SETCURSEL, 0, 0);
  return TRUE;
}

void CSelVidioDlg::OnOK() {
  m_nSelection = static_cast<int>(::SendDlgItemMessageW(m_hWnd, IDC_DEVICE_LIST, CB_GETCURSEL, 0, 0));
  EndDialog(IDOK);
}

void CSelVidioDlg::OnCancel() {
  m_nSelection = -1;
  EndDialog(IDCANCEL);
}

int ChooseDevicePosition(const CArray<CString>& names) {
  CSelVidioDlg dialog(names);
  return dialog.DoModal() == IDOK ? dialog.GetSelection() : -1;
}
