#pragma once
// The class library's standard command ids that the system's code handles (menus and
// accelerators of the Edit menu carry them).

#define ID_EDIT_COPY 0xE122   // 57634
#define ID_EDIT_CUT 0xE123    // 57635
#define ID_EDIT_PASTE 0xE125  // 57637
