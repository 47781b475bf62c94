#pragma once
// The calibration tool: the user measures known distances between parallel lines on the
// picture of a stage micrometer; each measurement, with the real distance typed for it,
// becomes a row of micrometres per pixel in the calibration window. An embedded parallel
// tool does all the mouse work, in pixels, into a private result list.

#include <memory>
#include <vector>

#include "api/CalibToolApi.h"
#include "calibtool/PixelSize.h"
#include "library/DrawTool.h"
#include "widthtools/ToolParallel.h"

class CDlgCalib;

class CToolCalib : public CDrawTool {
 public:
  CToolCalib();
  ~CToolCalib() override;

  void OnLButtonDown(CPoint pt) override;
  void OnLButtonUp(CPoint pt) override;
  void OnMouseMove(CDC* pDC, int x, int y, int nFlag) override;
  void MouseMoveRefresh(CDC* pDC, int nFlag) override;
  void OnDraw(CDC* pDC) override;
  BOOL Process() override;
  void UnDo() override;
  void Reset() override;
  void DrawObjectResult(CDC* pDC, CObjectResult* pResult) override;
  CObjectResult* GetObjectResult() override;
  void DescribeResult(CObjectResult* pResult) override;
  BOOL IsNeedProcess() override;
  BOOL IsNeedImage(int nEvent) override;
  void SetTypeFlag(int nActiveType) override;
  void SetInfo(COLORREF crLine, COLORREF crMark, int nAppendValue, double dUnitX, double dUnitY,
               CString strUnit) override;
  void SetTimes(double dTimes) override;

  // The calibration window's side: a new mode drops the round and the drawn record, and the
  // host window is repainted.
  void SetCalibMode(int nMode);
  int GetCalibMode() const { return m_nCalibMode; }

  // The calibration exports.
  void CreateCalibDlg(CWnd* pParent, const CString& strLabel);
  BOOL IsCalibDlgExist() const;
  BOOL IsCalibOK() const;
  S_CalibData GetCalibData() const;

 private:
  static void OnPrivateListEvent(int nEvent, int nResultID, void* pUser, CResultList* pList);
  // Measurements a round of the current mode takes.
  int RoundSize() const { return m_nCalibMode == 1 ? 2 : 1; }
  // The measurements are dropped and a new round begins.
  void DropRound();
  // Asks for the real distances of the processed record, whose measurements had the
  // perpendiculars given, and adds their row to the window.
  void AskDistances(const std::vector<calibtool::Perpendicular>& perpendiculars);
  // The window is still open and the round the distances were asked for is the current one.
  bool IsRoundWaiting(unsigned nRound, int nMode) const;
  void AddRowIfUsable(double dX, double dY);
  void InvalidateHost();

  CToolParallel m_toolParallel;
  CResultList m_listPrivate;
  // The unrounded perpendicular of each measurement in m_listPrivate, in its order.
  std::vector<calibtool::Perpendicular> m_perpendiculars;
  BOOL m_bButtonDown;
  BOOL m_bReady;
  BOOL m_bProcessed;
  CDlgCalib* m_pDlgCalib;
  CString m_strLabel;
  int m_nCalibMode;
  // Changes with every dropped round, so that a distance typed for an older round is not used.
  unsigned m_nRound;
  // False once the tool is gone: a distance dialog's loop may outlive the tool that opened it.
  std::shared_ptr<bool> m_pAlive;
};
