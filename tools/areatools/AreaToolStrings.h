#pragma once
// String ids of the area tools' names and result rows (numbered by tool type: 6 rectangle,
// 8 polygon).

#define IDS_RECT_FALLBACK_NAME 1060
#define IDS_ROW_RECT_WIDTH 1061
#define IDS_ROW_RECT_HEIGHT 1062
#define IDS_ROW_RECT_PERIMETER 1063
#define IDS_ROW_RECT_AREA 1064
#define IDS_POLYGON_FALLBACK_NAME 1080
#define IDS_ROW_POLYGON_PERIMETER 1081
#define IDS_ROW_POLYGON_AREA 1082
