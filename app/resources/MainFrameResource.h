// Resource and command ids of Larkspire's main frame: its menus, toolbar and bitmaps, the
// program's commands, and the dialog bars with their controls.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// Menus 104 (no document), 106 (image) and 117 (video); toolbar 104, accelerator table 104.
#define IDR_MAINFRAME 104
#define IDR_IMAGETYPE 106
#define IDR_VIDEOTYPE 117

// Toolbar 104's true-colour strips.
#define IDB_TOOLBAR_NORMAL 114
#define IDB_TOOLBAR_DISABLED 116
#define IDB_TOOLBAR_HOT 118

// The result bar's row icon.
#define IDI_RESULT_OBJECT 113

// Dialog bars.
#define IDD_SIDEBAR 102
#define IDD_BAR_APPEND 132
#define IDD_BAR_RESULT 135
#define IDD_BAR_IMAGE 136

// Controls of the dialog bars.
#define IDC_IMAGE_WIDTH_SLIDER 1000
#define IDC_IMAGE_BAR_LIST 1003
#define IDC_RESULT_BAR_VALUES 1004
#define IDC_IMAGE_BAR_FOLDER 1007
#define IDC_RESULT_BAR_OBJECTS 1008
#define IDC_RESULT_BAR_UNIT 1014
#define IDC_RESULT_BAR_MAGNIFICATION 1018
#define IDC_RESULT_BAR_SELECT_ALL 1020
#define IDC_BUTTON_BROWSE 1036
#define IDC_SHOW_IMAGE_BAR 1058
#define IDC_SHOW_RESULT_BAR 1059
#define IDC_RESULT_BAR_DELETE 1060
#define IDC_RESULT_BAR_DELETE_ALL 1061
#define IDC_SHOW_APPEND_BAR 1062

// The program's commands.
#define ID_SAVEAS_BMP 32770
#define ID_OPEN_VIDEO 32771
#define ID_SAVEAS_JPG 32772
#define ID_VIDEO_START 32773
#define ID_DEVICE_MANAGEMENT 32774
#define ID_VIDEO_STOP 32775
#define ID_VIDEO_SETTINGS 32776
#define ID_OPEN_CCD 32777
#define ID_CLOSE_VIDEO 32778
#define ID_SAVE 32779
#define ID_SAVE_SETTINGS 32780
#define ID_PROCESS 32781
#define ID_RULER 32782
#define ID_VIDEO_PAUSE 32785
#define ID_FULLSCREEN 32786
#define ID_EXPORT_WORD 32801
#define ID_CALIBRATION 32816
#define ID_UNDO 32822
#define ID_TEST 32823
#define ID_COLOR 32825
#define ID_EXPORT_EXCEL 32827
#define ID_ZOOM_IN 32839
#define ID_ZOOM_OUT 32840
#define ID_VIDEO_CAPTURE 32841
#define ID_OPEN_IMAGE 32863
#define ID_RECORD 32864
// The class library's About and Exit commands.
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141
// The status bar's notice that the live video's camera went.
#define IDS_CAMERA_GONE 32900
