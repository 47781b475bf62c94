#pragma once
// The table of tool classes the tools managers embed: for each tool type, the factory that
// makes its tool. Each family of tools adds its rows (ManagedToolRows.cpp); a type without a
// row is simply not embedded. The dispatch order and which manager has which tool are fixed
// here, so a new row needs no change to the managers.
#include <vector>

#include "library/DrawTool.h"

namespace measurix {

using ManagedToolFactory = CDrawTool* (*)();

struct ManagedToolRow {
  int nType;
  ManagedToolFactory create;
};

// The rows in the order they were added. Hosts of the library's objects (its tests) may add
// or remove rows before they create a manager; managers already made keep their tools.
std::vector<ManagedToolRow>& ManagedToolTable();

// Adds the row of nType, or replaces the factory of the row already there.
void RegisterManagedTool(int nType, ManagedToolFactory create);
// The factory of nType, or NULL.
ManagedToolFactory FindManagedTool(int nType);

// The tool types in the order the managers pass events to their tools.
const std::vector<int>& ManagedToolDispatchOrder();

// Type 1, the magnifier: in the picture manager only, and without a result list (it keeps
// and draws its own last result).
constexpr int kMagnifierType = 1;

// Adds rows while the library loads: `const ManagedToolRegistration r({{3, &Make<T>}, ...});`.
struct ManagedToolRegistration {
  ManagedToolRegistration(std::initializer_list<ManagedToolRow> rows);
};

template <class Tool>
CDrawTool* MakeManagedTool() {
  return new Tool;
}

}  // namespace measurix
