#pragma once
// What the dialog tests do with Graphlet's dialogs as a person would: pick a drop-down entry,
// read a drop-down list, answer a Save-As file dialog.

#include <testsupport/DialogDriver.h>

#include <vector>

namespace graphlettest {

// The texts of the drop-down list, in list order.
std::vector<CString> ComboTexts(HWND hCombo);
// Entry `index` of drop-down list nID selected, with the selection-change notice a person's
// pick sends.
void PickComboEntry(testsupport::DialogHands& hands, int nID, int index);
// The next Save-As dialog with this caption answered with `path` (empty: cancelled).
void AnswerSaveAs(testsupport::DialogDriver& driver, const wchar_t* caption, const wchar_t* path);

}  // namespace graphlettest
