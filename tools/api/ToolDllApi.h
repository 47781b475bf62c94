#pragma once
// Library-level exports of Measurix: the module-name entry, the object factories and their
// deletion, the tools' command ranges, and the menus and toolbar the library offers a host.
#include <framework/framework.h>

#include "ToolHandle.h"

// One menu the library offers (the image-analysis library uses the same layout).
struct S_MenuDescription {
  int nTarget;       // 0 picture documents, 1 live-video documents, 2 both and the frame
  CString strTitle;  // popup title
  int nPosition;     // position in the menu bar, before the host's own offset
  UINT nMenuID;      // MENU resource of the library
};

// One toolbar the library offers: seven 32-bit fields.
struct S_ToolBarDescription {
  int nType;
  UINT nToolBarID;
  int nDockSide;  // 0 left, 1 top, 2 right, 3 bottom; other values count as top
  UINT nBitmapNormal;
  UINT nBitmapHot;
  UINT nBitmapDisabled;  // 0: none
  int nPlacement;        // below 6: beside the host's main toolbar
};
static_assert(sizeof(S_ToolBarDescription) == 28, "seven 32-bit fields");

typedef CTypedPtrArray<CPtrArray, S_MenuDescription*> CMenuDescriptionArray;
typedef CTypedPtrArray<CPtrArray, S_ToolBarDescription*> CToolBarDescriptionArray;

MEASURIX_API CStringArray* QV_ToolDll_GetModuleNames();
MEASURIX_API HTOOLOBJECT QV_ToolDll_CreateToolsManagerImage();
MEASURIX_API HTOOLOBJECT QV_ToolDll_CreateToolsManagerVideo();
MEASURIX_API HTOOLOBJECT QV_ToolDll_CreateDrawTool();
MEASURIX_API HTOOLOBJECT QV_ToolDll_CreateCalibTool();
MEASURIX_API HTOOLOBJECT QV_ToolDll_CreateResultList();
MEASURIX_API void QV_ToolDll_DeleteObject(HTOOLOBJECT hObject);
MEASURIX_API UINT QV_ToolDll_GetImageBeginCommandID();
MEASURIX_API UINT QV_ToolDll_GetImageEndCommandID();
MEASURIX_API UINT QV_ToolDll_GetVideoBeginCommandID();
MEASURIX_API UINT QV_ToolDll_GetVideoEndCommandID();
MEASURIX_API CMenuDescriptionArray* QV_ToolDll_GetToolsMenu();
MEASURIX_API CToolBarDescriptionArray* QV_ToolDll_GetToolsToolBar();
MEASURIX_API void QV_ToolDll_DescribeMenu(CMenu* pMenu);
