/*
 * Computes command id ranges and cuts a prompt at its line break, keeping no state.
 */
#include "app/mainframe/LibraryCommands.h"

#include <algorithm>

CommandRange MeasurixTooltipRange(UINT nImageBegin, UINT nImageEnd, UINT nVideoBegin, UINT nVideoEnd) {
  return {std::min(nImageBegin, nVideoBegin), std::max(nImageEnd, nVideoEnd)};
}

CommandRange AnalysisCommandRange(UINT nBegin, UINT nEnd) {
  // A bound of 0x18001 counts as 0x8001.
  return {nBegin & 0xFFFFu, nEnd & 0xFFFFu};
}

CString PromptAfterLineBreak(const CString& strPrompt) {
  const int lineBreak = strPrompt.Find(L'\n');
  return lineBreak < 0 ? CString() : strPrompt.Mid(lineBreak + 1);
}
