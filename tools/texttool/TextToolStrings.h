#pragma once
// String ids of the text tool's fallback name and its content row (a string-table block of
// their own).

#define IDS_TEXT_FALLBACK_NAME 270
#define IDS_ROW_TEXT_CONTENT 271
