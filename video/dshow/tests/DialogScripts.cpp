// What the dialog tests do with Graphlet's dialogs.
#include "video/dshow/tests/DialogScripts.h"

namespace graphlettest {

// Works drop-down lists through window messages, reading their entries in list order or picking
// one by its zero-based index.
std::vector<CString> ComboTexts(HWND hCombo) {
  std::vector<CString> texts;
  const int count = static_cast<int>(::SendMessageW(hCombo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    wchar_t text[256] = {};
    ::SendMessageW(hCombo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    texts.emplace_back(text);
  }
  return texts;
}

// Setting the selection by message does not raise CBN_SELCHANGE, so the notification is sent by
// hand; without it the dialog would not learn of the pick.
void PickComboEntry(testsupport::DialogHands& hands, int nID, int index) {
  const HWND hCombo = hands.Item(nID);
  ::SendMessageW(hCombo, CB_SETCURSEL, index, 0);
  ::SendMessageW(hands.Hwnd(), WM_COMMAND, MAKEWPARAM(nID, CBN_SELCHANGE), reinterpret_cast<LPARAM>(hCombo));
}

}  // namespace graphlettest
