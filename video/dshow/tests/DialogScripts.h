#pragma once
// What the dialog tests do with Graphlet's dialogs as a person would: pick a drop-down entry,
// read a drop-down list; the Save-As answer is the shared one of the test support.

#include <testsupport/DialogDriver.h>

#include <vector>

namespace graphlettest {

// The texts of the drop-down list, in list order.
std::vector<CString> ComboTexts(HWND hCombo);
// Entry `index` of drop-down list nID selected, with the selection-change notice a person's
// pick sends.
void PickComboEntry(testsupport::DialogHands& hands, int nID, int index);
using testsupport::AnswerSaveAs;

}  // namespace graphlettest
