#pragma once
// A menu item or button that notes what a tools manager asks of it, and the asking.

#include "api/ToolsManagerApi.h"

class RecordingCmdUI : public CCmdUI {
 public:
  explicit RecordingCmdUI(UINT id) { m_nID = id; }
  void Enable(BOOL bOn = TRUE) override { enabled = bOn; }
  void SetCheck(int nCheck = 1) override { checked = nCheck; }
  int enabled = -1;  // -1: not asked
  int checked = -1;
};

// What the manager sets for command `id` on an update.
inline RecordingCmdUI Update(HTOOLOBJECT manager, UINT id) {
  RecordingCmdUI ui(id);
  QV_ToolsManager_OnCommandUpdate(manager, &ui);
  return ui;
}
