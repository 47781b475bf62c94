#pragma once
// Resource ids of the kits' test program.
#define IDR_TC_TOOLBAR 100
#define IDB_TC_NORMAL 101
#define IDB_TC_HOT 102
#define IDB_TC_DISABLED 103
#define ID_TC_FIRST 200
#define ID_TC_SECOND 201
#define ID_TC_THIRD 202
