// The tray menu's plan and its building.
#include "devicetools/monitor/MonitorMenu.h"

#include "devicetools/monitor/DeviceMonitor.h"

namespace plugwatch {
namespace {

// Turns the camera's facts into a tray menu in two steps: a plan held as plain data, then a
// Windows menu built from it. Texts reach the plan through a lookup callback, which the resource
// reader at the end can serve. The ids put into the plan come back as the user's choice, so they
// must stay equal to the command and size ids the window acts on.
bool ChineseLanguage(WORD language) { return language == 1028 || language == 2052; }

constexpr UINT kStringAmCap = 7, kStringVideoProperties = 8, kStringFilters = 9, kStringUsbAudio = 10,
               kStringExit = 12, kStringSnapShot = 14, kFirstSizeString = 15;

void AddSizes(MenuPlan& plan, UINT firstItem, UINT lastItem, DWORD snapShotSize, const StringLookup& strings) {
  for (UINT item = firstItem; item <= lastItem; ++item) {
    MenuEntry entry;
    entry.id = item;
    // Items and strings run in parallel: item 1012 takes string 15 + 4 = 19. The id skips
    // LocalisedStringId because the sizes read the same in every language.
    entry.text = strings(kFirstSizeString + (item - kFirstSizeItem));
    entry.checked = static_cast<DWORD>(SnapshotHeightOfItem(item)) == snapShotSize;
    plan.sizes.push_back(entry);
  }
}

}  // namespace

UINT LocalisedStringId(UINT englishId, WORD language) {
  if (!ChineseLanguage(language)) return englishId;
  // Id 7 becomes 1 and 12 becomes 6, but 14 would become 8, the English video properties text, so
  // the snapshot text has its own id.
  return englishId == kStringSnapShot ? 13 : englishId - 6;
}

bool PlanMenu(const MenuFacts& facts, WORD language, const StringLookup& strings, MenuPlan& plan) {
  plan = {};
  auto text = [&](UINT englishId) { return strings(LocalisedStringId(englishId, language)); };
  if (facts.present) {
    plan.items.push_back({kMenuAmCap, text(kStringAmCap)});
    plan.items.push_back({kMenuVideoProperties, text(kStringVideoProperties)});
    plan.items.push_back({kMenuFilters, text(kStringFilters)});
    // The two ranges overlap in items 1012 and 1013. Any other resolution leaves the list empty,
    // which greys the submenu below.
    if (facts.resolution == 240) {
      AddSizes(plan, 1008, 1013, facts.snapShotSize, strings);
    } else if (facts.resolution == 480) {
      AddSizes(plan, 1012, 1018, facts.snapShotSize, strings);
    }
    MenuEntry snapshot{0, text(kStringSnapShot)};
    snapshot.submenu = true;
    snapshot.enabled = !plan.sizes.empty();
    plan.items.push_back(snapshot);
    // The plan is already partly filled here, so a caller must not build a menu from it after
    // false.
    if (!facts.cameraControl) return false;
    if (facts.audioItem) {
      MenuEntry audio{kMenuUsbAudio, text(kStringUsbAudio)};
      audio.enabled = facts.audioAvailable;
      plan.items.push_back(audio);
    }
  }
  // Without a camera this is the only item, so the monitor can still be closed.
  plan.items.push_back({kMenuExit, text(kStringExit)});
  return true;
}

HMENU BuildMenu(const MenuPlan& plan) {
  HMENU menu = CreatePopupMenu();
  HMENU sizes = CreatePopupMenu();
  bool sizesUsed = false;
  for (const MenuEntry& size : plan.sizes) {
    AppendMenuW(sizes, MF_STRING | (size.checked ? MF_CHECKED : MF_UNCHECKED), size.id, size.text.c_str());
  }
  for (const MenuEntry& item : plan.items) {
    const UINT state = item.enabled ? MF_ENABLED : (MF_GRAYED | MF_DISABLED);
    if (item.submenu) {
      // With MF_POPUP the id argument carries the submenu's handle, which then belongs to the
      // menu.
      AppendMenuW(menu, MF_POPUP | state, reinterpret_cast<UINT_PTR>(sizes), item.text.c_str());
      sizesUsed = true;
    } else {
      AppendMenuW(menu, MF_STRING | state | (item.checked ? MF_CHECKED : 0), item.id, item.text.c_str());
    }
  }
  if (!sizesUsed) DestroyMenu(sizes);  // a popup appended to the menu is destroyed with it
  return menu;
}

std::wstring ModuleString(HMODULE module, UINT id, WORD language) {
  WORD table = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  if (language == 1028) table = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL);
  if (language == 2052) table = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);
  // A string table is stored in blocks of 16 counted strings; block id / 16 + 1 holds id.
  HRSRC block = FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(id / 16 + 1), table);
  // The fallback works by whole block: an empty string in a block that was found stays empty.
  if (!block) block = FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(id / 16 + 1),
                                      MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  if (!block) return {};
  const DWORD size = SizeofResource(module, block);
  HGLOBAL loaded = LoadResource(module, block);
  const auto* units = static_cast<const WCHAR*>(LockResource(loaded));
  if (!units) return {};
  const WCHAR* end = units + size / sizeof(WCHAR);
  const WCHAR* p = units;
  // Each string is a length unit followed by that many characters, without a terminator. Id 19
  // lies in block 2, after three strings to step over.
  for (UINT i = 0; i < id % 16; ++i) {
    if (p >= end) return {};
    p += 1 + *p;
  }
  if (p >= end || p + 1 + *p > end) return {};
  return std::wstring(p + 1, *p);
}

}  // namespace plugwatch
