#pragma once
// The popups that the libraries (Measurix, then Grainlyze) describe, loaded from their modules
// and inserted into the frame's menu and the two document menus. One popup may stand in all
// three menus, and the document menus belong to their templates: so the popups are taken out
// of every menu again before any of those menus is destroyed, and each is destroyed once.
#include <framework/framework.h>

#include <vector>

#include "tools/api/ToolDllApi.h"

// Which menus a description's nTarget names.
enum LibraryMenuTarget : int { kImageMenuTarget = 0, kVideoMenuTarget = 1, kAllMenusTarget = 2 };

// One library as the frame sees it: its descriptions and the module its resources come from.
struct LibraryMenuSource {
  CMenuDescriptionArray* pDescriptions;
  HINSTANCE hModule;
};

typedef void (*DescribeMenuFn)(CMenu* pMenu);

class CLibraryMenus {
 public:
  CLibraryMenus() = default;
  ~CLibraryMenus() { Release(); }
  CLibraryMenus(const CLibraryMenus&) = delete;
  CLibraryMenus& operator=(const CLibraryMenus&) = delete;

  // Loads each description's menu from its library's module, lets every describer decorate it,
  // and inserts it by position with its title: target 2 into the frame's, the image and the
  // video menu, 0 into the image menu, 1 into the video menu, other targets nowhere. The
  // position in a menu is nPosition plus the popups already inserted into that menu. The
  // current resource module is the same afterwards.
  void Insert(HMENU hFrameMenu, HMENU hImageMenu, HMENU hVideoMenu,
              const std::vector<LibraryMenuSource>& sources, const std::vector<DescribeMenuFn>& describers);

  // Takes every inserted popup out of the menus it went into and destroys it; the menus
  // themselves stay for their owners to destroy.
  void Release();

  // The popups loaded so far (each owned here until Release).
  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_popups.size()); }

 private:
  struct Inserted {
    CMenu* pPopup;
    std::vector<HMENU> menus;  // the menus it stands in
  };
  std::vector<Inserted> m_popups;
};
