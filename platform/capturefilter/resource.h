// Resource ids of the capture filter's property pages.
#pragma once

#define IDD_PROCAMP_PAGE 101
#define IDD_FORMAT_PAGE 102

#define IDS_PROCAMP_TITLE 1
#define IDS_FORMAT_TITLE 2

// Proc-amp rows: label, slider and value of row n are these bases + n.
#define IDC_PROCAMP_LABEL 1100
#define IDC_PROCAMP_SLIDER 1120
#define IDC_PROCAMP_VALUE 1140
#define IDC_PROCAMP_AUTO 1160

#define IDC_FORMAT_SIZE 1201
#define IDC_FORMAT_RATE 1202
#define IDC_FORMAT_SPACE 1203
