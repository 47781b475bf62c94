#pragma once
// A tool that notes every call the manager makes, into one log shared by all probes, so
// that the order across tools (the dispatch order) can be checked. Each probe is made for
// one tool type and writes "<type>:<operation>(<arguments>)".
#include <string>
#include <vector>

#include "library/DrawTool.h"

namespace managers_test {

struct ProbeLog {
  std::vector<std::string> calls;
  std::vector<int> destroyed;
  // Answers the probes give, by type (absent: FALSE / 0).
  std::vector<int> processTrue;
  std::vector<std::pair<int, BOOL>> needImage;
  void Clear() { calls.clear(); }
  // The calls whose text contains `part`, in order.
  std::vector<std::string> Matching(const std::string& part) const;
};

ProbeLog& Log();

class ProbeTool : public CDrawTool {
 public:
  explicit ProbeTool(int made) : made_(made) {}
  ~ProbeTool() override { Log().destroyed.push_back(made_); }

  void OnLButtonDown(CPoint pt) override { Note("Down", pt.x, pt.y); }
  void OnLButtonUp(CPoint pt) override { Note("Up", pt.x, pt.y); }
  void OnMouseMove(CDC* pDC, int x, int y, int nFlag) override {
    Note(pDC != nullptr ? "Move" : "MoveWithoutDC", x, y, nFlag);
  }
  void MouseMoveRefresh(CDC*, int nFlag) override { Note("Refresh", nFlag); }
  void OnDraw(CDC*) override { Note("Draw"); }
  BOOL Process() override;
  void UnDo() override { Note("UnDo"); }
  // Notes whether the tool still counted as active when it was reset.
  void Reset() override { Note(IsActive() ? "ResetWhileActive" : "Reset"); }
  void DrawObjectResult(CDC*, CObjectResult* pResult) override {
    Note("DrawResult", pResult->m_nToolType);
  }
  CObjectResult* GetObjectResult() override { return &m_result; }
  void DescribeResult(CObjectResult*) override {}
  BOOL IsNeedProcess() override { return FALSE; }
  BOOL IsNeedImage(int nEvent) override;

  void Init(CWnd* pWnd, int nPrepareDC, int nType, CResultList* pList, int nVideoView) override;
  void SetTypeFlag(int nActiveType) override {
    CDrawTool::SetTypeFlag(nActiveType);
    Note("SetTypeFlag", nActiveType);
  }
  void SetInfo(COLORREF crLine, COLORREF crMark, int nAppendValue, double dUnitX, double dUnitY,
               CString strUnit) override;
  void SetTimes(double dTimes) override { Note("SetTimes", static_cast<int>(dTimes * 10)); }
  void OnCommand(UINT nID) override { Note("Command", static_cast<int>(nID)); }
  void OnCommandUpdate(CCmdUI* pCmdUI) override {
    Note("CommandUpdate", static_cast<int>(pCmdUI->m_nID));
  }
  // Tells which tool answered: its type times 1000 plus the value it was given.
  int GetAppendValue() override { return m_nType * 1000 + m_nAppendValue; }

  CResultList* List() const { return m_pResultList; }
  CWnd* Window() const { return m_pWnd; }

 private:
  void Note(const char* what, int a = 0, int b = 0, int c = 0);
  const int made_;
};

template <int Type>
CDrawTool* MakeProbe() {
  return new ProbeTool(Type);
}

}  // namespace managers_test
