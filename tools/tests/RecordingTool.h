/*
 * Each overridden operation adds one line of text to a public list, which tests compare after
 * calling the tool directly or through an export. Overrides that return something give TRUE or a
 * real object, so a forwarded result can be told from the zero or null of a rejected call. Short
 * accessors open inherited state to the tests.
 */
#pragma once
// A tool that only notes which of its operations were called, for checks of the base class
// and of the exports that forward to a tool.
#include <string>
#include <vector>

#include "library/DrawTool.h"

namespace measurix_test {

class RecordingTool : public CDrawTool {
 public:
  void OnLButtonDown(CPoint pt) override { Note("OnLButtonDown", pt.x, pt.y); }
  void OnLButtonUp(CPoint pt) override { Note("OnLButtonUp", pt.x, pt.y); }
  // The device context is not noted or used, so a test may pass a made-up pointer.
  void OnMouseMove(CDC*, int x, int y, int nFlag) override { Note("OnMouseMove", x, y, nFlag); }
  void MouseMoveRefresh(CDC*, int nFlag) override { Note("MouseMoveRefresh", nFlag); }
  void OnDraw(CDC*) override { Note("OnDraw"); }
  BOOL Process() override {
    Note("Process");
    return TRUE;
  }
  void UnDo() override { Note("UnDo"); }
  void Reset() override { Note("Reset"); }
  void DrawObjectResult(CDC*, CObjectResult*) override { Note("DrawObjectResult"); }
  CObjectResult* GetObjectResult() override {
    Note("GetObjectResult");
    return &m_result;
  }
  // The text given to AddModeRow shows up as the mode when the tool's type has no row in the
  // description table.
  void DescribeResult(CObjectResult* pResult) override {
    Note("DescribeResult");
    AddModeRow(pResult, L"fallback");
    AddUnitRow(pResult);
  }
  BOOL IsNeedProcess() override {
    Note("IsNeedProcess");
    return TRUE;
  }
  BOOL IsNeedImage(int nEvent) override {
    Note("IsNeedImage", nEvent);
    return TRUE;
  }

  // What the base class keeps, for the checks.
  int ActiveType() const { return m_nActiveType; }
  double Times() const { return m_dTimes; }
  CResultList* ResultList() const { return m_pResultList; }
  CWnd* Window() const { return m_pWnd; }
  BOOL PrepareDC() const { return m_bPrepareDC; }
  BOOL VideoView() const { return m_bVideoView; }
  const S_ToolDescribe* Describe() const { return m_pDescribe; }
  const S_ImageData& Image() const { return m_imageData; }
  COLORREF LineColour() const { return m_crLine; }
  COLORREF MarkColour() const { return m_crMark; }
  double UnitX() const { return m_dUnitX; }
  double UnitY() const { return m_dUnitY; }
  const CString& Unit() const { return m_strUnit; }

  std::vector<std::string> calls;

 private:
  // Arguments left out are noted as 0, so each entry has three numbers: IsNeedImage with event 2
  // becomes "IsNeedImage(2,0,0)".
  void Note(const char* name, int a = 0, int b = 0, int c = 0) {
    calls.push_back(std::string(name) + "(" + std::to_string(a) + "," + std::to_string(b) + "," +
                    std::to_string(c) + ")");
  }
};

}  // namespace measurix_test
