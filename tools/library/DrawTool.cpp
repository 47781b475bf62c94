/*
 * Implements the state and helpers that concrete tools inherit. Init binds a tool to its window,
 * result list and type, and looks up the table row that later supplies its name. SetInfo and
 * SetTimes then supply colours, units and zoom, which the coordinate conversions and row builders
 * read. A record's description rows start with AddModeRow, because it empties the list the other
 * row helpers append to.
 */
#include "library/DrawTool.h"

#include <cmath>

#include "geometry/PlaneGeometry.h"
#include "library/LibraryModule.h"
#include "resources/resource.h"

CDrawTool::CDrawTool()
    : m_bVideoView(FALSE),
      m_nType(-1),
      m_nActiveType(-2),
      m_dTimes(1.0),
      m_pResultList(nullptr),
      m_pWnd(nullptr),
      m_bPrepareDC(FALSE),
      m_crLine(RGB(255, 0, 0)),
      m_crMark(RGB(0, 255, 0)),
      m_dUnitX(1.0),
      m_dUnitY(1.0),
      m_nAppendValue(10),
      m_pDescribe(nullptr),
      m_imageData{0, nullptr, 0, 0} {}

CDrawTool::~CDrawTool() = default;

void CDrawTool::Init(CWnd* pWnd, int nPrepareDC, int nType, CResultList* pList,
                     int nVideoView) {
  // Init puts the zoom back to 1.0, so a zoom set earlier has to be set again afterwards.
  m_dTimes = 1.0;
  m_pWnd = pWnd;
  m_bPrepareDC = nPrepareDC;
  m_pResultList = pList;
  m_bVideoView = nVideoView;
  m_nType = nType;
  // A value that differs from nType leaves the tool inactive: type 15 stores 14, and IsActive()
  // stays false until SetTypeFlag(15).
  m_nActiveType = nType - 1;
  // Null for a type without a table row; ToolName then uses its fallback.
  m_pDescribe = measurix::FindToolDescribe(nType);
}

void CDrawTool::SetTypeFlag(int nActiveType) { m_nActiveType = nActiveType; }

int CDrawTool::GetType() { return m_nType; }

void CDrawTool::SetInfo(COLORREF crLine, COLORREF crMark, int nAppendValue, double dUnitX,
                        double dUnitY, CString strUnit) {
  m_crLine = crLine;
  m_crMark = crMark;
  m_nAppendValue = nAppendValue;
  m_dUnitX = dUnitX;
  m_dUnitY = dUnitY;
  m_strUnit = strUnit;
}

void CDrawTool::SetTimes(double dTimes) {
  // A zoom of zero, below zero or not finite would turn every conversion into a division by
  // zero or a sign flip; such a value keeps the previous zoom.
  if (!(dTimes > 0.0) || !std::isfinite(dTimes)) return;
  m_dTimes = dTimes;
}

double CDrawTool::SrcToDestDis(double d) { return d * m_dTimes; }

double CDrawTool::DestToSrcDis(double d) { return d / m_dTimes; }

CPoint CDrawTool::SrcToDestPo(CPoint pt) {
  return CPoint(geometry::RoundHalfAway(SrcToDestDis(pt.x)),
                geometry::RoundHalfAway(SrcToDestDis(pt.y)));
}

CPoint CDrawTool::DestToSrcPo(CPoint pt) {
  // Rounding makes the round trip inexact: at zoom 2, view x 101 becomes 50.5, is stored as 51 and
  // maps back to 102.
  return CPoint(geometry::RoundHalfAway(DestToSrcDis(pt.x)),
                geometry::RoundHalfAway(DestToSrcDis(pt.y)));
}

void CDrawTool::ChangeResultList(CResultList* pList) { m_pResultList = pList; }

void CDrawTool::OnCommand(UINT) {}

void CDrawTool::OnCommandUpdate(CCmdUI*) {}

int CDrawTool::GetAppendValue() { return m_nAppendValue; }

void CDrawTool::AttachImage(S_ImageData image) { m_imageData = image; }

void CDrawTool::DetachImage() {
  // Only the reference and the size are dropped; the pixel buffer is not freed here.
  m_imageData.pData = nullptr;
  m_imageData.nWidth = 0;
  m_imageData.nHeight = 0;
}

CString CDrawTool::ToolName(LPCWSTR fallback) const {
  if (m_pDescribe == nullptr) return CString(fallback);
  CString text = measurix::LoadLibraryString(m_pDescribe->nNameStrID);
  const int newline = text.Find(L'\n');
  return newline >= 0 ? text.Left(newline) : text;
}

void CDrawTool::AddModeRow(CObjectResult* pResult, LPCWSTR fallbackName) const {
  // Emptying first lets a record be described again without duplicate rows.
  pResult->m_arrDescribe.RemoveAll();
  S_ResultDescribe mode;
  mode.strName = measurix::LoadLibraryString(IDS_ROW_MODE);
  mode.strValue = ToolName(fallbackName);
  pResult->m_arrDescribe.Add(mode);
}

void CDrawTool::AddUnitRow(CObjectResult* pResult) const { AddUnitRow(pResult, m_strUnit); }

void CDrawTool::AddUnitRow(CObjectResult* pResult, const CString& text) {
  S_ResultDescribe unit;
  unit.strName = measurix::LoadLibraryString(IDS_ROW_UNIT);
  unit.strValue = text;
  pResult->m_arrDescribe.Add(unit);
}

void CDrawTool::AddValueRow(CObjectResult* pResult, const CString& name, double value) {
  S_ResultDescribe row;
  row.strName = name;
  row.strValue.Format(L"%.3f", value);
  pResult->m_arrDescribe.Add(row);
}
