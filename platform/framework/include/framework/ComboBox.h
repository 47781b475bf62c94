#pragma once
// CComboBox: the system's combo box control ("COMBOBOX"), made by Create or attached to a
// dialog's control (DDX_Control): its list of strings with their item data, and the selection.
// A CBS_SORT box places each added string by the system's own order.

#include "framework/Wnd.h"

class FRAMEWORK_API CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)
public:
  CComboBox() = default;

  // A child combo box (WS_CHILD is added) with the CBS_ and WS_ styles given; rect includes
  // the height of the dropped list.
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // The list. Indexes are 0-based; a failure is CB_ERR, an allocation failure CB_ERRSPACE.
  int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT, 0, 0)); }
  int AddString(LPCWSTR lpszString) {
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString)));
  }
  // At nIndex (-1: at the end), even in a sorted box.
  int InsertString(int nIndex, LPCWSTR lpszString) {
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszString)));
  }
  // The number of strings left, or CB_ERR.
  int DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(CB_DELETESTRING, nIndex, 0)); }
  void ResetContent() { SendMessage(CB_RESETCONTENT, 0, 0); }
  // The text of entry nIndex; rString is emptied for an index out of range.
  void GetLBText(int nIndex, CString& rString) const;
  int GetLBTextLen(int nIndex) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex), 0)); }
  DWORD_PTR GetItemData(int nIndex) const {
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0));
  }
  int SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
  }

  // Searching after nStartAfter (-1: from the top), case-insensitive as the system searches:
  // FindString by prefix, FindStringExact the whole text. CB_ERR when none.
  int FindString(int nStartAfter, LPCWSTR lpszString) const {
    return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
  }
  int FindStringExact(int nIndexStart, LPCWSTR lpszFind) const {
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
  }

  // The selection: its index, or CB_ERR when nothing is selected. SetCurSel(-1) clears it.
  int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL, 0, 0)); }
  int SetCurSel(int nSelect) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(nSelect), 0)); }
  // Selects the first entry after nStartAfter that begins with lpszString; its index or CB_ERR.
  int SelectString(int nStartAfter, LPCWSTR lpszString) {
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
  }

  // The dropped list.
  void ShowDropDown(BOOL bShowIt = TRUE) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt), 0); }
  BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE, 0, 0)); }
};
