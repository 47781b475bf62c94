#pragma once
// CDialog: a window made from a dialog template of the current module state's resources.
// Modeless: Create, and the window lives until DestroyWindow. Modal: DoModal, which goes
// through the person seam (framework/Person.h) and, shown for real, disables the owner, runs
// its own message loop until EndDialog, then enables the owner again and destroys the window;
// modal loops may nest. Every loop runs AfxPreTranslateMessage, through which a dialog takes
// its keys (Tab between controls, Enter for the default button, Escape for Cancel).
// WM_CLOSE and Escape come as IDCANCEL, Enter as the default button's command.
//
// A derived dialog overrides OnInitDialog, OnOK, OnCancel and DoDataExchange, and lists its
// control notifications in its message table (ON_BN_CLICKED).

#include "framework/DataExchange.h"
#include "framework/Wnd.h"

class FRAMEWORK_API CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
public:
  CDialog();
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // Modeless: the window of template nIDTemplate, owned by pParentWnd's top-level window.
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  // Modal: IDOK, IDCANCEL or what EndDialog was given; -1 when the window could not be made.
  virtual INT_PTR DoModal();
  // Ends the dialog with nResult: a modal loop returns it; a modeless window is hidden (the
  // derived class destroys it).
  void EndDialog(int nResult);

  // Runs the data exchange; FALSE when a check failed (the user has been told).
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  UINT GetTemplateId() const { return m_nIDTemplate; }
  // The caption the template gives the window (empty when the template is not found).
  CString GetTemplateCaption() const;
  // TRUE while the dialog's own modal loop runs.
  BOOL IsModal() const { return m_bInModalLoop; }

  // The modal run itself, shown for real; the person seam calls it.
  INT_PTR RunModal();

  BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
  // WM_INITDIALOG: the default shows the fields (UpdateData(FALSE)); TRUE lets the system
  // put the focus on the first control.
  virtual BOOL OnInitDialog();
  // IDOK: the default reads the fields and ends with IDOK when the checks pass.
  virtual void OnOK();
  // IDCANCEL (also WM_CLOSE and Escape): the default ends with IDCANCEL.
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* pDX);

  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;

  DECLARE_MESSAGE_MAP()

private:
  // The window from the template, owned by hOwner; FALSE when the template is missing.
  BOOL CreateFromTemplate(HWND hOwner);
  // The template resource of m_nIDTemplate in the current resource module, or NULL.
  const void* LockTemplate() const;

  static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

  BOOL m_bInModalLoop;
  BOOL m_bEndModal;
  int m_nModalResult;
};
