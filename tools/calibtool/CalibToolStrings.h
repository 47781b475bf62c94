#pragma once
// String ids of the calibration tool and its dialogs (one string-table block of their own).

#define IDS_CALIB_TOOL_NAME 1200
#define IDS_CALIB_UNIT_PIXEL 1201
#define IDS_CALIB_COLUMN_GROUP 1202
#define IDS_CALIB_COLUMN_X 1203
#define IDS_CALIB_COLUMN_Y 1204
#define IDS_CALIB_SELECT_ROW 1205
#define IDS_CALIB_ENTER_POSITIVE 1206
#define IDS_DISTANCE_ENTER_POSITIVE 1207
#define IDS_CALIB_NO_SOLUTION 1208
#define IDS_ENTER_NUMBER 1209
#define IDS_PIXEL_SIZE_RANGE 1210
