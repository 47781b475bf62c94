// Dialog data exchange: controls to fields and back, with the framework's number check.
#include "framework/DataExchange.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cwchar>

#include "framework/Exception.h"
#include "framework/Person.h"

// Moves values between a window's controls and a class's fields, in the direction
// m_bSaveAndValidate sets: TRUE reads controls into fields, FALSE writes fields to controls. The
// DDX functions first call PrepareCtrl or PrepareEditCtrl, which look up the control and remember
// it as the last one. When a number does not parse, Fail uses that memory to focus the control,
// then throws to end the exchange.
CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND hWndCtrl = ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), nIDC);
  if (hWndCtrl == nullptr) AfxThrowInvalidArgException();  // the template has no such control
  m_hWndLastControl = hWndCtrl;
  m_bEditLastControl = FALSE;
  return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND hWndCtrl = PrepareCtrl(nIDC);
  // Set after PrepareCtrl, which clears the flag; Fail then also selects the text.
  m_bEditLastControl = TRUE;
  return hWndCtrl;
}

void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_hWndLastControl != nullptr) {
    ::SetFocus(m_hWndLastControl);
    if (m_bEditLastControl) ::SendMessageW(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
  // Does not return: the exception unwinds through DoDataExchange to UpdateData, which answers
  // FALSE.
  AfxThrowUserException();
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  if (rControl.GetSafeHwnd() != nullptr) return;
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (!rControl.SubclassWindow(hWndCtrl)) AfxThrowNotSupportedException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    CWnd::FromHandle(hWndCtrl)->GetWindowText(value);
  } else {
    ::SetWindowTextW(hWndCtrl, value);
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
  if (!pDX->m_bSaveAndValidate) {
    ::SetWindowTextW(hWndCtrl, AfxFormatDouble(value));
    return;
  }
  CString text;
  CWnd::FromHandle(hWndCtrl)->GetWindowText(text);
  double parsed = 0.0;
  if (!AfxParseDouble(text, &parsed)) {
    AfxMessageBox(AfxEnterNumberPrompt(), MB_ICONEXCLAMATION);
    pDX->Fail();
  }
  // Reached only when the text parsed, so a refused entry leaves the field as it was.
  value = parsed;
}

CString AfxEnterNumberPrompt() { return CString(L"Please enter a number."); }

CString AfxFormatDouble(double value) {
  wchar_t text[64];
  // Fifteen significant digits show 0.1 as 0.1, where seventeen would show 0.10000000000000001.
  std::swprintf(text, 64, L"%.15g", value);
  return CString(text);
}

BOOL AfxParseDouble(LPCWSTR lpszText, double* pValue) {
  CString text(lpszText);
  text.Trim(L" \t");
  if (text.IsEmpty()) return FALSE;
  const wchar_t* pStart = text.GetString();
  wchar_t* pEnd = nullptr;
  // wcstod sets errno on a range error but does not clear it on success.
  errno = 0;
  // For "12x" pEnd stops after two of three characters, so the text is refused.
  const double value = std::wcstod(pStart, &pEnd);
  // The whole text must be the number, and a number too large (or "inf", "nan") is none.
  if (pEnd != pStart + text.GetLength() || (errno == ERANGE && std::fabs(value) > 1.0) || !std::isfinite(value)) {
    return FALSE;
  }
  *pValue = value;
  return TRUE;
}

// Counts only radio buttons, so a label inside the group does not shift the index: with the second
// of three checked, value becomes 1. With none checked it is -1, and writing -1 clears them all.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = -1;
  // The group runs from nIDC to the next control that starts a group of its own.
  int nButton = 0;
  HWND hWnd = hWndCtrl;
  do {
    if (::SendMessageW(hWnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
      if (pDX->m_bSaveAndValidate) {
        if (::SendMessageW(hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED && value == -1) value = nButton;
      } else {
        ::SendMessageW(hWnd, BM_SETCHECK, nButton == value ? BST_CHECKED : BST_UNCHECKED, 0);
      }
      ++nButton;
    }
    hWnd = ::GetWindow(hWnd, GW_HWNDNEXT);
  } while (hWnd != nullptr && (::GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_GROUP) == 0);
}
