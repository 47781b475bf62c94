#pragma once
// The command ranges of the two libraries whose menus and toolbars the frame carries, and the
// status text of a library command's prompt.
#include <framework/framework.h>

struct CommandRange {
  UINT nFirst;
  UINT nLast;  // inclusive
  bool Contains(UINT nID) const { return nID >= nFirst && nID <= nLast; }
};

// Measurix's combined range: from the smaller of its picture and video begin ids to the larger
// of the two end ids.
CommandRange MeasurixTooltipRange(UINT nImageBegin, UINT nImageEnd, UINT nVideoBegin, UINT nVideoEnd);

// Grainlyze's range as the frame routes it: only the low 16 bits of each bound count.
CommandRange AnalysisCommandRange(UINT nBegin, UINT nEnd);

// A command prompt is "status text\ntooltip": the frame shows the text after the first line
// break in status pane 0 (empty when there is none).
CString PromptAfterLineBreak(const CString& strPrompt);
