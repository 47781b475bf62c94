/*
 * Writes the calls on the probes as text into one static log, and takes the probes' answers from
 * the same log. Lookups go by the type a probe was made for, not the one Init gives it.
 */
#include "ProbeTool.h"

#include <algorithm>

namespace managers_test {

ProbeLog& Log() {
  static ProbeLog log;
  return log;
}

std::vector<std::string> ProbeLog::Matching(const std::string& part) const {
  std::vector<std::string> out;
  for (const std::string& call : calls) {
    if (call.find(part) != std::string::npos) out.push_back(call);
  }
  return out;
}

// Unused arguments show as 0: a press at (30,40) on the probe made for type 14 becomes
// "14:Down(30,40,0)".
void ProbeTool::Note(const char* what, int a, int b, int c) {
  Log().calls.push_back(std::to_string(made_) + ":" + what + "(" + std::to_string(a) + "," +
                        std::to_string(b) + "," + std::to_string(c) + ")");
}

BOOL ProbeTool::Process() {
  Note("Process");
  const auto& yes = Log().processTrue;
  return std::find(yes.begin(), yes.end(), made_) != yes.end() ? TRUE : FALSE;
}

BOOL ProbeTool::IsNeedImage(int nEvent) {
  Note("NeedImage", nEvent);
  for (const auto& [type, answer] : Log().needImage) {
    if (type == made_) return answer;
  }
  return FALSE;
}

void ProbeTool::Init(CWnd* pWnd, int nPrepareDC, int nType, CResultList* pList,
                     int nVideoView) {
  CDrawTool::Init(pWnd, nPrepareDC, nType, pList, nVideoView);
  // Arguments: the type given, whether a list came, the view flag; prepare-DC in the text.
  Note(nPrepareDC != 0 ? "InitPrepared" : "Init", nType, pList != nullptr ? 1 : 0, nVideoView);
}

void ProbeTool::SetInfo(COLORREF crLine, COLORREF crMark, int nAppendValue, double dUnitX,
                        double dUnitY, CString strUnit) {
  CDrawTool::SetInfo(crLine, crMark, nAppendValue, dUnitX, dUnitY, strUnit);
  // The colour is noted as its number and the unit as its length: 7, RGB(9,0,0) and "mm" give
  // "SetInfo(7,9,2)".
  Note("SetInfo", nAppendValue, static_cast<int>(crLine), strUnit.GetLength());
}

}  // namespace managers_test
