/*
 * Collects one or two pixel measurements with an embedded parallel tool and turns them, with the
 * distances the user types, into rows of the calibration window. Mouse events go to the embedded
 * tool, whose finished figures land in the private list; the list's event handler records the
 * perpendicular and marks a full round ready. Process copies the round into m_result, gives that
 * to the host's list and asks for the distances. The distance dialog runs its own message loop, so
 * the round, the mode and the alive flag are captured before it and checked after it.
 */
#include "calibtool/ToolCalib.h"

#include <cmath>
#include <string_view>

#include "calibtool/CalibToolStrings.h"
#include "calibtool/DlgCalib.h"
#include "calibtool/DlgEnterDis.h"
#include "calibtool/DlgEnterDisOne.h"
#include "drawing/DrawingPrimitives.h"
#include "library/LibraryModule.h"
#include "library/ObjectFactories.h"
#include "resources/resource.h"

namespace {

// What Process leaves for a round that is not complete (the same text in both builds).
constexpr wchar_t kIncompleteDraw[] = L"Incomplete draw!";

void DrawLabelledLine(CDC* pDC, CPoint from, CPoint to, COLORREF cr, const CString& label) {
  drawing::AHLine(pDC->GetSafeHdc(), from, to, cr, cr, cr,
                  std::wstring_view(label.GetString(), static_cast<size_t>(label.GetLength())), 0);
}

}  // namespace

CToolCalib::CToolCalib()
    : m_bButtonDown(FALSE),
      m_bReady(FALSE),
      m_bProcessed(FALSE),
      m_pDlgCalib(nullptr),
      m_nCalibMode(0),
      m_nRound(0),
      m_pAlive(std::make_shared<bool>(true)) {
  m_strUnit = L"Pix";
  m_strError.Empty();
  // The embedded tool writes to the private list, so the host's list receives nothing until
  // Process adds the combined record.
  m_toolParallel.Init(nullptr, 0, 1, &m_listPrivate, 0);
  m_toolParallel.SetTypeFlag(1);
  m_toolParallel.SetInfo(m_crLine, m_crMark, 10, 1.0, 1.0, CString(L"Pix"));
  m_listPrivate.AddEventHandleFun(&CToolCalib::OnPrivateListEvent, this);
}

// The shared flag is cleared first, because an AskDistances still waiting in its dialog reads its
// own copy before touching a member. The calibration window may already be closed while its object
// lives on, hence the separate window test before the delete.
CToolCalib::~CToolCalib() {
  *m_pAlive = false;
  if (m_pDlgCalib != nullptr) {
    if (::IsWindow(m_pDlgCalib->GetSafeHwnd())) m_pDlgCalib->DestroyWindow();
    delete m_pDlgCalib;
  }
}

// Keeps m_perpendiculars in step with the list, one entry per added measurement. The round becomes
// ready at exactly RoundSize entries: one in mode 0, two in mode 1.
void CToolCalib::OnPrivateListEvent(int nEvent, int, void* pUser, CResultList* pList) {
  auto* self = static_cast<CToolCalib*>(pUser);
  if (nEvent != 0) return;
  // Only the embedded tool adds to the list, as it completes a figure: its points are still
  // those of the measurement just added.
  calibtool::Perpendicular perpendicular{0.0, 0.0};
  self->m_toolParallel.GetPerpendicular(&perpendicular.x, &perpendicular.y);
  self->m_perpendiculars.push_back(perpendicular);
  if (pList->GetSize() == self->RoundSize()) self->m_bReady = TRUE;
}

// The list and the perpendiculars are emptied together so that their indexes keep matching. Unlike
// Reset, this leaves m_result and the embedded tool as they are.
void CToolCalib::DropRound() {
  m_listPrivate.RemoveAll();
  m_perpendiculars.clear();
  m_bReady = FALSE;
  m_bProcessed = FALSE;
  ++m_nRound;
}

void CToolCalib::OnLButtonDown(CPoint pt) {
  if (!IsActive()) return;
  // Runs before the press reaches the embedded tool, so the press already belongs to the new
  // round. In two-axis mode a third measurement therefore drops the two finished ones.
  if (m_bProcessed || m_listPrivate.GetSize() >= RoundSize()) DropRound();
  m_bButtonDown = TRUE;
  m_toolParallel.OnLButtonDown(pt);
}

