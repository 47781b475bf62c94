#pragma once
// CCmdUI: asks a command's handlers whether the command is enabled, checked or renamed, and
// applies the answer to the user-interface item that issues the command: a menu item (the
// menu form: m_pMenu and m_nIndex) or a control (the control form: m_pOther). Frames send
// them at idle time and before a menu opens (UpdateMenu).

#include "framework/CmdTarget.h"

class CMenu;
class CWnd;

// Sent to frames and control bars at idle time to update their items.
#define WM_IDLEUPDATECMDUI 0x0363

class FRAMEWORK_API CCmdUI {
public:
  CCmdUI();
  virtual ~CCmdUI() = default;

  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);  // 0 unchecked, 1 checked, 2 indeterminate (controls)
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCWSTR lpszText);
  // Called by a handler to let the command go on to the next target in the route.
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  // Asks pTarget's handlers (CN_UPDATE_COMMAND_UI); with bDisableIfNoHndler the item is
  // disabled when nobody answers and no target has a command handler for it. TRUE when an
  // update handler answered.
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

  // Updates every item of pMenu (the class library's walk before a popup opens): commands
  // through pTarget, popup items by the first command of their popup (never auto-disabled).
  static void UpdateMenu(CMenu* pMenu, CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

  UINT m_nID;
  UINT m_nIndex;         // menu form: position of the item
  CMenu* m_pMenu;        // menu form: the menu that holds the item
  CMenu* m_pSubMenu;     // menu form: the popup when the item opens one
  CMenu* m_pParentMenu;  // menu form: the menu holding m_pMenu, when known
  CWnd* m_pOther;        // control form: the control
  BOOL m_bEnableChanged;
  BOOL m_bContinueRouting;
  UINT m_nIndexMax;
};
