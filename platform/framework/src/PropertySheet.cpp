// CPropertySheet and CPropertyPage over the system's property sheet.
#include "framework/PropertySheet.h"

#include <commctrl.h>

#include "ModalLoop.h"
#include "framework/ModuleState.h"
#include "framework/Person.h"

// Runs a system property sheet or wizard as a modal window and ties C++ objects to the sheet and
// its pages. RunModal has the listed pages make their handles, creates a modeless sheet and pumps
// messages until the sheet has no current page. The windows find their objects during creation,
// the sheet through a thread-local pointer and a page through the lParam of its description. The
// page's OnNotify then turns sheet notifications into virtual calls and records the outcome in the
// sheet, which RunModal returns. Page objects are borrowed and must outlive the window.
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {
// The sheet whose window the system is making on this thread (its callback has no user value).
thread_local CPropertySheet* t_pSheetInit = nullptr;
}  // namespace

CPropertyPage::CPropertyPage(UINT nIDTemplate) : CDialog(nIDTemplate), m_pSheet(nullptr), m_psp() {}

CPropertyPage::~CPropertyPage() = default;

CPropertySheet* CPropertyPage::GetSheet() const { return m_pSheet; }

BOOL CPropertyPage::OnSetActive() { return TRUE; }
// FALSE, as when UpdateData fails, keeps the page active, since OnNotify then answers
// PSN_KILLACTIVE with TRUE.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }
LRESULT CPropertyPage::OnWizardNext() { return 0; }
LRESULT CPropertyPage::OnWizardBack() { return 0; }
BOOL CPropertyPage::OnWizardFinish() { return TRUE; }
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}
BOOL CPropertyPage::PreTranslateMessage(MSG*) { return FALSE; }

// m_pSheet has to be set before the call, because the wizard title depends on it. The caller owns
// the handle until a sheet takes it.
HPROPSHEETPAGE CPropertyPage::CreatePageHandle() {
  m_psp = PROPSHEETPAGEW();
  m_psp.dwSize = sizeof(m_psp);
  m_psp.dwFlags = PSP_DEFAULT;
  m_psp.hInstance = AfxGetResourceHandle();
  m_psp.pszTemplate = MAKEINTRESOURCEW(m_nIDTemplate);
  m_psp.pfnDlgProc = &CPropertyPage::PageDialogProc;
  // PageDialogProc gets back to the object through this value, so the page must stay at its
  // address while the handle is in use.
  m_psp.lParam = reinterpret_cast<LPARAM>(this);
  // A wizard shows the page's title as its caption: a page without a caption of its own
  // keeps the sheet's.
  if (m_pSheet != nullptr && m_pSheet->IsWizard() && GetTemplateCaption().IsEmpty()) {
    m_psp.dwFlags |= PSP_USETITLE;
    m_psp.pszTitle = m_pSheet->m_strCaption;
  }
  HPROPSHEETPAGE hPage = ::CreatePropertySheetPageW(&m_psp);
  if (hPage == nullptr) AfxThrowResourceException();
  return hPage;
}