void CToolCalib::OnLButtonUp(CPoint pt) {
  // A release counts only after a press this tool has passed on, so one whose press came while the
  // tool was inactive is ignored.
  if (!IsActive() || !m_bButtonDown) return;
  m_toolParallel.OnLButtonUp(pt);
  m_bButtonDown = FALSE;
}

void CToolCalib::OnMouseMove(CDC* pDC, int x, int y, int nFlag) {
  if (IsActive()) m_toolParallel.OnMouseMove(pDC, x, y, nFlag);
}

void CToolCalib::MouseMoveRefresh(CDC* pDC, int nFlag) {
  if (IsActive()) m_toolParallel.MouseMoveRefresh(pDC, nFlag);
}

void CToolCalib::OnDraw(CDC* pDC) {
  if (!IsActive() || pDC == nullptr) return;
  // After Process the private list is empty, so the picture comes from m_result; before it, the
  // finished measurements are drawn together with the figure in progress.
  if (m_bProcessed) {
    DrawObjectResult(pDC, &m_result);
    return;
  }
  for (int i = 0; i < m_listPrivate.GetSize(); ++i) m_toolParallel.DrawObjectResult(pDC, m_listPrivate.GetAt(i));
  m_toolParallel.OnDraw(pDC);
}

BOOL CToolCalib::Process() {
  if (!IsActive()) return FALSE;
  if (!m_bReady) {
    m_strError = kIncompleteDraw;
    return FALSE;
  }
  if (m_listPrivate.GetSize() != RoundSize()) {
    m_strError = kIncompleteDraw;
    m_bReady = FALSE;
    return FALSE;
  }
  m_result.Clear();
  for (int i = 0; i < m_listPrivate.GetSize(); ++i) {
    const CObjectResult* pMeasure = m_listPrivate.GetAt(i);
    if (pMeasure->m_arrLines.GetSize() < 1 || pMeasure->m_arrValues.GetSize() < 1) continue;
    const S_ObjectLine line = pMeasure->m_arrLines[0];
    m_result.m_arrLines.Add(line);
    if (m_nCalibMode == 0) {
      m_result.m_arrValues.Add(pMeasure->m_arrValues[0]);
    } else {
      // Two-axis mode stores two extents per line, so a full record holds four values: lines (150,
      // 90)-(50, 90) and (200, 150)-(100, 100) give 100, 0, 100, 50.
      m_result.m_arrValues.Add(std::fabs(static_cast<double>(line.ptStart.x) - line.ptEnd.x));
      m_result.m_arrValues.Add(std::fabs(static_cast<double>(line.ptStart.y) - line.ptEnd.y));
    }
  }
  m_result.m_arrColors.Add(m_crLine);
  m_result.m_arrColors.Add(m_crMark);
  // Must be set before DescribeResult, which ignores a record of another tool type.
  m_result.m_nToolType = m_nType;
  DescribeResult(&m_result);

  std::vector<calibtool::Perpendicular> perpendiculars;
  // The perpendiculars are taken out and the flags settled before the dialog opens, since a press
  // or reset during its loop changes the members. IsRoundWaiting also needs m_bProcessed to be set
  // by then.
  perpendiculars.swap(m_perpendiculars);
  m_listPrivate.RemoveAll();
  m_bProcessed = TRUE;
  m_bReady = FALSE;
  if (m_pResultList != nullptr) m_pResultList->Add(&m_result);
  InvalidateHost();
  // Has to stay the last step that involves the tool: it may be deleted during this call, so no
  // member may be used afterwards.
  AskDistances(perpendiculars);
  return TRUE;
}

// An open window alone is not enough: Reset and DropRound raise m_nRound and clear m_bProcessed,
// so an answer typed for an earlier round is refused even if the window is open again.
bool CToolCalib::IsRoundWaiting(unsigned nRound, int nMode) const {
  return IsCalibDlgExist() && m_nRound == nRound && m_nCalibMode == nMode && m_bProcessed;
}

// Uses m_pDlgCalib unchecked, so callers must have just passed IsRoundWaiting. The zeros that the
// two-distance dialog returns for an unsolvable system fail the range test and lead to the
// message.
void CToolCalib::AddRowIfUsable(double dX, double dY) {
  if (calibtool::IsPlausiblePixelSize(dX) && calibtool::IsPlausiblePixelSize(dY)) {
    m_pDlgCalib->AddCalibRow(dX, dY);
    return;
  }
  AfxMessageBox(measurix::LoadLibraryString(IDS_CALIB_NO_SOLUTION), MB_ICONEXCLAMATION);
}

