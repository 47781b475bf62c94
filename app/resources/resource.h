// Resource ids of Larkspire.exe: the main frame's (menus, toolbars, commands, bars) and the
// program's own dialogs and strings.
#pragma once

#include "MainFrameResource.h"

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDD_ABOUTBOX 100
#define IDS_OLE_INIT_FAILED 101
#define IDD_SAVESETTING 111

// Controls of the save-settings dialog (its Browse button is IDC_BUTTON_BROWSE).
#define IDC_RADIO_BMP 1005
#define IDC_RADIO_JPG 1006
#define IDC_EDIT_SAVEDIR 1057
