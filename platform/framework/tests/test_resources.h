#pragma once
// Resource ids of the test program and of the test library framework_testlib.dll.
#define IDS_TEST_PLAIN 1000
#define IDS_TEST_CHINESE 1017
#define IDS_TEST_FORMAT 1018
#define IDS_TEST_SHARED 2000
