// CComboBox: the system's combo box control under the framework.
#include "framework/ComboBox.h"

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(L"COMBOBOX", nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
  const int nLength = GetLBTextLen(nIndex);
  if (nLength == CB_ERR) {
    rString.Empty();
    return;
  }
  // The length can be an overestimate for some texts; the copy reports the real one.
  const LRESULT nCopied =
      SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(rString.GetBuffer(nLength)));
  rString.ReleaseBuffer(nCopied == CB_ERR ? 0 : static_cast<int>(nCopied));
}
