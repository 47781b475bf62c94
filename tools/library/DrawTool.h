#pragma once
// The base class of every interactive tool. It fixes the virtual interface through which the
// managers and the draw-tool exports drive a tool, holds the state every tool shares, and
// converts between view coordinates (mouse, drawing) and picture coordinates (records).
#include <framework/framework.h>

#include "library/ToolDescribe.h"
#include "record/ObjectResult.h"
#include "record/ResultList.h"

class CDrawTool {
 public:
  CDrawTool();
  CDrawTool(const CDrawTool&) = delete;
  CDrawTool& operator=(const CDrawTool&) = delete;
  virtual ~CDrawTool();

  // Operations every tool implements.
  virtual void OnLButtonDown(CPoint pt) = 0;
  virtual void OnLButtonUp(CPoint pt) = 0;
  virtual void OnMouseMove(CDC* pDC, int x, int y, int nFlag) = 0;
  virtual void MouseMoveRefresh(CDC* pDC, int nFlag) = 0;
  virtual void OnDraw(CDC* pDC) = 0;
  virtual BOOL Process() = 0;
  virtual void UnDo() = 0;
  virtual void Reset() = 0;
  virtual void DrawObjectResult(CDC* pDC, CObjectResult* pResult) = 0;
  virtual CObjectResult* GetObjectResult() = 0;
  virtual void DescribeResult(CObjectResult* pResult) = 0;
  virtual BOOL IsNeedProcess() = 0;
  virtual BOOL IsNeedImage(int nEvent) = 0;

  // Operations shared by the tools.
  virtual void Init(CWnd* pWnd, int nPrepareDC, int nType, CResultList* pList, int nVideoView);
  virtual void SetTypeFlag(int nActiveType);
  virtual int GetType();
  virtual void SetInfo(COLORREF crLine, COLORREF crMark, int nAppendValue, double dUnitX,
                       double dUnitY, CString strUnit);
  virtual void SetTimes(double dTimes);
  virtual double SrcToDestDis(double d);
  virtual CPoint SrcToDestPo(CPoint pt);
  virtual double DestToSrcDis(double d);
  // Point conversions round half away from zero (geometry::RoundHalfAway).
  virtual CPoint DestToSrcPo(CPoint pt);
  virtual void ChangeResultList(CResultList* pList);
  virtual void OnCommand(UINT nID);
  virtual void OnCommandUpdate(CCmdUI* pCmdUI);
  virtual int GetAppendValue();
  virtual void AttachImage(S_ImageData image);
  virtual void DetachImage();

  // True while this tool is the active one of its manager.
  bool IsActive() const { return m_nType == m_nActiveType; }

 protected:
  // The tool's name for its result rows: its string up to the first newline, loaded from the
  // library's own resources; `fallback` when the tool has no table row.
  CString ToolName(LPCWSTR fallback) const;
  // Empties the record's rows and adds the first: {"mode", tool name}.
  void AddModeRow(CObjectResult* pResult, LPCWSTR fallbackName) const;
  // Adds {"unit", the tool's current unit text}.
  void AddUnitRow(CObjectResult* pResult) const;
  // Adds {"unit", text}, for a tool whose unit row shows a fixed text.
  static void AddUnitRow(CObjectResult* pResult, const CString& text);
  // Appends {name, value formatted with three decimals}.
  static void AddValueRow(CObjectResult* pResult, const CString& name, double value);

  BOOL m_bVideoView;
  int m_nType;
  int m_nActiveType;
  double m_dTimes;
  CResultList* m_pResultList;
  CWnd* m_pWnd;
  BOOL m_bPrepareDC;
  COLORREF m_crLine;
  COLORREF m_crMark;
  double m_dUnitX;
  double m_dUnitY;
  CString m_strUnit;
  int m_nAppendValue;
  CString m_strError;
  CObjectResult m_result;
  S_ToolDescribe* m_pDescribe;
  S_ImageData m_imageData;
};
