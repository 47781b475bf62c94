#pragma once
// String ids of the line tools' names and result rows (one string-table block of their own).

#define IDS_LINE_FALLBACK_NAME 200
#define IDS_ROW_LINE_LENGTH 201
#define IDS_POINT_LINE_FALLBACK_NAME 202
#define IDS_ROW_POINT_LINE_DISTANCE 203
#define IDS_CURVE_LENGTH_FALLBACK_NAME 204
#define IDS_ROW_CURVE_LENGTH 205