void CToolCalib::AskDistances(const std::vector<calibtool::Perpendicular>& perpendiculars) {
  if (!IsCalibDlgExist()) return;
  // What the row is made of is taken now: while the dialog waits, the calibration window stays
  // usable and may drop or reset this round, or close.
  const unsigned nRound = m_nRound;
  const int nMode = m_nCalibMode;
  // A local copy keeps the flag readable after the tool is gone; reading m_pAlive itself would
  // touch the deleted object.
  const std::shared_ptr<bool> alive = m_pAlive;
  const CArray<double, double>& values = m_result.m_arrValues;
  CResourceHandleScope libraryResources(measurix::LibraryInstance());
  if (nMode == 0) {
    if (values.GetSize() != 1) return;
    // Copied because values refers to m_result, which a reset during the dialog empties.
    const double d = values[0];
    CDlgEnterDisOne dlg;
    dlg.m_dDis = 0.0;
    dlg.m_dPixels = d;
    // The order of the tests matters: IsRoundWaiting reads members, so it may run only once the
    // alive flag has been found true.
    if (dlg.DoModal() != IDOK || !*alive || !IsRoundWaiting(nRound, nMode)) return;
    const double s = dlg.m_dDis / d;
    AddRowIfUsable(s, s);
    return;
  }
  if (perpendiculars.size() != 2) return;
  CDlgEnterDis dlg;
  dlg.m_dDis1 = 0.0;
  dlg.m_dDis2 = 0.0;
  dlg.m_perpendicular1 = perpendiculars[0];
  dlg.m_perpendicular2 = perpendiculars[1];
  if (dlg.DoModal() != IDOK || !*alive || !IsRoundWaiting(nRound, nMode)) return;
  // Solved on the object, from the unrounded perpendiculars: the pixel-space perpendicular of
  // a tilted micrometer is not the object's once the pixels are not square.
  AddRowIfUsable(dlg.m_dSizeX, dlg.m_dSizeY);
}

// Undo discards the whole round with its processed record, not just the last click.
void CToolCalib::UnDo() {
  if (!IsActive()) return;
  Reset();
  m_toolParallel.UnDo();
}

void CToolCalib::Reset() {
  m_bReady = FALSE;
  m_bProcessed = FALSE;
  m_result.Clear();
  m_toolParallel.Reset();
  m_listPrivate.RemoveAll();
  m_perpendiculars.clear();
  ++m_nRound;
}

// The counts of lines, values and colours must fit the current mode before anything is indexed, so
// a record made in the other mode is not drawn.
void CToolCalib::DrawObjectResult(CDC* pDC, CObjectResult* pResult) {
  if (pDC == nullptr || pResult == nullptr || pResult->m_nToolType != m_nType) return;
  const CObjectResult& r = *pResult;
  if (m_nCalibMode == 0 && r.m_arrLines.GetSize() == 1 && r.m_arrValues.GetSize() == 1 &&
      r.m_arrColors.GetSize() >= 1) {
    CString label;
    label.Format(L"1. Dis = %.3f pix", r.m_arrValues[0]);
    DrawLabelledLine(pDC, SrcToDestPo(r.m_arrLines[0].ptStart), SrcToDestPo(r.m_arrLines[0].ptEnd),
                     r.m_arrColors[0], label);
  } else if (m_nCalibMode == 1 && r.m_arrLines.GetSize() == 2 && r.m_arrValues.GetSize() == 4 &&
             r.m_arrColors.GetSize() >= 2) {
    for (int i = 0; i < 2; ++i) {
      CString label;
      label.Format(L"%d. X=%.0f pix, Y=%.0f pix", i + 1, r.m_arrValues[2 * i], r.m_arrValues[2 * i + 1]);
      DrawLabelledLine(pDC, SrcToDestPo(r.m_arrLines[i].ptStart), SrcToDestPo(r.m_arrLines[i].ptEnd),
                       r.m_arrColors[i], label);
    }
  }
}

CObjectResult* CToolCalib::GetObjectResult() { return &m_result; }

void CToolCalib::DescribeResult(CObjectResult* pResult) {
  if (pResult == nullptr || pResult->m_nToolType != m_nType) return;
  AddModeRow(pResult, measurix::LoadLibraryString(IDS_CALIB_TOOL_NAME));
  AddUnitRow(pResult, measurix::LoadLibraryString(IDS_CALIB_UNIT_PIXEL));
  if (m_nCalibMode == 0 && pResult->m_arrValues.GetSize() >= 1) {
    AddValueRow(pResult, CString(L"Dis"), pResult->m_arrValues[0]);
  }
}

