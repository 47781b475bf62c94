/*
 * Shows the menu as one composed picture and turns clicks into actions. The page tables in
 * MenuPages supply both the buttons to draw and the bands to click, so the window keeps only the
 * current page number. A click looks up a band on that page, and its action may change the number
 * and ask for a repaint, which composes the new page from the unchanged background. Sizing the
 * client area to the background lets click positions be compared directly with the tables'
 * coordinates.
 */
#include "autorun/AutorunDlg.h"

#include <shellapi.h>

#include "autorun/ProgramFolder.h"
#include "autorun/resources/resource.h"

using autorun::Action;
using autorun::MenuButton;

BEGIN_MESSAGE_MAP(CAutorunDlg, CDialog)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_MESSAGE(WM_QUERYDRAGICON, &CAutorunDlg::OnQueryDragIcon)
END_MESSAGE_MAP()

CAutorunDlg::CAutorunDlg()
    : CDialog(IDD_AUTORUN),
      m_nPage(autorun::kFirstPage),
      m_hIcon(::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_AUTORUN))),
      m_hSmallIcon(static_cast<HICON>(::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_AUTORUN), IMAGE_ICON,
                                                   ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0))) {}

CAutorunDlg::~CAutorunDlg() {
  // The small icon comes from LoadImageW without LR_SHARED and is owned here; the one from
  // LoadIconW is shared and must not be destroyed.
  if (m_hSmallIcon != nullptr) ::DestroyIcon(m_hSmallIcon);
}

BOOL CAutorunDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hSmallIcon != nullptr ? m_hSmallIcon : m_hIcon));
  m_bmpBackground.LoadBitmap(IDB_BACKGROUND);
  // The template's dialog units come to a size that depends on the System font; the client
  // area takes the background picture's size, so that the whole picture shows and nothing
  // else.
  BITMAP bm{};
  if (m_bmpBackground.GetSafeHandle() != nullptr && m_bmpBackground.GetBitmap(&bm) != 0) {
    // Starts from the wanted client size and adds whatever frame the styles have.
    CRect rcWindow(0, 0, bm.bmWidth, bm.bmHeight);
    ::AdjustWindowRectEx(&rcWindow, static_cast<DWORD>(GetStyle()), FALSE, static_cast<DWORD>(GetExStyle()));
    CRect rcWork;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
    // Centres the window in the work area: 866 wide in 1920 leaves 1054, so it starts 527 from the
    // left edge.
    SetWindowPos(nullptr, rcWork.left + (rcWork.Width() - rcWindow.Width()) / 2,
                 rcWork.top + (rcWork.Height() - rcWindow.Height()) / 2, rcWindow.Width(), rcWindow.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return TRUE;
}

void CAutorunDlg::OnPaint() {
  CPaintDC dc(this);
  CRect rcClient;
  GetClientRect(&rcClient);
  Draw(&dc, rcClient, ::IsIconic(m_hWnd));
}

void CAutorunDlg::Draw(CDC* pDC, const CRect& rcClient, BOOL bIconic) {
  if (bIconic) {
    const int cxIcon = ::GetSystemMetrics(SM_CXICON);
    const int cyIcon = ::GetSystemMetrics(SM_CYICON);
    // The added 1 rounds an odd remainder up: a 32 pixel icon in 33 pixels starts at 1.
    pDC->DrawIcon((rcClient.Width() - cxIcon + 1) / 2, (rcClient.Height() - cyIcon + 1) / 2, m_hIcon);
    return;
  }
  ComposePage(pDC, rcClient);
}

void CAutorunDlg::ComposePage(CDC* pDC, const CRect& rcClient) {
  // The page is composed on a copy of the background, which itself stays as loaded: buttons
  // drawn onto the background would stay there when the next page shows other places.
  CDC memory;
  if (!memory.CreateCompatibleDC(pDC)) return;
  CBitmap page;
  if (!page.CreateCompatibleBitmap(pDC, rcClient.Width(), rcClient.Height())) return;
  CBitmap* pOldPage = memory.SelectObject(&page);
  memory.FillSolidRect(0, 0, rcClient.Width(), rcClient.Height(), RGB(0, 0, 0));
  CDC source;
  source.CreateCompatibleDC(pDC);
  BITMAP bm{};
  if (m_bmpBackground.GetSafeHandle() != nullptr && m_bmpBackground.GetBitmap(&bm) != 0) {
    CBitmap* pOld = source.SelectObject(&m_bmpBackground);
    memory.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &source, 0, 0, SRCCOPY);
    // A bitmap can be selected into only one device context at a time and not deleted while
    // selected, so each is taken out again after use.
    source.SelectObject(pOld);
  }
  int nCount = 0;
  const MenuButton* pButtons = autorun::PageButtons(m_nPage, nCount);
  for (int i = 0; i < nCount; ++i) {
    CBitmap button;
    // A button whose picture cannot be loaded is skipped and the others are still drawn.
    if (!button.LoadBitmap(pButtons[i].nBitmap) || button.GetBitmap(&bm) == 0) continue;
    CBitmap* pOld = source.SelectObject(&button);
    memory.StretchBlt(autorun::kButtonLeft, pButtons[i].nTop, bm.bmWidth, bm.bmHeight, &source, 0, 0, bm.bmWidth,
                      bm.bmHeight, SRCCOPY);
    source.SelectObject(pOld);
  }
  pDC->SetStretchBltMode(COLORONCOLOR);
  pDC->StretchBlt(0, 0, rcClient.Width(), rcClient.Height(), &memory, 0, 0, rcClient.Width(), rcClient.Height(), SRCCOPY);
  memory.SelectObject(pOldPage);
}

void CAutorunDlg::OnLButtonDown(UINT nFlags, CPoint point) {
  if (const MenuButton* pButton = autorun::ButtonAt(m_nPage, point.x, point.y)) {
    Perform(*pButton);
    return;
  }
  CDialog::OnLButtonDown(nFlags, point);
}

// Nothing sets the page back, so the second page stays until the menu ends.
void CAutorunDlg::Perform(const MenuButton& button) {
  switch (button.action) {
    case Action::ShowSecondPage:
      m_nPage = autorun::kSecondPage;
      // FALSE leaves out erasing, as OnPaint covers the whole client area anyway.
      Invalidate(FALSE);
      break;
    case Action::OpenPackage: {
      // The menu neither waits for the package nor looks at the result: a missing package is
      // the shell's to report.
      const CString strPath = autorun::PackagePath(autorun::ProgramFolder(), button.pszPackage);
      // The path is empty when the program's folder could not be found; then nothing is opened.
      if (!strPath.IsEmpty()) ::ShellExecuteW(m_hWnd, L"open", strPath, nullptr, nullptr, SW_SHOWNORMAL);
      break;
    }
    case Action::Exit:
      // Ends DoModal in InitInstance, and with it the program.
      EndDialog(IDCANCEL);
      break;
    case Action::None:
      break;
  }
}

LRESULT CAutorunDlg::OnQueryDragIcon(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_hIcon); }
