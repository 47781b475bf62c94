// CDialog: windows from dialog templates, the modal loop and the dialog keys.
#include "framework/Dialog.h"

#include <commctrl.h>

#include "ModalLoop.h"
#include "WndCreateHook.h"
#include "framework/ModuleState.h"
#include "framework/Person.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

namespace {

// The list view and the other common controls a template may name are registered once.
void EnsureCommonControls() {
  static const bool registered = [] {
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    return ::InitCommonControlsEx(&icc) != FALSE;
  }();
  (void)registered;
}

// Reads a name-or-ordinal field of a template at *pAt (within [.., pEnd)), moving past it;
// the text when it is a name. FALSE when the field runs past the end.
BOOL SkipNameOrOrdinal(const WORD*& pAt, const WORD* pEnd, CString* pText) {
  if (pAt >= pEnd) return FALSE;
  if (*pAt == 0x0000) {
    ++pAt;
    return TRUE;
  }
  if (*pAt == 0xFFFF) {
    if (pEnd - pAt < 2) return FALSE;
    pAt += 2;
    return TRUE;
  }
  const WORD* pStart = pAt;
  while (pAt < pEnd && *pAt != 0) ++pAt;
  if (pAt >= pEnd) return FALSE;
  if (pText != nullptr) {
    *pText = CString(reinterpret_cast<const wchar_t*>(pStart), static_cast<int>(pAt - pStart));
  }
  ++pAt;
  return TRUE;
}

}  // namespace

CDialog::CDialog() : CDialog(0, nullptr) {}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate),
      m_pParentWnd(pParentWnd),
      m_bInModalLoop(FALSE),
      m_bEndModal(FALSE),
      m_nModalResult(-1) {}

CDialog::~CDialog() = default;

const void* CDialog::LockTemplate() const {
  HINSTANCE hInst = AfxGetResourceHandle();
  HRSRC hResource = ::FindResourceW(hInst, MAKEINTRESOURCEW(m_nIDTemplate), RT_DIALOG);
  if (hResource == nullptr) return nullptr;
  HGLOBAL hTemplate = ::LoadResource(hInst, hResource);
  return hTemplate ? ::LockResource(hTemplate) : nullptr;
}

CString CDialog::GetTemplateCaption() const {
  HINSTANCE hInst = AfxGetResourceHandle();
  HRSRC hResource = ::FindResourceW(hInst, MAKEINTRESOURCEW(m_nIDTemplate), RT_DIALOG);
  const void* pTemplate = LockTemplate();
  if (hResource == nullptr || pTemplate == nullptr) return CString();
  const DWORD cbTemplate = ::SizeofResource(hInst, hResource);
  const WORD* pAt = static_cast<const WORD*>(pTemplate);
  const WORD* pEnd = pAt + cbTemplate / sizeof(WORD);
  // The fixed header: 18 bytes in the plain form, 26 in the extended one (version 1, 0xFFFF).
  const bool bExtended = cbTemplate >= 4 && pAt[0] == 1 && pAt[1] == 0xFFFF;
  const size_t cbHeader = bExtended ? 26 : 18;
  if (cbTemplate < cbHeader) return CString();
  pAt += cbHeader / sizeof(WORD);
  CString strCaption;
  if (!SkipNameOrOrdinal(pAt, pEnd, nullptr) || !SkipNameOrOrdinal(pAt, pEnd, nullptr) ||
      !SkipNameOrOrdinal(pAt, pEnd, &strCaption)) {
    return CString();
  }
  return strCaption;
}

BOOL CDialog::CreateFromTemplate(HWND hOwner) {
  const void* pTemplate = LockTemplate();
  if (pTemplate == nullptr) return FALSE;
  EnsureCommonControls();
  AfxHookWindowCreate(this);
  HWND hWnd = ::CreateDialogIndirectParamW(AfxGetResourceHandle(), static_cast<LPCDLGTEMPLATEW>(pTemplate),
                                           hOwner, &CDialog::DialogProc, 0);
  AfxUnhookWindowCreate();
  return hWnd != nullptr && m_hWnd == hWnd;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_nIDTemplate = nIDTemplate;
  m_pParentWnd = pParentWnd;
  HWND hOwner = pParentWnd ? ::GetAncestor(pParentWnd->GetSafeHwnd(), GA_ROOT) : nullptr;
  m_nModalResult = -1;
  return CreateFromTemplate(hOwner);
}

INT_PTR CDialog::DoModal() { return AfxGetPersonSeam()->DoModal(this); }

INT_PTR CDialog::RunModal() {
  // Without a parent the owner is the top-level window the user works in.
  HWND hOwner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : ::GetActiveWindow();
  if (hOwner != nullptr) hOwner = ::GetAncestor(hOwner, GA_ROOT);
  const BOOL bEnableOwner = hOwner != nullptr && ::IsWindowEnabled(hOwner);
  if (bEnableOwner) ::EnableWindow(hOwner, FALSE);
  m_bEndModal = FALSE;
  m_nModalResult = -1;
  m_bInModalLoop = TRUE;
  if (!CreateFromTemplate(hOwner)) {
    m_bInModalLoop = FALSE;
    if (bEnableOwner) ::EnableWindow(hOwner, TRUE);
    return -1;
  }
  HWND hWnd = m_hWnd;
  if (!m_bEndModal) ::ShowWindow(hWnd, SW_SHOWNORMAL);  // OnInitDialog may have ended it
  RunModalMessageLoop([this, hWnd] { return !m_bEndModal && ::IsWindow(hWnd); });
  m_bInModalLoop = FALSE;
  // The owner comes back before the dialog goes, so that the activation returns to it.
  if (bEnableOwner) ::EnableWindow(hOwner, TRUE);
  if (::IsWindow(hWnd)) {
    if (hOwner != nullptr && ::GetActiveWindow() == hWnd) ::SetActiveWindow(hOwner);
    if (CWnd::FromHandlePermanent(hWnd) == this) DestroyWindow();
  }
  return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  if (m_bInModalLoop) {
    m_bEndModal = TRUE;
    if (m_hWnd != nullptr) ::PostMessageW(m_hWnd, WM_NULL, 0, 0);  // wakes the loop
  } else if (m_hWnd != nullptr) {
    ::ShowWindow(m_hWnd, SW_HIDE);
  }
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (CUserException&) {
    return FALSE;
  }
  return TRUE;
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (m_hWnd == nullptr || pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
  return ::IsDialogMessageW(m_hWnd, pMsg);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  if (pWnd == nullptr || !pWnd->IsKindOf(RUNTIME_CLASS(CDialog))) return TRUE;
  // Called from the system's dialog procedure: a failure is reported here and goes no further.
  try {
    return static_cast<CDialog*>(pWnd)->OnInitDialog();
  } catch (CException& e) {
    e.ReportError(MB_ICONEXCLAMATION);
  } catch (...) {
    CException().ReportError(MB_ICONEXCLAMATION);
  }
  return FALSE;
}