BOOL CToolCalib::IsNeedProcess() { return TRUE; }

BOOL CToolCalib::IsNeedImage(int) { return FALSE; }

void CToolCalib::SetTypeFlag(int nActiveType) {
  Reset();
  CDrawTool::SetTypeFlag(nActiveType);
}

void CToolCalib::SetInfo(COLORREF crLine, COLORREF crMark, int nAppendValue, double, double, CString) {
  // Every calibration measurement is in pixels, whatever unit the host shows.
  m_crLine = crLine;
  m_crMark = crMark;
  m_nAppendValue = nAppendValue;
  m_toolParallel.SetInfo(crLine, crMark, nAppendValue, m_dUnitX, m_dUnitY, m_strUnit);
}

// The embedded tool needs the zoom too, since it turns clicks into picture pixels: at zoom 2,
// clicks 400 apart measure 200.
void CToolCalib::SetTimes(double dTimes) {
  CDrawTool::SetTimes(dTimes);
  m_toolParallel.SetTimes(dTimes);
}

void CToolCalib::InvalidateHost() {
  if (m_pWnd != nullptr && ::IsWindow(m_pWnd->GetSafeHwnd())) m_pWnd->Invalidate(TRUE);
}

void CToolCalib::SetCalibMode(int nMode) {
  Reset();
  // Any value but 1 becomes mode 0, so RoundSize and the shape tests meet only these two modes.
  m_nCalibMode = nMode == 1 ? 1 : 0;
  InvalidateHost();
}

void CToolCalib::CreateCalibDlg(CWnd* pParent, const CString& strLabel) {
  CResourceHandleScope libraryResources(measurix::LibraryInstance());
  // While the window is open, a second call changes nothing, not even the label. After closing,
  // the same dialog object is used again.
  if (IsCalibDlgExist()) return;
  m_strLabel = strLabel;
  if (m_pDlgCalib == nullptr) m_pDlgCalib = new CDlgCalib(this);
  m_pDlgCalib->m_strName = strLabel;
  if (m_pDlgCalib->Create(IDD_CALIB, pParent)) m_pDlgCalib->ShowWindow(SW_SHOW);
}

BOOL CToolCalib::IsCalibDlgExist() const {
  return m_pDlgCalib != nullptr && ::IsWindow(m_pDlgCalib->GetSafeHwnd());
}

BOOL CToolCalib::IsCalibOK() const { return m_pDlgCalib != nullptr ? m_pDlgCalib->m_bOK : FALSE; }

// Reads the dialog object even when its window is closed; before the first window both sizes are
// 0.
S_CalibData CToolCalib::GetCalibData() const {
  if (m_pDlgCalib == nullptr) return S_CalibData{m_strLabel, 0.0, 0.0};
  return S_CalibData{m_strLabel, m_pDlgCalib->m_dAvgX, m_pDlgCalib->m_dAvgY};
}

namespace {

// Gives null for a tool of another kind, upon which the operations below do nothing or return
// FALSE or zero sizes.
CToolCalib* AsCalibTool(CDrawTool* pTool) { return dynamic_cast<CToolCalib*>(pTool); }

// The entries are matched by position, so their order must follow the members of
// CalibrationOperations.
const measurix::CalibrationOperations kCalibrationOperations = {
    [](CDrawTool* pTool, CWnd* pParent, const CString& strLabel) {
      if (CToolCalib* pCalib = AsCalibTool(pTool)) pCalib->CreateCalibDlg(pParent, strLabel);
    },
    [](CDrawTool* pTool) -> BOOL {
      CToolCalib* pCalib = AsCalibTool(pTool);
      return pCalib != nullptr ? pCalib->IsCalibDlgExist() : FALSE;
    },
    [](CDrawTool* pTool) -> BOOL {
      CToolCalib* pCalib = AsCalibTool(pTool);
      return pCalib != nullptr ? pCalib->IsCalibOK() : FALSE;
    },
    [](CDrawTool* pTool) -> S_CalibData {
      CToolCalib* pCalib = AsCalibTool(pTool);
      return pCalib != nullptr ? pCalib->GetCalibData() : S_CalibData{CString(), 0.0, 0.0};
    },
};

const measurix::ObjectFactoryRegistration kRegistration([](measurix::ObjectFactories& f) {
  f.createCalibTool = []() -> CDrawTool* { return new CToolCalib; };
  f.calibration = &kCalibrationOperations;
});

}  // namespace
