#pragma once
// The tray menu as data: which items it holds for the camera's state, their texts by language,
// greyed and checked items, and the snapshot-size submenu; then the menu built from it.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace plugwatch {

enum MenuCommand : UINT {
  kMenuExit = 1002,
  kMenuAmCap = 1003,
  kMenuUsbAudio = 1004,
  kMenuVideoProperties = 1006,
  kMenuFilters = 1007,
};

// The string-table id of an English text; the Chinese builds' text is 6 ids lower (1..6), the
// "SnapShot" pair is 13/14, and the sizes 15..27 serve every language.
UINT LocalisedStringId(UINT englishId, WORD language);

struct MenuEntry {
  UINT id = 0;  // 0 for the submenu
  std::wstring text;
  bool enabled = true;
  bool checked = false;
  bool submenu = false;
};

struct MenuPlan {
  std::vector<MenuEntry> items;
  std::vector<MenuEntry> sizes;  // the snapshot-size submenu
};

// What the menu depends on, read when it opens.
struct MenuFacts {
  bool present = false;
  bool cameraControl = false;
  bool audioItem = false;       // the family's USB-Audio item
  bool audioAvailable = false;  // the camera reports its microphone
  DWORD resolution = 0;
  DWORD snapShotSize = 0;
};

using StringLookup = std::function<std::wstring(UINT id)>;

// Nothing when the camera is present but its filter has no camera control: no menu then.
bool PlanMenu(const MenuFacts& facts, WORD language, const StringLookup& strings, MenuPlan& plan);

// A popup menu with the plan's items; the caller destroys it.
HMENU BuildMenu(const MenuPlan& plan);

// String `id` of the module's table in the language's table (traditional or simplified Chinese
// for 1028 and 2052, English otherwise).
std::wstring ModuleString(HMODULE module, UINT id, WORD language);

}  // namespace plugwatch
