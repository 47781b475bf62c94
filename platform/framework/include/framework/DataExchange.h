#pragma once
// Dialog data exchange: a dialog's DoDataExchange lists its controls once, and UpdateData
// runs that list in one direction, fields to controls (showing) or controls to fields
// (reading and checking). A failed check has told the user, put the focus on the control and
// raised CUserException, which UpdateData turns into FALSE.

#include "framework/Wnd.h"

class FRAMEWORK_API CDataExchange {
public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

  // The control nIDC of the dialog, noted as the one to focus should a check fail.
  HWND PrepareCtrl(int nIDC);
  // The same for an edit control (its text is selected when a check fails).
  HWND PrepareEditCtrl(int nIDC);
  // The last prepared control gets the focus; raises CUserException.
  [[noreturn]] void Fail();

  BOOL m_bSaveAndValidate;  // TRUE: controls to fields
  CWnd* m_pDlgWnd;

private:
  HWND m_hWndLastControl = nullptr;
  BOOL m_bEditLastControl = FALSE;
};

// Attaches rControl to control nIDC the first time (its messages then go through its tables).
FRAMEWORK_API void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// The control's whole text.
FRAMEWORK_API void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// A number shown with 15 significant digits; read back only when the whole text (blanks
// around it aside) is one finite number, else the "enter a number" box and Fail.
FRAMEWORK_API void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
// A group of radio buttons, nIDC its first (WS_GROUP) button: the index of the checked one
// among the group's radio buttons, -1 when none is.
FRAMEWORK_API void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);

// The framework's text of the "enter a number" box.
FRAMEWORK_API CString AfxEnterNumberPrompt();
// value as DDX_Text shows it ("%.15g").
FRAMEWORK_API CString AfxFormatDouble(double value);
// text read as DDX_Text reads it; FALSE for anything that is not wholly one finite number.
FRAMEWORK_API BOOL AfxParseDouble(LPCWSTR lpszText, double* pValue);
