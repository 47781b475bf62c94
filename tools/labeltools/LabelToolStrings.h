#pragma once
// String ids of the mark tools' fallback names and their number row (a string-table block of
// their own).

#define IDS_LABEL_CIRCLE_FALLBACK_NAME 272
#define IDS_LABEL_RECT_FALLBACK_NAME 273
#define IDS_LABEL_DIAMOND_FALLBACK_NAME 274
#define IDS_ROW_MARK_NUMBER 275
