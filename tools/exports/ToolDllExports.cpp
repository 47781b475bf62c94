// Library-level exports: module name, factories, deletion, command ranges, menus, toolbar.
#include "api/ToolDllApi.h"

#include <memory>

#include "exports/ObjectHandles.h"
#include "library/LibraryModule.h"
#include "library/LiveObjects.h"
#include "library/ObjectFactories.h"
#include "library/ToolDescribe.h"
#include "resources/resource.h"

using namespace measurix;

namespace {

constexpr UINT kImageBeginCommandID = 40000;
constexpr UINT kImageEndCommandID = 42011;
// The video range 41000 to 41999 lies inside the image range 40000 to 42011, so an id such as
// 41500 belongs to both and a range test alone cannot tell them apart.
constexpr UINT kVideoBeginCommandID = 41000;
constexpr UINT kVideoEndCommandID = 41999;

// Makes an object with `make`, remembers it for deletion and hands out its handle; any
// failure gives {NULL, kind}.
template <typename T>
HTOOLOBJECT Create(T* (*make)(), int kind) {
  if (make == nullptr) return {nullptr, kind};
  // Declared outside the try block so that the handler can reach it. If make itself throws, the
  // pointer is still null and the delete does nothing.
  T* object = nullptr;
  try {
    object = make();
    if (object == nullptr) return {nullptr, kind};
    // The object is recorded before its handle leaves, because QV_ToolDll_DeleteObject refuses
    // whatever ForgetObject does not recognise. If recording throws, the object is destroyed here
    // and the exception stops at the library's edge.
    RememberObject(object, kind);
  } catch (...) {
    delete object;
    return {nullptr, kind};
  }
  return {object, kind};
}

CResultList* MakeResultList() { return new CResultList; }

}  // namespace

MEASURIX_API CStringArray* QV_ToolDll_GetModuleNames() {
  // The array belongs to the library and is reused. It is emptied before the name is added, so
  // repeated calls do not pile up duplicates, and a pointer from an earlier call sees the refill.
  CStringArray& names = ModuleNames();
  names.RemoveAll();
  names.Add(LoadLibraryString(IDS_MODULE_NAME));
  return &names;
}

MEASURIX_API HTOOLOBJECT QV_ToolDll_CreateToolsManagerImage() {
  return Create(Factories().createToolsManagerImage, kToolKindToolsManager);
}

MEASURIX_API HTOOLOBJECT QV_ToolDll_CreateToolsManagerVideo() {
  return Create(Factories().createToolsManagerVideo, kToolKindToolsManager);
}

// No object is made or remembered. The handle carries the kind with a null pointer, and deleting
// it returns at the first test.
MEASURIX_API HTOOLOBJECT QV_ToolDll_CreateDrawTool() { return {nullptr, kToolKindDrawTool}; }

MEASURIX_API HTOOLOBJECT QV_ToolDll_CreateCalibTool() {
  return Create(Factories().createCalibTool, kToolKindCalibTool);
}

MEASURIX_API HTOOLOBJECT QV_ToolDll_CreateResultList() {
  return Create(&MakeResultList, kToolKindResultList);
}

MEASURIX_API void QV_ToolDll_DeleteObject(HTOOLOBJECT hObject) {
  if (hObject.pObject == nullptr) return;
  // Only objects the factories made are deleted, once: a kind-1 handle points to a tool that
  // its manager owns, and a second deletion would destroy freed memory.
  if (!ForgetObject(hObject.pObject, hObject.nKind)) return;
  // static_cast makes no run-time check, so nKind has to match what Create stored with the
  // pointer. A calibration tool is destroyed through CDrawTool, the same as a draw tool.
  switch (hObject.nKind) {
    case kToolKindDrawTool:
    case kToolKindCalibTool:
      delete static_cast<CDrawTool*>(hObject.pObject);
      break;
    case kToolKindToolsManager:
      delete static_cast<CToolsManagerBase*>(hObject.pObject);
      break;
    case kToolKindResultList:
      delete static_cast<CResultList*>(hObject.pObject);
      break;
    default:
      break;
  }
}

MEASURIX_API UINT QV_ToolDll_GetImageBeginCommandID() { return kImageBeginCommandID; }
MEASURIX_API UINT QV_ToolDll_GetImageEndCommandID() { return kImageEndCommandID; }
MEASURIX_API UINT QV_ToolDll_GetVideoBeginCommandID() { return kVideoBeginCommandID; }
MEASURIX_API UINT QV_ToolDll_GetVideoEndCommandID() { return kVideoEndCommandID; }

MEASURIX_API CMenuDescriptionArray* QV_ToolDll_GetToolsMenu() { return &ToolsMenuDescriptions(); }

MEASURIX_API CToolBarDescriptionArray* QV_ToolDll_GetToolsToolBar() {
  return &ToolBarDescriptions();
}

MEASURIX_API void QV_ToolDll_DescribeMenu(CMenu* pMenu) {
  if (pMenu == nullptr || pMenu->GetSafeHmenu() == nullptr) return;
  // A failed count comes back as -1. Held in a signed int it makes the loop below run no pass.
  const int count = static_cast<int>(pMenu->GetMenuItemCount());
  // The check marks are this library's bitmaps, whatever module the host has selected.
  CResourceHandleScope libraryResources(LibraryInstance());
  for (int position = 0; position < count; ++position) {
    // An item that opens a submenu has no command id and yields (UINT)-1 here.
    const UINT id = pMenu->GetMenuItemID(position);
    for (S_ToolDescribe* row : ToolDescribeTable()) {
      if (row->nCmdID != id) continue;
      auto checked = std::make_unique<CBitmap>();
      auto unchecked = std::make_unique<CBitmap>();
      checked->LoadBitmap(row->nBitmapChecked);
      unchecked->LoadBitmap(row->nBitmapUnchecked);
      // The unchecked bitmap comes first in this call. Windows does not take ownership of menu
      // bitmaps, so both are moved into MenuBitmaps afterwards to stay alive while the menu draws
      // with them.
      pMenu->SetMenuItemBitmaps(position, MF_BYPOSITION, unchecked.get(), checked.get());
      MenuBitmaps().Add(checked.release());
      MenuBitmaps().Add(unchecked.release());
    }
  }
}
