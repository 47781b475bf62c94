/*
 * Loads the libraries' popups, places them in up to three menus and later removes and destroys
 * them. Insert records for each popup the menus that took it, and Release works from that record,
 * so a popup shared by three menus is destroyed once.
 */
#include "app/mainframe/LibraryMenus.h"

#include <memory>

void CLibraryMenus::Insert(HMENU hFrameMenu, HMENU hImageMenu, HMENU hVideoMenu,
                           const std::vector<LibraryMenuSource>& sources,
                           const std::vector<DescribeMenuFn>& describers) {
  CResourceHandleScope remembered(AfxGetResourceHandle());
  HMENU const targets[3] = {hFrameMenu, hImageMenu, hVideoMenu};
  int inserted[3] = {0, 0, 0};
  for (const LibraryMenuSource& source : sources) {
    if (source.pDescriptions == nullptr) continue;
    for (INT_PTR i = 0; i < source.pDescriptions->GetSize(); ++i) {
      const S_MenuDescription* description = source.pDescriptions->GetAt(i);
      if (description == nullptr) continue;
      AfxSetResourceHandle(source.hModule);
      auto popup = std::make_unique<CMenu>();
      // A menu that cannot be loaded is skipped; the unique_ptr destroys its wrapper.
      if (!popup->LoadMenu(description->nMenuID)) continue;
      for (DescribeMenuFn describe : describers) {
        if (describe != nullptr) describe(popup.get());
      }
      bool into[3] = {false, false, false};
      switch (description->nTarget) {
        case kAllMenusTarget: into[0] = into[1] = into[2] = true; break;
        case kImageMenuTarget: into[1] = true; break;
        case kVideoMenuTarget: into[2] = true; break;
        default: break;
      }
      Inserted entry{popup.get(), {}};
      for (int m = 0; m < 3; ++m) {
        if (!into[m] || targets[m] == nullptr) continue;
        // With two popups already in this menu, an nPosition of 3 becomes 5.
        const UINT position = static_cast<UINT>(description->nPosition + inserted[m]);
        if (::InsertMenuW(targets[m], position, MF_BYPOSITION | MF_POPUP,
                          reinterpret_cast<UINT_PTR>(popup->GetSafeHmenu()), description->strTitle)) {
          entry.menus.push_back(targets[m]);
          ++inserted[m];
        }
      }
      // Recorded even when no menu took it, so that Release still destroys it.
      popup.release();
      m_popups.push_back(std::move(entry));
    }
  }
}

void CLibraryMenus::Release() {
  for (Inserted& entry : m_popups) {
    const HMENU popup = entry.pPopup->GetSafeHmenu();
    for (HMENU menu : entry.menus) {
      // A menu its owner has already destroyed is passed over.
      if (!::IsMenu(menu)) continue;
      for (int position = ::GetMenuItemCount(menu) - 1; position >= 0; --position) {
        // RemoveMenu detaches the popup without destroying it, which DeleteMenu would do; going
        // backwards keeps the positions still to come valid.
        if (::GetSubMenu(menu, position) == popup) ::RemoveMenu(menu, position, MF_BYPOSITION);
      }
    }
    delete entry.pPopup;  // destroys the popup, now in no menu
  }
  m_popups.clear();
}
