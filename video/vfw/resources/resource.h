// Resource ids of Framelet: the settings dialog and the capture dialog with their controls.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDD_VIDEO_SETTING 18001
#define IDC_VIDEO_DEVICE_SET 18000
#define IDC_SET_VIDEO_FORMAT 18003
#define IDC_SET_CAPTURE_FORMAT 18002

#define IDD_CAPTURE_VIDEO 18002
#define IDC_CAPTURE_PATH 18003
#define IDC_ENCODING_SETTINGS 18001
#define IDC_FILE_DIRECTORY 18002

#define IDS_INCORRECT_DIRECTORY 100
#define IDS_VIDEO_FILES_TITLE 101
#define IDS_VIDEO_FILES_FILTER 102
#define IDS_NO_DEVICES 103
#define IDS_ERROR_CAPTION 104
#define IDS_MODULE_NAME 105
