/*
 * Finds a control's row by linear search in table order and hands back a pointer into the constant
 * table, so callers free nothing; an id that matches no row gives null.
 */
#include "drivers/zentra3/control_table.h"

namespace zentrax {

const ControlRow* FindControl(std::uint32_t internalId) {
  for (const ControlRow& row : kControls) {
    if (row.id == internalId) return &row;
  }
  return nullptr;
}

const ControlRow* FindCameraControlItem(std::uint32_t item) {
  for (const ControlRow& row : kControls) {
    if (row.cameraControlItem == item) return &row;
  }
  return nullptr;
}

const ControlRow* FindProcAmpItem(std::uint32_t item) {
  for (const ControlRow& row : kControls) {
    if (row.procAmpItem == item) return &row;
  }
  return nullptr;
}

}  // namespace zentrax
