// CListCtrl: the list view's columns, rows and selection through its messages.
#include "framework/ListCtrl.h"

#include <vector>

// Drives a list view control by filling a structure on the stack and sending it with a message.
// Rows, texts and selection stay in the control and are read back on demand. A walk over the
// selection starts with GetFirstSelectedItemPosition and calls GetNextSelectedItem until the
// position is null.
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

int CListCtrl::InsertColumn(int nCol, LPCWSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
  LVCOLUMNW column = {};
  column.mask = LVCF_FMT | LVCF_TEXT;
  column.fmt = nFormat;
  column.pszText = const_cast<LPWSTR>(lpszColumnHeading);
  // A negative width or subitem leaves its mask bit clear, so the control ignores the field and
  // uses its own default.
  if (nWidth >= 0) {
    column.mask |= LVCF_WIDTH;
    column.cx = nWidth;
  }
  if (nSubItem >= 0) {
    column.mask |= LVCF_SUBITEM;
    column.iSubItem = nSubItem;
  }
  return static_cast<int>(SendMessage(LVM_INSERTCOLUMNW, nCol, reinterpret_cast<LPARAM>(&column)));
}

CString CListCtrl::GetColumnHeading(int nCol) const {
  wchar_t text[256] = {};
  LVCOLUMNW column = {};
  column.mask = LVCF_TEXT;
  column.pszText = text;
  // The size counts the terminating null, so a heading longer than 255 characters is cut.
  column.cchTextMax = 256;
  if (!SendMessage(LVM_GETCOLUMNW, nCol, reinterpret_cast<LPARAM>(&column))) return CString();
  return CString(text);
}

// Returns the new row's index, or -1 on failure. A sorted control may place the row elsewhere than
// nItem.
int CListCtrl::InsertItem(int nItem, LPCWSTR lpszItem) {
  LVITEMW item = {};
  item.mask = LVIF_TEXT;
  item.iItem = nItem;
  item.pszText = const_cast<LPWSTR>(lpszItem);
  return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

int CListCtrl::InsertItem(int nItem, LPCWSTR lpszItem, int nImage) {
  LVITEMW item = {};
  item.mask = LVIF_TEXT | LVIF_IMAGE;
  item.iItem = nItem;
  item.pszText = const_cast<LPWSTR>(lpszItem);
  item.iImage = nImage;
  return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCWSTR lpszText) {
  LVITEMW item = {};
  item.iSubItem = nSubItem;
  item.pszText = const_cast<LPWSTR>(lpszText);
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, nItem, reinterpret_cast<LPARAM>(&item)));
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  // The control copies at most the buffer's size: grow until the text fits with room to spare.
  for (int nSize = 64; nSize <= 65536; nSize *= 4) {
    std::vector<wchar_t> buffer(static_cast<size_t>(nSize));
    LVITEMW item = {};
    item.iSubItem = nSubItem;
    item.pszText = buffer.data();
    item.cchTextMax = nSize;
    const int nLength = static_cast<int>(SendMessage(LVM_GETITEMTEXTW, nItem, reinterpret_cast<LPARAM>(&item)));
    // A full buffer may mean a cut text: 63 characters in a buffer of 64 fail the test (63 < 63)
    // and are read again with 256, while 62 are accepted.
    if (nLength < nSize - 1) return CString(buffer.data(), nLength);
  }
  // Reached when the text fills even the last buffer of 65536.
  return CString();
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  const int nItem = static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  // The position is the row plus one, so that row 0 differs from the null that ends the walk.
  return nItem >= 0 ? reinterpret_cast<POSITION>(static_cast<INT_PTR>(nItem) + 1) : nullptr;
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
  const int nItem = static_cast<int>(reinterpret_cast<INT_PTR>(pos) - 1);
  // The next row is looked up before this one is returned, so the caller may deselect the returned
  // row without losing its place. pos must not be null on entry.
  const int nNext = static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), LVNI_SELECTED));
  pos = nNext >= 0 ? reinterpret_cast<POSITION>(static_cast<INT_PTR>(nNext) + 1) : nullptr;
  return nItem;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
  LVITEMW item = {};
  item.state = nState;
  // Bits outside nMask keep their value. A row of -1 applies the change to all rows.
  item.stateMask = nMask;
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, nItem, reinterpret_cast<LPARAM>(&item)));
}
