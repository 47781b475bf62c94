/*
 * Keeps one heap-allocated row per tool type in a single vector that the rest of the library reads
 * through pointers. RegisterLibraryTools fills it through RegisterToolDescribe, and the two find
 * functions scan it from the front by type or by command id. Row pointers stay the same while the
 * vector grows, because only the vector of pointers is reallocated. They end with
 * ClearToolDescribeTable.
 */
#include "library/ToolDescribe.h"

#include "resources/resource.h"

namespace measurix {
namespace {

std::vector<S_ToolDescribe*>& Table() {
  static std::vector<S_ToolDescribe*> rows;
  return rows;
}

}  // namespace

const std::vector<S_ToolDescribe*>& ToolDescribeTable() { return Table(); }

void RegisterToolDescribe(int nType, UINT nCmdID, UINT nBitmapChecked, UINT nBitmapUnchecked,
                          UINT nCursorIcon, UINT nNameStrID) {
  // Keeps types unique, so running RegisterLibraryTools a second time adds nothing.
  if (FindToolDescribe(nType) != nullptr) return;
  Table().push_back(new S_ToolDescribe{nType, nCmdID, nBitmapChecked, nBitmapUnchecked,
                                       nCursorIcon, nNameStrID});
}

S_ToolDescribe* FindToolDescribe(int nType) {
  for (S_ToolDescribe* row : Table()) {
    if (row->nType == nType) return row;
  }
  return nullptr;
}

S_ToolDescribe* FindToolDescribeByCommand(UINT nCmdID) {
  // Registration checks only the type for duplicates, so if two types shared a command id, the
  // earlier row would be found.
  for (S_ToolDescribe* row : Table()) {
    if (row->nCmdID == nCmdID) return row;
  }
  return nullptr;
}

void RegisterLibraryTools() {
  // In these rows the command id is also the name's string id, so a tool's name is the string
  // resource stored under its command.
  RegisterToolDescribe(2, ID_TOOL_HAND_WIDE, IDB_CHECK_HAND_WIDE, IDB_UNCHECK_HAND_WIDE,
                       IDI_CURSOR_LINE, ID_TOOL_HAND_WIDE);
  RegisterToolDescribe(3, ID_TOOL_LINE, IDB_CHECK_LINE, IDB_UNCHECK_LINE, IDI_CURSOR_LINE,
                       ID_TOOL_LINE);
  RegisterToolDescribe(4, ID_TOOL_ELLIPSE, IDB_CHECK_ELLIPSE, IDB_UNCHECK_ELLIPSE,
                       IDI_CURSOR_SHAPE, ID_TOOL_ELLIPSE);
  RegisterToolDescribe(5, ID_TOOL_ARC, IDB_CHECK_ARC, IDB_UNCHECK_ARC, IDI_CURSOR_ARROW,
                       ID_TOOL_ARC);
  RegisterToolDescribe(6, ID_TOOL_RECT, IDB_CHECK_RECT, IDB_UNCHECK_RECT, IDI_CURSOR_SHAPE,
                       ID_TOOL_RECT);
  RegisterToolDescribe(9, ID_TOOL_POINT_LINE, IDB_CHECK_POINT_LINE, IDB_UNCHECK_POINT_LINE,
                       IDI_CURSOR_LINE, ID_TOOL_POINT_LINE);
  RegisterToolDescribe(10, ID_TOOL_PARALLEL, IDB_CHECK_PARALLEL, IDB_UNCHECK_PARALLEL,
                       IDI_CURSOR_LINE, ID_TOOL_PARALLEL);
  RegisterToolDescribe(11, ID_TOOL_CIRCLE, IDB_CHECK_CIRCLE, IDB_UNCHECK_CIRCLE,
                       IDI_CURSOR_SHAPE, ID_TOOL_CIRCLE);
  RegisterToolDescribe(12, ID_TOOL_ANGLE, IDB_CHECK_ANGLE, IDB_UNCHECK_ANGLE, IDI_CURSOR_LINE,
                       ID_TOOL_ANGLE);
  RegisterToolDescribe(13, ID_TOOL_FOUR_POINT_ANGLE, IDB_CHECK_FOUR_POINT_ANGLE,
                       IDB_CHECK_FOUR_POINT_ANGLE, IDI_CURSOR_LINE, ID_TOOL_FOUR_POINT_ANGLE);
  RegisterToolDescribe(14, ID_TOOL_TEXT, IDB_CHECK_TEXT, IDB_UNCHECK_TEXT, IDI_CURSOR_SHAPE,
                       ID_TOOL_TEXT);
  RegisterToolDescribe(15, ID_TOOL_LABEL_CIRCLE, IDB_CHECK_LABEL_CIRCLE,
                       IDB_UNCHECK_LABEL_CIRCLE, IDI_CURSOR_LABEL, ID_TOOL_LABEL_CIRCLE);
  RegisterToolDescribe(16, ID_TOOL_LABEL_RECT, IDB_CHECK_LABEL_RECT, IDB_UNCHECK_LABEL_RECT,
                       IDI_CURSOR_LABEL, ID_TOOL_LABEL_RECT);
  RegisterToolDescribe(17, ID_TOOL_LABEL_DIAMOND, IDB_CHECK_LABEL_DIAMOND,
                       IDB_UNCHECK_LABEL_DIAMOND, IDI_CURSOR_LABEL, ID_TOOL_LABEL_DIAMOND);
  // Types 1, 7 and 8 come after 17, so table order is not numeric order: 2 to 6, 9 to 17, then 1,
  // 7, 8. Code that walks the table sees the rows in this sequence, and moving a call changes it.
  RegisterToolDescribe(1, ID_TOOL_MAGNIFIER, IDB_CHECK_MAGNIFIER, IDB_UNCHECK_MAGNIFIER,
                       IDI_CURSOR_ARROW, ID_TOOL_MAGNIFIER);
  RegisterToolDescribe(7, ID_TOOL_CURVE_LENGTH, IDB_CHECK_CURVE_LENGTH,
                       IDB_UNCHECK_CURVE_LENGTH, IDI_CURSOR_LINE, ID_TOOL_CURVE_LENGTH);
  RegisterToolDescribe(8, ID_TOOL_POLYGON, IDB_CHECK_POLYGON, IDB_UNCHECK_POLYGON,
                       IDI_CURSOR_LINE, ID_TOOL_POLYGON);
}

void ClearToolDescribeTable() {
  // Every pointer returned by the find functions dangles from here on, including the one a tool
  // keeps from Init. Clearing the vector afterwards makes later lookups return null and lets the
  // table be filled again.
  for (S_ToolDescribe* row : Table()) delete row;
  Table().clear();
}

}  // namespace measurix
