#pragma once
// CPropertySheet and CPropertyPage over the system's property sheet (comctl32). A page is a
// dialog template shown in the sheet; the system creates its window when the page is first
// shown, and the page object is attached to it in its WM_INITDIALOG, so that its message
// table, DDX_ and the page notifications (OnSetActive, OnWizardNext, OnWizardBack,
// OnWizardFinish, ...) work as in any framework dialog. Pages may be added and removed while
// the sheet is shown; a removed page's window is destroyed and the page can be added again.
//
// DoModal goes through the person seam (framework/Person.h). Shown for real, the sheet runs
// modeless in a loop of its own, with its owner disabled, until the system closes it; the
// result is ID_WIZFINISH when a wizard ended with Finish, IDOK for OK, IDCANCEL otherwise.

#include <vector>

#include "framework/Dialog.h"

#include <prsht.h>

#ifndef ID_WIZBACK
#define ID_WIZBACK 0x3023
#define ID_WIZNEXT 0x3024
#define ID_WIZFINISH 0x3025
#endif

class CPropertySheet;

class FRAMEWORK_API CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)
public:
  explicit CPropertyPage(UINT nIDTemplate);
  ~CPropertyPage() override;

  // The sheet the page is shown in (its window's parent), or null.
  CPropertySheet* GetSheet() const;

  // The page notifications. OnSetActive and OnKillActive: FALSE keeps the page from being
  // shown, or from being left. OnWizardNext and OnWizardBack: 0 moves to the next or previous
  // page, -1 stays, a page's template id moves to that page. OnWizardFinish: FALSE stays.
  virtual BOOL OnSetActive();
  virtual BOOL OnKillActive();
  virtual LRESULT OnWizardNext();
  virtual LRESULT OnWizardBack();
  virtual BOOL OnWizardFinish();
  // Cancel pressed; FALSE keeps the sheet open.
  virtual BOOL OnQueryCancel();

  // The sheet takes the keys (Tab through its buttons, Enter, Escape).
  BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
  // A page is not ended by its own OK or Cancel: the sheet's buttons decide.
  void OnOK() override;
  void OnCancel() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
  friend class CPropertySheet;
  CPropertySheet* m_pSheet;
  // A page handle for the system, made from the template in the current resource module.
  HPROPSHEETPAGE CreatePageHandle();
  static INT_PTR CALLBACK PageDialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

  PROPSHEETPAGEW m_psp;
};

class FRAMEWORK_API CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)
public:
  explicit CPropertySheet(LPCWSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CPropertySheet() override;

  // Before DoModal: the sheet becomes a wizard (Back, Next, Finish and Cancel buttons).
  void SetWizardMode();
  BOOL IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }

  // Pages, in order. While the sheet is shown a page added comes last and a page removed is
  // taken out of the sheet at once (the system shows another when it was the active one).
  void AddPage(CPropertyPage* pPage);
  void RemovePage(CPropertyPage* pPage);
  void RemovePage(int nPage);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int nPage) const;
  int GetPageIndex(const CPropertyPage* pPage) const;
  CPropertyPage* GetActivePage() const;
  BOOL SetActivePage(CPropertyPage* pPage);

  // PSWIZB_BACK, PSWIZB_NEXT, PSWIZB_FINISH, PSWIZB_DISABLEDFINISH.
  void SetWizardButtons(DWORD dwFlags);

  CString GetCaption() const { return m_strCaption; }

  virtual INT_PTR DoModal();
  // The modal run itself, shown for real; the person seam calls it.
  INT_PTR RunModal();

  BOOL PreTranslateMessage(MSG* pMsg) override;

private:
  friend class CPropertyPage;
  static int CALLBACK SheetCallback(HWND hWnd, UINT message, LPARAM lParam);

  CString m_strCaption;
  CWnd* m_pParentWnd;
  UINT m_nStartPage;
  PROPSHEETHEADERW m_psh;
  std::vector<CPropertyPage*> m_pages;
  INT_PTR m_nModalResult;
};
