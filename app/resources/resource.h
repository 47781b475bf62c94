// Resource ids of Larkspire.exe.
#pragma once

// The main frame's menus, toolbar, bitmaps, commands and bars.
#include "MainFrameResource.h"

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDD_ABOUTBOX 100
#define IDS_OLE_INIT_FAILED 101
#define IDD_SAVESETTING 111

#define IDC_RADIO_BMP 1005
#define IDC_RADIO_JPG 1006
#define IDC_EDIT_SAVEDIR 1057

