#pragma once
// String ids of the circle, arc and ellipse tools' names, result rows and the arc's unit
// texts (one string-table block of their own).

#define IDS_CIRCLE_FALLBACK_NAME 420
#define IDS_ARC_FALLBACK_NAME 421
#define IDS_ELLIPSE_FALLBACK_NAME 422
#define IDS_ROW_RADIUS 423
#define IDS_ROW_DIAMETER 424
#define IDS_ROW_PERIMETER 425
#define IDS_ROW_AREA 426
#define IDS_ROW_ARC_ANGLE 427
#define IDS_ROW_ARC_LENGTH 428
#define IDS_ROW_MINOR_DIAMETER 429
#define IDS_ROW_MAJOR_DIAMETER 430
#define IDS_ROW_AXIS_RATIO 431
#define IDS_ARC_UNIT_ROW 432
#define IDS_ARC_INITIAL_UNIT 433
