#pragma once
// Resource ids of Feedwright_CH.dll and Feedwright_EN.dll.
#define IDD_VIDEO_SELECT 158
#define IDD_VIDEO_MANAGER 14000
#define IDC_VIDEO_LIST 1009
#define IDC_INSTALLED_GROUP 1010
#define IDC_NOTE_GROUP 1011
#define IDC_NOTE_TEXT 1012
#define IDS_MODULE_NAME 1
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