INT_PTR CALLBACK CPropertyPage::PageDialogProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
  // Only WM_INITDIALOG matters here: once the window is subclassed, its messages go through the
  // object first.
  if (message != WM_INITDIALOG) return FALSE;
  // The system hands its own copy of the page description; its lParam is the page object.
  const auto* pPsp = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
  auto* pPage = pPsp != nullptr ? reinterpret_cast<CPropertyPage*>(pPsp->lParam) : nullptr;
  if (pPage == nullptr || !pPage->SubclassWindow(hWnd)) return TRUE;
  // Called from the system's dialog procedure: a failure is reported here and goes no further.
  try {
    return pPage->OnInitDialog();
  } catch (CException& e) {
    e.ReportError(MB_ICONEXCLAMATION);
  } catch (...) {
    CException().ReportError(MB_ICONEXCLAMATION);
  }
  return FALSE;
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam);
  // The sheet's notifications come from the sheet window itself.
  if (pHdr->hwndFrom != ::GetParent(m_hWnd)) return CDialog::OnNotify(wParam, lParam, pResult);
  // The sender reads a dialog's real answer from DWLP_MSGRESULT, not from the procedure's return
  // value, so the result is stored there as well as in *pResult.
  LRESULT lResult = 0;
  switch (pHdr->code) {
    case PSN_SETACTIVE:
      // -1 makes the system pass over this page and activate another.
      lResult = OnSetActive() ? 0 : -1;
      break;
    case PSN_KILLACTIVE:
      lResult = OnKillActive() ? FALSE : TRUE;
      break;
    case PSN_WIZNEXT:
      lResult = OnWizardNext();
      break;
    case PSN_WIZBACK:
      lResult = OnWizardBack();
      break;
    case PSN_WIZFINISH:
      if (OnWizardFinish()) {
        if (m_pSheet != nullptr) m_pSheet->m_nModalResult = ID_WIZFINISH;
        lResult = FALSE;
      } else {
        lResult = TRUE;
      }
      break;
    case PSN_APPLY:
      // A finish already recorded by PSN_WIZFINISH is kept and not turned into IDOK.
      if (m_pSheet != nullptr && m_pSheet->m_nModalResult != ID_WIZFINISH) m_pSheet->m_nModalResult = IDOK;
      lResult = PSNRET_NOERROR;
      break;
    case PSN_QUERYCANCEL:
      lResult = OnQueryCancel() ? FALSE : TRUE;
      break;
    default:
      return CDialog::OnNotify(wParam, lParam, pResult);
  }
  // The window may have gone meanwhile (a page that removed itself).
  if (m_hWnd != nullptr) ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, lResult);
  *pResult = lResult;
  return TRUE;
}

CPropertySheet::CPropertySheet(LPCWSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(pszCaption), m_pParentWnd(pParentWnd), m_nStartPage(iSelectPage), m_psh(), m_nModalResult(IDCANCEL) {}

// The pages are often members of a derived sheet, gone by now: they are not touched.
CPropertySheet::~CPropertySheet() = default;

void CPropertySheet::SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
  return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* pPage) const {
  for (size_t i = 0; i < m_pages.size(); ++i) {
    if (m_pages[i] == pPage) return static_cast<int>(i);
  }
  return -1;
}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
  if (pPage == nullptr || GetPageIndex(pPage) >= 0) return;
  // Set before CreatePageHandle, which reads it, and taken back if the sheet refuses the page.
  pPage->m_pSheet = this;
  if (m_hWnd != nullptr) {
    HPROPSHEETPAGE hPage = pPage->CreatePageHandle();
    if (!::SendMessageW(m_hWnd, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(hPage))) {
      ::DestroyPropertySheetPage(hPage);
      pPage->m_pSheet = nullptr;
      return;
    }
  }
  // Appended only once an open sheet has accepted the page, so that an index in m_pages is also
  // the index in the window.
  m_pages.push_back(pPage);
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }

void CPropertySheet::RemovePage(int nPage) {
  CPropertyPage* pPage = GetPage(nPage);
  if (pPage == nullptr) return;
  // Out of the list first: the system may activate another page meanwhile.
  m_pages.erase(m_pages.begin() + nPage);
  if (m_hWnd != nullptr) ::SendMessageW(m_hWnd, PSM_REMOVEPAGE, static_cast<WPARAM>(nPage), 0);
  // The link is cut last, so that GetSheet still answers in notifications sent during the removal.
  pPage->m_pSheet = nullptr;
}

CPropertyPage* CPropertySheet::GetActivePage() const {
  // Without a window the start page stands in; a start index beyond the list gives nullptr.
  if (m_hWnd == nullptr) return GetPage(static_cast<int>(m_nStartPage));
  HWND hPage = reinterpret_cast<HWND>(::SendMessageW(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0));
  for (CPropertyPage* pPage : m_pages) {
    if (hPage != nullptr && pPage->m_hWnd == hPage) return pPage;
  }
  return nullptr;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) {
  const int nPage = GetPageIndex(pPage);
  if (nPage < 0) return FALSE;
  if (m_hWnd == nullptr) {
    m_nStartPage = static_cast<UINT>(nPage);
    return TRUE;
  }
  return static_cast<BOOL>(::SendMessageW(m_hWnd, PSM_SETCURSEL, static_cast<WPARAM>(nPage), 0));
}

void CPropertySheet::SetWizardButtons(DWORD dwFlags) {
  if (m_hWnd != nullptr) ::SendMessageW(m_hWnd, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(dwFlags));
}

