#pragma once
// CListCtrl: the system's list view control ("SysListView32"), as a dialog attaches it
// (DDX_Control); the report view's columns, rows and selection, the icon view's labels edited
// in place, its image lists and scrolling. Its notifications (NM_CUSTOMDRAW, NM_CLICK,
// NM_DBLCLK, NM_RCLICK, LVN_ENDLABELEDIT, ...) reach the parent's message map, or the control's
// own table first when a derived control reflects them (framework/ReflectedNotify.h).

#include "framework/ImageList.h"
#include "framework/Wnd.h"

#include <commctrl.h>

class FRAMEWORK_API CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)
public:
  CListCtrl() = default;

  DWORD GetExtendedStyle() const {
    return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
  }
  DWORD SetExtendedStyle(DWORD dwNewStyle) {
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, dwNewStyle));
  }

  // Column nCol of the report view; its index, or -1.
  int InsertColumn(int nCol, LPCWSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                   int nSubItem = -1);
  int GetColumnWidth(int nCol) const { return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, nCol, 0)); }
  CString GetColumnHeading(int nCol) const;

  // Rows: the index of the new row, or -1; nImage is the row's picture in the image lists.
  int InsertItem(int nItem, LPCWSTR lpszItem);
  int InsertItem(int nItem, LPCWSTR lpszItem, int nImage);
  BOOL SetItemText(int nItem, int nSubItem, LPCWSTR lpszText);
  CString GetItemText(int nItem, int nSubItem) const;
  BOOL DeleteItem(int nItem) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, nItem, 0)); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS, 0, 0)); }
  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT, 0, 0)); }

  // Selection: the first selected row's position (NULL when none), then the rows in turn.
  POSITION GetFirstSelectedItemPosition() const;
  int GetNextSelectedItem(POSITION& pos) const;
  UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT, 0, 0)); }
  BOOL SetItemState(int nItem, UINT nState, UINT nMask);
  // The LVIS_ state bits of row nItem within nMask.
  UINT GetItemState(int nItem, UINT nMask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), static_cast<LPARAM>(nMask)));
  }

  // The list of type LVSIL_NORMAL, LVSIL_SMALL or LVSIL_STATE; the previous list's handle.
  // Without LVS_SHAREIMAGELISTS the control destroys its lists with itself, so a list that a
  // CImageList owns goes to a control with that style, and the CImageList outlives it.
  HIMAGELIST SetImageList(CImageList* pImageList, int nImageListType) {
    return reinterpret_cast<HIMAGELIST>(SendMessage(
        LVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
        reinterpret_cast<LPARAM>(pImageList != nullptr ? pImageList->GetSafeHandle() : nullptr)));
  }
  HIMAGELIST GetImageList(int nImageListType) const {
    return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(nImageListType), 0));
  }

  // Scrolls the contents by size (in the report view: pixels across, pixels down, rounded to
  // whole rows by the control).
  BOOL Scroll(CSize size) { return static_cast<BOOL>(SendMessage(LVM_SCROLL, size.cx, size.cy)); }
  BOOL EnsureVisible(int nItem, BOOL bPartialOK) {
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem), bPartialOK));
  }
  // Starts editing the label of item nItem (the control needs LVS_EDITLABELS and the focus);
  // the edit control, or NULL. The edit ends with LVN_ENDLABELEDIT (pszText NULL when the user
  // cancelled).
  HWND EditLabel(int nItem) {
    return reinterpret_cast<HWND>(SendMessage(LVM_EDITLABELW, static_cast<WPARAM>(nItem), 0));
  }
  // Item nItem's rectangle (client coordinates) of the LVIR_ part asked for.
  BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
    lpRect->left = static_cast<LONG>(nCode);
    return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect)));
  }

  // The first row shown in the report view.
  int GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX, 0, 0)); }
};
