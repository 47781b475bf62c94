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
