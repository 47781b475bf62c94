#pragma once
// String ids of the angle tools' name, unit text and result row (numbered by the hand angle's
// tool type, 12; the four-point angle shares them).

#define IDS_ANGLE_FALLBACK_NAME 1120
#define IDS_ANGLE_UNIT 1121
#define IDS_ROW_ANGLE 1122
