#pragma once
// The exports of the image-analysis library Grainlyze_EN.dll that Larkspire links against:
// its module names, the menu and toolbar it describes (the description layouts are Measurix's),
// its command range and its commands.
#include <framework/framework.h>

#include "tools/api/ToolDllApi.h"

#ifdef GRAINLYZE_BUILD
#define GRAINLYZE_API extern "C" __declspec(dllexport)
#else
#define GRAINLYZE_API extern "C" __declspec(dllimport)
#endif

// "Grainlyze_EN 1.3.0.1" and Mosaicor's name; the array stays owned by the library.
GRAINLYZE_API CStringArray* QV_ImageAnalysis_GetModuleNames();
GRAINLYZE_API CToolBarDescriptionArray* QV_ImageAnalysis_GetToolBar();
GRAINLYZE_API CMenuDescriptionArray* QV_ImageAnalysis_GetMenu();
// Gives the items of pMenu that are the library's commands their bitmaps; leaves others alone.
GRAINLYZE_API void QV_ImageAnalysis_DescribeMenu(CMenu* pMenu);
// The inclusive range of the library's command ids.
GRAINLYZE_API UINT QV_ImageAnalysis_GetBeginCommandID();
GRAINLYZE_API UINT QV_ImageAnalysis_GetEndCommandID();
// The current save folder, given before every command of the range.
GRAINLYZE_API void QV_ImageAnalysis_SetDir(CString strDir);
GRAINLYZE_API void QV_ImageAnalysis_OnCommand(UINT nID);
GRAINLYZE_API void QV_ImageAnalysis_OnCommandUpdate(CCmdUI* pCmdUI);
