/*
 * Measures a rectangle dragged with the mouse. The press resets the tool and fixes one corner,
 * moves show a temporary box, and the release checks its size and calls Process. Process converts
 * the corners to picture pixels, scales the sides by the units and stores the record. m_bDown,
 * m_bReady and m_bProcessed mark these stages, and a new press or UnDo clears all three.
 */
#include "areatools/ToolHandRect.h"

#include <cstdlib>

#include "areatools/AreaToolStrings.h"
#include "drawing/DrawingPrimitives.h"

namespace {

// |a - b| without overflow for any two ints.
long long Span(int a, int b) { return std::llabs(static_cast<long long>(a) - b); }

}  // namespace

CToolHandRect::CToolHandRect()
    : CSingleValueTool(IDS_RECT_FALLBACK_NAME, {IDS_ROW_RECT_WIDTH, IDS_ROW_RECT_HEIGHT,
                                                IDS_ROW_RECT_PERIMETER, IDS_ROW_RECT_AREA}),
      m_ptStart(0, 0),
      m_ptEnd(0, 0),
      m_bDown(FALSE),
      m_ptAnchor(0, 0) {}

CToolHandRect::~CToolHandRect() = default;

void CToolHandRect::OnLButtonDown(CPoint pt) {
  if (!IsActive()) return;
  // Reset also clears m_bDown, so it has to run before the flag is set below.
  Reset();
  m_ptStart = m_ptAnchor = m_ptMouse = pt;
  m_bDown = TRUE;
  m_band.Forget();
}

// The points are captured by value, so the strokes still describe the box as it was shown after
// m_ptMouse has moved on.
linetools::CHoverBand::Strokes CToolHandRect::Band() const {
  const CPoint anchor = m_ptAnchor, mouse = m_ptMouse;
  return [anchor, mouse](CDC* pDC) { drawing::OppRect(pDC->GetSafeHdc(), anchor, mouse); };
}

void CToolHandRect::OnMouseMove(CDC* pDC, int x, int y, int nFlag) {
  if (!IsActive() || !m_bDown) return;
  m_band.Move(pDC, nFlag);
  m_ptMouse = CPoint(x, y);
  m_band.Show(pDC, Band());
}

void CToolHandRect::MouseMoveRefresh(CDC* pDC, int nFlag) {
  if (!IsActive() || !m_bDown || nFlag == 0) return;
  m_band.Forget();
  m_band.Show(pDC, Band());
}

void CToolHandRect::OnLButtonUp(CPoint pt) {
  if (!IsActive() || !m_bDown) return;
  m_bDown = FALSE;
  // The limit applies to view pixels and to each side separately. A rejected box leaves m_bReady
  // FALSE, as the press reset it, so Process refuses it.
  if (Span(m_ptStart.x, pt.x) < kMinSide || Span(m_ptStart.y, pt.y) < kMinSide) return;
  m_ptEnd = pt;
  m_bReady = TRUE;
  Process();
}

void CToolHandRect::OnDraw(CDC* pDC) {
  if (!IsActive()) return;
  // With a result list attached, the tool does not paint its own record here.
  if (m_bProcessed && m_pResultList == nullptr) DrawObjectResult(pDC, &m_result);
}

BOOL CToolHandRect::Process() {
  // A processed figure is not added a second time when the host processes again.
  if (!IsActive() || !m_bReady || m_bProcessed) return FALSE;
  const CPoint corner1 = DestToSrcPo(m_ptStart);
  const CPoint corner2 = DestToSrcPo(m_ptEnd);
  const long long dx = Span(corner1.x, corner2.x);
  const long long dy = Span(corner1.y, corner2.y);
  // Above zoom 5 a box of a few view pixels may cover no picture pixel in one direction:
  // such a rectangle has no area and is dropped like a box that is too small.
  if (dx == 0 || dy == 0) return FALSE;
  // With units 0.5 and 0.25, corners (110, 20) and (10, 60) give spans 100 and 40, so width 50,
  // height 10, perimeter 120 and area 500. The drag direction does not matter.
  const double width = static_cast<double>(dx) * m_dUnitX;
  const double height = static_cast<double>(dy) * m_dUnitY;
  const double perimeter = (height + width) * 2;
  const double area = width * height;
  // Checked before m_result is touched, so a refused figure leaves no half-filled record.
  if (!AreStorable({width, height, perimeter, area})) return FALSE;
  m_result.Clear();
  m_result.m_arrRects.Add(S_ObjectRect{corner1, corner2});
  StoreRecord({width, height, perimeter, area});
  return TRUE;
}

void CToolHandRect::UnDo() {
  if (IsActive()) Reset();
}

void CToolHandRect::Reset() {
  m_bReady = FALSE;
  m_bDown = FALSE;
  m_bProcessed = FALSE;
  m_strError.Empty();
  m_result.Clear();
}

void CToolHandRect::DrawObjectResult(CDC* pDC, CObjectResult* pResult) {
  if (pResult == nullptr || pDC == nullptr || pResult->m_nToolType != m_nType) return;
  // One rectangle and two colours are what Process stores; a record of another shape is skipped
  // before its arrays are indexed.
  if (pResult->m_arrRects.GetSize() != 1 || pResult->m_arrColors.GetSize() < 2) return;
  const S_ObjectRect& rect = pResult->m_arrRects[0];
  drawing::Rect(pDC->GetSafeHdc(), SrcToDestPo(rect.pt1), SrcToDestPo(rect.pt2),
                pResult->m_arrColors[0]);
}

BOOL CToolHandRect::IsNeedProcess() { return FALSE; }
