#pragma once
// The pictures of the program's menu items: which bitmaps each command shows when unchecked and
// when checked, and how they are put on the frame's and the templates' menus.
#include <framework/framework.h>

struct S_MenuIcon {
  UINT nCmdID;
  UINT nBitmapUnchecked;
  UINT nBitmapChecked;
};

typedef CArray<S_MenuIcon, const S_MenuIcon&> CMenuIconArray;
typedef CTypedPtrArray<CPtrArray, CBitmap*> CBitmapArray;

// The main frame's 25 rows, in the order of its constructor.
void FillMenuIcons(CMenuIconArray& rows);

// For each row, loads both bitmaps from the current resource module (kept in `bitmaps`, which
// owns them) and sets them on the command's item in each of `menus` (a menu without the
// command is left alone). A bitmap that does not load leaves only that picture out: the item
// gets the other one.
void SetMenuIcons(const CMenuIconArray& rows, CMenu* const* menus, int nMenus, CBitmapArray& bitmaps);
