#pragma once
// The library-wide tool-description table: for each tool type, the command id that selects
// it, its menu check-mark bitmaps, its cursor icon and the string that names it. Filled
// while the library loads, emptied when it unloads.
#include <windows.h>

#include <vector>

struct S_ToolDescribe {
  int nType;
  UINT nCmdID;
  UINT nBitmapChecked;
  UINT nBitmapUnchecked;
  UINT nCursorIcon;
  UINT nNameStrID;
};

namespace measurix {

// Rows in the order of registration; each row is owned by the table.
const std::vector<S_ToolDescribe*>& ToolDescribeTable();

// Appends a row unless the type already has one (the first registration of a type wins).
void RegisterToolDescribe(int nType, UINT nCmdID, UINT nBitmapChecked, UINT nBitmapUnchecked,
                          UINT nCursorIcon, UINT nNameStrID);

// The first row of the type, or NULL.
S_ToolDescribe* FindToolDescribe(int nType);
// The first row whose command id is nCmdID, or NULL.
S_ToolDescribe* FindToolDescribeByCommand(UINT nCmdID);

// The seventeen rows of the library's tools, in their order of registration.
void RegisterLibraryTools();
// Deletes every row.
void ClearToolDescribeTable();

}  // namespace measurix
