// CRecentFileList: the recent files in the application's settings and in a menu.
#include "framework/RecentFileList.h"

#include "framework/CmdUI.h"
#include "framework/Menu.h"
#include "framework/WinApp.h"

CRecentFileList::CRecentFileList(UINT nStart, LPCWSTR lpszSection, LPCWSTR lpszEntryFormat, int nSize, int nMaxDispLen)
    : m_arrNames(nullptr), m_nSize(nSize < 0 ? 0 : (nSize > 16 ? 16 : nSize)), m_nStart(nStart),
      m_nMaxDisplayLength(nMaxDispLen), m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat) {
  m_arrNames = new CString[m_nSize > 0 ? m_nSize : 1];
}

CRecentFileList::~CRecentFileList() { delete[] m_arrNames; }

void CRecentFileList::Add(LPCWSTR lpszPathName) {
  if (lpszPathName == nullptr || *lpszPathName == 0 || m_nSize == 0) return;
  // The full form of the path, so that the same file is one entry however it was named.
  wchar_t full[MAX_PATH * 2] = {};
  CString strPath(lpszPathName);
  if (::GetFullPathNameW(lpszPathName, MAX_PATH * 2, full, nullptr) != 0) strPath = full;
  int nIndex = 0;
  for (; nIndex < m_nSize - 1; ++nIndex) {
    if (m_arrNames[nIndex].CompareNoCase(strPath) == 0) break;
  }
  // Everything above the old place (or the last entry) moves down by one.
  for (; nIndex > 0; --nIndex) m_arrNames[nIndex] = m_arrNames[nIndex - 1];
  m_arrNames[0] = strPath;
}

void CRecentFileList::Remove(int nIndex) {
  if (nIndex < 0 || nIndex >= m_nSize) return;
  for (int i = nIndex; i < m_nSize - 1; ++i) m_arrNames[i] = m_arrNames[i + 1];
  m_arrNames[m_nSize - 1].Empty();
}

void CRecentFileList::ReadList() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == nullptr) return;
  for (int i = 0; i < m_nSize; ++i) {
    CString strEntry;
    strEntry.Format(m_strEntryFormat, i + 1);
    m_arrNames[i] = pApp->GetProfileString(m_strSectionName, strEntry);
  }
}

void CRecentFileList::WriteList() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == nullptr) return;
  // The section is written anew, so that entries beyond the list do not linger.
  pApp->WriteProfileString(m_strSectionName, nullptr, nullptr);
  for (int i = 0; i < m_nSize; ++i) {
    if (m_arrNames[i].IsEmpty()) continue;
    CString strEntry;
    strEntry.Format(m_strEntryFormat, i + 1);
    pApp->WriteProfileString(m_strSectionName, strEntry, m_arrNames[i]);
  }
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCWSTR, int, BOOL) const {
  if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[nIndex].IsEmpty()) return FALSE;
  // '&' in a path would underline the next letter.
  CString strPath = m_arrNames[nIndex];
  strPath.Replace(L"&", L"&&");
  strName.Format(L"&%d %s", (nIndex + 1 + static_cast<int>(m_nStart)) % 10, strPath);
  return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
  CMenu* pMenu = pCmdUI->m_pMenu;
  if (pMenu == nullptr) return;
  if (m_arrNames[0].IsEmpty()) {
    // No recent file: the one item stays, disabled.
    pCmdUI->Enable(FALSE);
    return;
  }
  // The items of the list are replaced.
  for (int i = 0; i < m_nSize; ++i) pMenu->DeleteMenu(pCmdUI->m_nID + i, MF_BYCOMMAND);
  int nAdded = 0;
  for (int i = 0; i < m_nSize; ++i) {
    CString strName;
    if (!GetDisplayName(strName, i, nullptr, 0)) break;
    pMenu->InsertMenu(pCmdUI->m_nIndex + nAdded, MF_STRING | MF_BYPOSITION, pCmdUI->m_nID + i, strName);
    ++nAdded;
  }
  // The menu walk goes on after the inserted items.
  pCmdUI->m_nIndex += nAdded - 1;
  pCmdUI->m_nIndexMax = pMenu->GetMenuItemCount();
  pCmdUI->m_bEnableChanged = TRUE;
}