INT_PTR CPropertySheet::DoModal() { return AfxGetPersonSeam()->DoModalSheet(this); }

int CALLBACK CPropertySheet::SheetCallback(HWND hWnd, UINT message, LPARAM) {
  if (message == PSCB_INITIALIZED && t_pSheetInit != nullptr) {
    CPropertySheet* pSheet = t_pSheetInit;
    // Cleared before anything else runs, so that another sheet made on this thread cannot be
    // attached to this object.
    t_pSheetInit = nullptr;
    pSheet->SubclassWindow(hWnd);
  }
  return 0;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
  // Only keyboard messages are offered to the sheet, which handles dialog keys such as Tab and
  // Escape itself.
  if (m_hWnd == nullptr || pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
  return static_cast<BOOL>(::SendMessageW(m_hWnd, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(pMsg)));
}

INT_PTR CPropertySheet::RunModal() {
  if (m_pages.empty() || m_hWnd != nullptr) return -1;
  HWND hOwner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : ::GetActiveWindow();
  // The top-level window is the one to disable; disabling a child would leave the rest of its
  // frame open to input.
  if (hOwner != nullptr) hOwner = ::GetAncestor(hOwner, GA_ROOT);
  std::vector<HPROPSHEETPAGE> handles;
  try {
    for (CPropertyPage* pPage : m_pages) handles.push_back(pPage->CreatePageHandle());
  } catch (CException&) {
    // No sheet has taken these handles yet, so the ones made before the failure are freed here.
    for (HPROPSHEETPAGE hPage : handles) ::DestroyPropertySheetPage(hPage);
    return -1;
  }
  m_psh.dwSize = sizeof(m_psh);
  // Flags are added, not assigned, to keep PSH_WIZARD from SetWizardMode. PSH_MODELESS makes
  // PropertySheetW return the window at once, leaving the message loop to this method.
  m_psh.dwFlags |= PSH_MODELESS | PSH_USECALLBACK;
  m_psh.hwndParent = hOwner;
  m_psh.hInstance = AfxGetResourceHandle();
  m_psh.pszCaption = m_strCaption;
  m_psh.nPages = static_cast<UINT>(handles.size());
  // With 3 pages a start index of 5 falls back to 0.
  m_psh.nStartPage = m_nStartPage < m_psh.nPages ? m_nStartPage : 0;
  m_psh.phpage = handles.data();
  m_psh.pfnCallback = &CPropertySheet::SheetCallback;
  // Any way of closing that records neither a finish nor an apply therefore returns IDCANCEL, also
  // when the sheet object is run again.
  m_nModalResult = IDCANCEL;

  // An owner that was already disabled stays so afterwards: only what is disabled here is enabled
  // again.
  const BOOL bEnableOwner = hOwner != nullptr && ::IsWindowEnabled(hOwner);
  if (bEnableOwner) ::EnableWindow(hOwner, FALSE);
  t_pSheetInit = this;
  const INT_PTR nCreated = ::PropertySheetW(&m_psh);
  t_pSheetInit = nullptr;
  HWND hWnd = reinterpret_cast<HWND>(nCreated);
  if (nCreated <= 0 || !::IsWindow(hWnd)) {
    if (bEnableOwner) ::EnableWindow(hOwner, TRUE);
    return -1;
  }
  // Attaches the window here if the callback has not done so.
  if (m_hWnd == nullptr) SubclassWindow(hWnd);
  // A modeless sheet has no current page once Finish, OK or Cancel has closed it.
  RunModalMessageLoop([hWnd] { return ::IsWindow(hWnd) && ::SendMessageW(hWnd, PSM_GETCURRENTPAGEHWND, 0, 0) != 0; });
  // The owner is enabled before the sheet is destroyed; a disabled owner could not take the
  // activation, which would pass to some other window.
  if (bEnableOwner) ::EnableWindow(hOwner, TRUE);
  if (::IsWindow(hWnd)) {
    if (hOwner != nullptr && ::GetActiveWindow() == hWnd) ::SetActiveWindow(hOwner);
    ::DestroyWindow(hWnd);
  }
  // A handle left in m_hWnd would make the next RunModal return -1 at its first check.
  if (m_hWnd != nullptr) Detach();
  return m_nModalResult;
}
