/*
 * Runs a property page of sliders and automatic check boxes over a camera's IAMVideoProcAmp.
 * OnConnect takes the interface, OnActivate reads range, value and flags into rows_ and sets up
 * the controls, and OnReceiveMessage turns scrolls and clicks into row changes that Send passes
 * on. A row keeps its current pair beside the applied one: OnApplyChanges moves the second up to
 * the first, and OnDisconnect writes the second back where they differ. The row number serves as
 * proc-amp item number and as offset from the control id bases.
 */
#include "platform/capturefilter/ProcAmpPage.h"

#include <commctrl.h>

#include <new>

#include "platform/capturefilter/resource.h"

namespace capturefilter {

CProcAmpPage::CProcAmpPage() : CBasePropertyPage(IDD_PROCAMP_PAGE, IDS_PROCAMP_TITLE) {
  // Registers the trackbar class. This has to happen before the dialog is created, because a
  // dialog template naming an unregistered class fails to open.
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
}

dshowbase::CUnknown* CProcAmpPage::Create(HRESULT* hr) {
  auto* page = new (std::nothrow) CProcAmpPage;
  *hr = page ? S_OK : E_OUTOFMEMORY;
  return page;
}

HRESULT CProcAmpPage::OnConnect(IUnknown* object) {
  if (!object) return E_POINTER;
  // A second connect without OnDisconnect would overwrite the held pointer and leak its reference.
  if (procAmp_) return E_UNEXPECTED;
  return object->QueryInterface(IID_IAMVideoProcAmp, reinterpret_cast<void**>(&procAmp_));
}

HRESULT CProcAmpPage::OnDisconnect() {
  if (!procAmp_) return S_OK;
  // Closed without Apply: the camera gets back what the page found.
  if (dirty_) {
    for (int i = 0; i < kRows; ++i) {
      Row& row = rows_[i];
      // Rows that stand where they were applied get no Set. With applied 50 and value 60, the
      // camera is sent 50 again.
      if (row.supported && (row.value != row.applied || row.flags != row.appliedFlags))
        procAmp_->Set(i, row.applied, row.appliedFlags);
    }
    dirty_ = false;
  }
  // The release follows the restore, which still needs the interface; the null lets OnConnect
  // accept a new object.
  procAmp_->Release();
  procAmp_ = nullptr;
  return S_OK;
}

HRESULT CProcAmpPage::OnActivate() {
  if (!procAmp_) return E_UNEXPECTED;
  for (int i = 0; i < kRows; ++i) {
    Row& row = rows_[i];
    row = Row{};
    // Get is asked only after GetRange succeeds. An item failing either call, or with an inverted
    // range, stays disabled and is ignored by the message handler.
    row.supported = SUCCEEDED(procAmp_->GetRange(i, &row.minimum, &row.maximum, &row.step, &row.defaultValue, &row.caps)) &&
                    SUCCEEDED(procAmp_->Get(i, &row.value, &row.flags)) && row.maximum >= row.minimum;
    row.applied = row.value;
    row.appliedFlags = row.flags;
    HWND slider = GetDlgItem(Window(), IDC_PROCAMP_SLIDER + i);
    HWND automatic = GetDlgItem(Window(), IDC_PROCAMP_AUTO + i);
    EnableWindow(slider, row.supported && row.flags != VideoProcAmp_Flags_Auto);
    EnableWindow(GetDlgItem(Window(), IDC_PROCAMP_LABEL + i), row.supported);
    EnableWindow(automatic, row.supported && (row.caps & VideoProcAmp_Flags_Auto) != 0);
    if (!row.supported) continue;
    // A trackbar clamps its position to its range, so both ends are set before the value.
    SendMessageW(slider, TBM_SETRANGEMIN, FALSE, row.minimum);
    SendMessageW(slider, TBM_SETRANGEMAX, FALSE, row.maximum);
    // A driver step of 0 or less would leave the arrow keys without a usable distance, so it
    // becomes 1.
    SendMessageW(slider, TBM_SETLINESIZE, 0, row.step > 0 ? row.step : 1);
    SendMessageW(slider, TBM_SETPAGESIZE, 0, row.step > 0 ? row.step : 1);
    SendMessageW(slider, TBM_SETPOS, TRUE, row.value);
    CheckDlgButton(Window(), IDC_PROCAMP_AUTO + i, row.flags == VideoProcAmp_Flags_Auto ? BST_CHECKED : BST_UNCHECKED);
    ShowValue(i);
  }
  return S_OK;
}

void CProcAmpPage::ShowValue(int row) {
  SetDlgItemInt(Window(), IDC_PROCAMP_VALUE + row, static_cast<UINT>(rows_[row].value), TRUE);
}

void CProcAmpPage::Send(int row) {
  if (procAmp_) procAmp_->Set(row, rows_[row].value, rows_[row].flags);
  ShowValue(row);
  SetDirty();
}

HRESULT CProcAmpPage::OnApplyChanges() {
  for (Row& row : rows_) {
    // Send has already given these values to the camera, so applying only moves the restore point.
    row.applied = row.value;
    row.appliedFlags = row.flags;
  }
  return S_OK;
}

INT_PTR CProcAmpPage::OnReceiveMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HSCROLL && lParam) {
    const int row = GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) - IDC_PROCAMP_SLIDER;
    // TB_ENDTRACK closes a movement whose positions were already handled.
    if (row < 0 || row >= kRows || !rows_[row].supported || LOWORD(wParam) == TB_ENDTRACK) return FALSE;
    Row& entry = rows_[row];
    // The position is then rounded down to a step counted from the minimum: with minimum 2000 and
    // step 500, 2740 becomes 2000 + 740 / 500 * 500 = 2500. Further movement inside that step
    // equals the stored value and sends nothing.
    long position = static_cast<long>(SendMessageW(reinterpret_cast<HWND>(lParam), TBM_GETPOS, 0, 0));
    // Values between the driver's steps are not its values.
    if (entry.step > 1) position = entry.minimum + (position - entry.minimum) / entry.step * entry.step;
    if (position == entry.value) return TRUE;
    entry.value = position;
    Send(row);
    return TRUE;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const int row = LOWORD(wParam) - IDC_PROCAMP_AUTO;
    if (row < 0 || row >= kRows || !rows_[row].supported) return FALSE;
    const bool automatic = IsDlgButtonChecked(dialog, LOWORD(wParam)) == BST_CHECKED;
    rows_[row].flags = automatic ? VideoProcAmp_Flags_Auto : VideoProcAmp_Flags_Manual;
    EnableWindow(GetDlgItem(dialog, IDC_PROCAMP_SLIDER + row), !automatic);
    Send(row);
    return TRUE;
  }
  return CBasePropertyPage::OnReceiveMessage(dialog, message, wParam, lParam);
}

}  // namespace capturefilter
