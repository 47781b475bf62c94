/*
 * Copies a fixed table of commands and bitmap ids into the caller's array, then loads each row's
 * bitmaps and attaches them to the command's item in the given menus. A menu refers to its bitmaps
 * without owning them, so the array that keeps them must live as long as the menus show them.
 */
#include "app/mainframe/MenuIcons.h"

#include <memory>

#include "app/resources/MainFrameResource.h"

namespace {

const S_MenuIcon kMenuIcons[] = {
    {ID_SAVE, 156, 135},          {ID_SAVEAS_BMP, 157, 136},   {ID_SAVEAS_JPG, 158, 137},
    {ID_VIDEO_CAPTURE, 159, 138}, {ID_UNDO, 160, 139},         {ID_PROCESS, 161, 140},
    {ID_OPEN_VIDEO, 162, 141},    {ID_OPEN_IMAGE, 163, 142},   {ID_EXPORT_EXCEL, 164, 143},
    {ID_EXPORT_WORD, 165, 144},   {ID_CALIBRATION, 166, 145},  {ID_ZOOM_IN, 167, 146},
    {ID_APP_ABOUT, 168, 147},     {ID_VIDEO_START, 169, 148},  {ID_FULLSCREEN, 32786, 149},
    {ID_VIDEO_SETTINGS, 172, 151}, {ID_ZOOM_OUT, 173, 152},    {ID_VIDEO_STOP, 174, 153},
    {ID_APP_EXIT, 175, 154},      {ID_VIDEO_PAUSE, 176, 155},  {ID_COLOR, 171, 32825},
    {ID_SAVE_SETTINGS, 179, 177}, {ID_CLOSE_VIDEO, 180, 178},  {ID_RECORD, 182, 181},
    {ID_DEVICE_MANAGEMENT, 189, 186},
};

// The bitmap of the current resource module, kept in `bitmaps`; NULL when it does not load.
CBitmap* LoadKept(UINT nID, CBitmapArray& bitmaps) {
  auto bitmap = std::make_unique<CBitmap>();
  if (!bitmap->LoadBitmap(nID)) return nullptr;
  // The array gets the pointer while the unique_ptr still owns the bitmap, so an Add that throws
  // leaks nothing.
  bitmaps.Add(bitmap.get());
  return bitmap.release();
}

}  // namespace

void FillMenuIcons(CMenuIconArray& rows) {
  rows.RemoveAll();
  for (const S_MenuIcon& row : kMenuIcons) rows.Add(row);
}

void SetMenuIcons(const CMenuIconArray& rows, CMenu* const* menus, int nMenus, CBitmapArray& bitmaps) {
  for (INT_PTR i = 0; i < rows.GetSize(); ++i) {
    const S_MenuIcon& row = rows[i];
    CBitmap* unchecked = LoadKept(row.nBitmapUnchecked, bitmaps);
    CBitmap* checked = LoadKept(row.nBitmapChecked, bitmaps);
    // With neither picture there is nothing to set, and passing two nulls would take away a
    // picture the item already has.
    if (unchecked == nullptr && checked == nullptr) continue;
    for (int m = 0; m < nMenus; ++m) {
      if (menus[m] == nullptr || menus[m]->GetSafeHmenu() == nullptr) continue;
      menus[m]->SetMenuItemBitmaps(row.nCmdID, MF_BYCOMMAND, unchecked, checked);
    }
  }
}
