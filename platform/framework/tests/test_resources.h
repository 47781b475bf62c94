#pragma once
// Resource ids of the test program and of the test library framework_testlib.dll.
#define IDS_TEST_PLAIN 1000
#define IDS_TEST_CHINESE 1017
#define IDS_TEST_FORMAT 1018
#define IDS_TEST_SHARED 2000
#define IDB_HOST_BITMAP 300
#define IDR_TEST_MENU 169
#define IDB_CHECKED 3007
#define IDB_UNCHECKED 3024
#define ID_TOOL_LINE 41000
#define ID_TOOL_RECT 41001
#define IDD_TEST_FORM 500
#define IDC_TEST_NUMBER 501
#define IDC_TEST_TEXT 502
#define IDC_TEST_LIST 503
#define IDC_TEST_RADIO_A 504
#define IDC_TEST_RADIO_B 505
#define IDC_TEST_NESTED 506
#define IDR_TEST_MAINFRAME 700
#define IDR_TEST_DOCTYPE 701
#define ID_TEST_VIEW_CMD 40001
#define ID_TEST_DOC_CMD 40002
#define ID_TEST_FRAME_CMD 40003
#define ID_TEST_APP_CMD 40004
#define ID_TEST_DISABLED_CMD 40005
#define ID_TEST_ACCEL_CMD 40006
// Control bars: a dialog bar, its controls and the strings of the bars' commands.
#define IDD_TEST_BAR 600
#define IDC_BAR_HANDLED 601
#define IDC_BAR_UNHANDLED 602
#define IDC_BAR_OWN 603
#define IDC_BAR_CHECK 604
#define IDC_BAR_SLIDER 605
#define IDD_TEST_BAR_WIDE 610
#define ID_TEST_BAR_SIDE 620
#define ID_TEST_BAR_FLOAT 621
#define ID_TEST_BAR_SECOND 622
