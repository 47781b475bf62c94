#pragma once
// The class library's standard command ids that the system's code handles (menus and
// accelerators of the Edit menu carry them).

#define ID_EDIT_COPY 0xE122   // 57634
#define ID_EDIT_CUT 0xE123    // 57635
#define ID_EDIT_PASTE 0xE125  // 57637

// The File and application commands.
#define ID_FILE_NEW 0xE100          // 57600
#define ID_FILE_OPEN 0xE101         // 57601
#define ID_FILE_CLOSE 0xE102
#define ID_FILE_SAVE 0xE103
#define ID_FILE_SAVE_AS 0xE104
#define ID_FILE_PAGE_SETUP 0xE105
#define ID_FILE_PRINT_SETUP 0xE106  // 57606
#define ID_FILE_PRINT 0xE107
#define ID_APP_ABOUT 0xE140         // 57664
#define ID_APP_EXIT 0xE141          // 57665
