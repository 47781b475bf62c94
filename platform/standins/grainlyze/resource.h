#pragma once
// Resource ids of Grainlyze_EN.dll. The menu, toolbar and bitmap ids are what the library's
// descriptions hand to the host; the command ids form the library's own command range.

#define IDR_MENU_ANALYSIS 201
#define IDR_TOOLBAR_ANALYSIS 202
#define IDB_TOOLBAR_NORMAL 203
#define IDB_TOOLBAR_HOT 204
#define IDB_TOOLBAR_DISABLED 205
#define IDB_MENU_UNCHECKED 206
#define IDB_MENU_CHECKED 207

#define IDS_MODULE_NAME 101
#define IDS_MENU_TITLE 102
#define IDS_NO_MOSAICOR 103

// The command range [ID_ANALYSIS_FIRST, ID_ANALYSIS_LAST]; image combination is its first command.
#define ID_ANALYSIS_FIRST 43000
#define ID_ANALYSIS_IMAGE_COMBINE 43000
#define ID_ANALYSIS_LAST 43019
