#pragma once
// Resource ids of Graphlet: its three dialogs, their controls and its texts.

// Dialog 2000, the device chooser.
#define IDD_SELECT_DEVICE 2000
#define IDC_DEVICE_LIST 2000

// Dialog 1000, the video settings.
#define IDD_VIDEO_SETTINGS 1000
#define IDC_IMAGE_PARAMETERS 1000
#define IDC_STREAM_FORMAT 1001
#define IDC_VIDEO_SAVE 1002
#define IDC_COMPRESSOR_LIST 2000

// Dialog 18002, the recording.
#define IDD_RECORD 18002
#define IDC_RECORD_BROWSE 18002
#define IDC_RECORD_PATH 18003

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// Texts.
#define IDS_MODULE_NAME 101
#define IDS_NO_DEVICE 102
#define IDS_NO_COMPRESSION 103
#define IDS_INVALID_PATH 104
#define IDS_SAVE_VIDEO_TITLE 105
#define IDS_SAVE_VIDEO_FILTER 106
#define IDS_VIDEO_FILE_TITLE 107
#define IDS_VIDEO_FILE_FILTER 108
