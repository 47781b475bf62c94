#include "managers/ManagedTools.h"

namespace measurix {

std::vector<ManagedToolRow>& ManagedToolTable() {
  static std::vector<ManagedToolRow> table;
  return table;
}

void RegisterManagedTool(int nType, ManagedToolFactory create) {
  for (ManagedToolRow& row : ManagedToolTable()) {
    if (row.nType == nType) {
      row.create = create;
      return;
    }
  }
  ManagedToolTable().push_back({nType, create});
}

ManagedToolFactory FindManagedTool(int nType) {
  for (const ManagedToolRow& row : ManagedToolTable()) {
    if (row.nType == nType) return row.create;
  }
  return nullptr;
}

const std::vector<int>& ManagedToolDispatchOrder() {
  // Manual distance, straight line, ellipse, arc, rectangle, point to line, parallel lines,
  // circle, angle, four-point angle, text, circle, square and diamond marks, magnifier,
  // polyline, polygon.
  static const std::vector<int> order = {2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                                         kMagnifierType, 7, 8};
  return order;
}

ManagedToolRegistration::ManagedToolRegistration(std::initializer_list<ManagedToolRow> rows) {
  for (const ManagedToolRow& row : rows) RegisterManagedTool(row.nType, row.create);
}

}  // namespace measurix
