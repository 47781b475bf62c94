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
// The calibration wizard's pages and the tool colour dialog.
#define IDD_CALIB_SELECT 103
#define IDD_TOOL_COLOR 105
#define IDD_CALIB_CHOOSE 126
#define IDD_CALIB_NEW 127
#define IDD_CALIB_DELETE 130

// Controls of the save-settings dialog (its Browse button is IDC_BUTTON_BROWSE).
#define IDC_RADIO_BMP 1005
#define IDC_RADIO_JPG 1006
#define IDC_EDIT_SAVEDIR 1057

// Controls of the calibration wizard's pages.
#define IDC_RADIO_CALIB_PRESENT 1044
#define IDC_RADIO_CALIB_NEW 1045
#define IDC_RADIO_CALIB_DELETE 1047
#define IDC_COMBO_CALIB_LABEL 1049
#define IDC_EDIT_NEW_LABEL 1046
#define IDC_LIST_CALIB_LABELS 1023
#define IDC_BUTTON_DELETE_LABEL 1028

// Controls of the tool colour dialog.
#define IDC_BUTTON_PRIMARY_COLOR 1029
#define IDC_BUTTON_EXTEND_COLOR 1031
#define IDC_STATIC_COLOR_SAMPLE 1056
