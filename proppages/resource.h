#pragma once
// Resource ids of Tunepane.dll: the two pages' dialogs in three languages, their titles and
// every control the page code addresses.

// Dialogs of the video-settings page (English, traditional and simplified Chinese) and of the
// effects page (traditional and simplified Chinese, English).
#define IDD_VIDEO_PAGE_EN 103
#define IDD_VIDEO_PAGE_CHT 104
#define IDD_VIDEO_PAGE_CHS 105
#define IDD_EFFECT_PAGE_CHT 107
#define IDD_EFFECT_PAGE_CHS 108
#define IDD_EFFECT_PAGE_EN 109

// Page titles.
#define IDS_VIDEO_TITLE_EN 1003
#define IDS_VIDEO_TITLE_CHS 1004
#define IDS_VIDEO_TITLE_CHT 1005
#define IDS_EFFECT_TITLE_CHT 1006
#define IDS_EFFECT_TITLE_CHS 1007
#define IDS_EFFECT_TITLE_EN 1008

// Video-settings page: sliders, value boxes and Auto boxes of the slider rows.
#define IDC_CONTRAST_SLIDER 1000
#define IDC_HUE_SLIDER 1001
#define IDC_BRIGHTNESS_SLIDER 1002
#define IDC_SATURATION_SLIDER 1003
#define IDC_SHARPNESS_SLIDER 1004
#define IDC_GAMMA_SLIDER 1005
#define IDC_WHITEBALANCE_SLIDER 1007
#define IDC_EXPOSURE_SLIDER 1019
#define IDC_ZOOM_SLIDER 1020
#define IDC_QUALITY_SLIDER 1033
#define IDC_BRIGHTNESS_VALUE 1009
#define IDC_CONTRAST_VALUE 1010
#define IDC_HUE_VALUE 1011
#define IDC_SATURATION_VALUE 1012
#define IDC_SHARPNESS_VALUE 1013
#define IDC_GAMMA_VALUE 1014
#define IDC_QUALITY_VALUE 1015
#define IDC_WHITEBALANCE_VALUE 1016
#define IDC_EXPOSURE_VALUE 1017
#define IDC_ZOOM_VALUE 1018
#define IDC_QUALITY_AUTO 1306
#define IDC_WHITEBALANCE_AUTO 1307
#define IDC_EXPOSURE_AUTO 1311
#define IDC_ZOOM_AUTO 1312

// Video-settings page: switches.
#define IDC_FREQUENCY_50HZ 1021
#define IDC_FREQUENCY_60HZ 1022
#define IDC_FREQUENCY_OUTDOOR 1023
#define IDC_FLIP_H 1046
#define IDC_FLIP_V 1060
#define IDC_BACKLIGHT 1058
#define IDC_MONOCHROME 1067
#define IDC_LED_FIRST 1049
#define IDC_LED_LAST 1051

// Video-settings page: tuning sliders and their value boxes (engineering controls).
#define IDC_AWB0_SLIDER 1024
#define IDC_AWB1_SLIDER 1025
#define IDC_AWB2_SLIDER 1026
#define IDC_AETHRESHOLD_VALUE 1027
#define IDC_AWB0_VALUE 1028
#define IDC_AWB1_VALUE 1029
#define IDC_AWB2_VALUE 1030
#define IDC_AETHRESHOLD_SLIDER 1036
#define IDC_AETHRESHOLD_LABEL 1054

// Video-settings page: buttons.
#define IDC_DEFAULT 1052
#define IDC_SAVE 1053
#define IDC_RESET 1069

// Video-settings page: labels of rows 0-6 and the group boxes (texts only).
#define IDC_ROW_LABEL_FIRST 1200
#define IDC_IMAGE_GROUP 1210
#define IDC_DEFAULT_GROUP 1211

// Effects page: effect buttons (index = id - first), frame buttons (index = id - first; index
// 8 has no button) and the group boxes.
#define IDC_EFFECT_FIRST 1056
#define IDC_EFFECT_LAST 1073
#define IDC_FRAME_FIRST 1101
#define IDC_FRAME_LAST 1113
#define IDC_EFFECT_GROUP 1220
#define IDC_FRAME_GROUP 1221
