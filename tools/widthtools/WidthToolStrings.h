#pragma once
// String ids of the width and parallel tools' names and result rows (one string-table block
// of their own).

#define IDS_WIDE_FALLBACK_NAME 400
#define IDS_ROW_WIDTH 401
#define IDS_PARALLEL_FALLBACK_NAME 402
#define IDS_ROW_PARALLEL_DISTANCE 403
