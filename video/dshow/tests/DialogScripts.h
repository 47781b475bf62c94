#pragma once
// What the dialog tests do with Graphlet's dialogs as a person would: the drop-down lists are
// read and picked through the dialog driver's hands; the Save-As answer is the shared one of the
// test support.

#include <testsupport/DialogDriver.h>

namespace graphlettest {

using testsupport::AnswerSaveAs;

}  // namespace graphlettest
