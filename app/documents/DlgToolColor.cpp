/*
 * Two colours are picked in the system's colour dialog and shown at once on their buttons and in a
 * drawn sample. The constructor reads the stored pair into m_crPrimary and m_crExtend; PickColour
 * changes one of them, and DrawSample and OnDestroy take them from there. The sample is redrawn
 * whole from three places: the dialog's paint, the sample control's paint and a pick.
 */
#include "documents/DlgToolColor.h"

#include <algorithm>
#include <cmath>

#include "resource.h"
#include "settings/SettingsStore.h"
#include "tools/api/DrawingApi.h"
#include "tools/api/ToolDllApi.h"

BEGIN_MESSAGE_MAP(CDlgToolColor, CDialog)
  ON_BN_CLICKED(IDC_BUTTON_PRIMARY_COLOR, &CDlgToolColor::OnPrimaryColor)
  ON_BN_CLICKED(IDC_BUTTON_EXTEND_COLOR, &CDlgToolColor::OnExtendColor)
  ON_WM_PAINT()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The button's background in the kit's three looks: pointer in, pointer out, focus.
void ShowColour(CButtonST& button, COLORREF cr) {
  button.SetColor(CButtonST::BTNST_COLOR_BK_IN, cr);
  button.SetColor(CButtonST::BTNST_COLOR_BK_OUT, cr);
  button.SetColor(CButtonST::BTNST_COLOR_BK_FOCUS, cr);
}

// Half the length from corner to corner: a 30 x 40 text gives 25.
double HalfDiagonal(CSize text) {
  return std::sqrt(static_cast<double>(text.cx) * text.cx + static_cast<double>(text.cy) * text.cy) * 0.5;
}

}  // namespace

CDlgToolColor::CDlgToolColor(CWnd* pParentWnd) : CDialog(IDD_TOOL_COLOR, pParentWnd), m_crPrimary(0), m_crExtend(0) {
  const S_ToolColours colours = ReadToolColours();
  m_crPrimary = colours.cPrimary;
  m_crExtend = colours.cExtend;
  m_wndSample.m_pOwner = this;
}

LRESULT CDlgToolColor::CSampleArea::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // DrawSample fills the whole client area itself, so erasing first would only add flicker.
  if (message == WM_ERASEBKGND) return TRUE;
  if (message != WM_PAINT) return CWnd::WindowProc(message, wParam, lParam);
  // The empty BeginPaint/EndPaint pair validates the control; without it WM_PAINT would keep
  // coming. DrawSample then draws through its own client DC, not clipped to the part that was
  // invalid.
  PAINTSTRUCT ps;
  ::BeginPaint(m_hWnd, &ps);
  ::EndPaint(m_hWnd, &ps);
  if (m_pOwner != nullptr) m_pOwner->DrawSample();
  return 0;
}

void CDlgToolColor::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BUTTON_PRIMARY_COLOR, m_btnPrimary);
  DDX_Control(pDX, IDC_BUTTON_EXTEND_COLOR, m_btnExtend);
  DDX_Control(pDX, IDC_STATIC_COLOR_SAMPLE, m_wndSample);
}

BOOL CDlgToolColor::OnInitDialog() {
  CDialog::OnInitDialog();
  // The buttons are attached by DoDataExchange, which the base call above runs, so their colours
  // can be set only after it.
  ShowColour(m_btnPrimary, m_crPrimary);
  ShowColour(m_btnExtend, m_crExtend);
  return TRUE;
}

void CDlgToolColor::PickColour(COLORREF* pcr, CButtonST& button) {
  CColorDialog dlg(*pcr, CC_FULLOPEN, this);
  if (dlg.DoModal() == IDOK) *pcr = dlg.GetColor();
  ShowColour(button, *pcr);
  DrawSample();
}

void CDlgToolColor::OnPrimaryColor() { PickColour(&m_crPrimary, m_btnPrimary); }

void CDlgToolColor::OnExtendColor() { PickColour(&m_crExtend, m_btnExtend); }

void CDlgToolColor::OnPaint() {
  // The default handling comes first, since it validates the dialog; the sample goes on
  // afterwards.
  Default();
  DrawSample();
}

// An 8 x 16 label has a half diagonal of 8.9, so the minimum of 15 holds; a 30 x 40 one gets 29.
double CDlgToolColor::CircleMarkRadius(CSize text) { return std::max(15.0, HalfDiagonal(text) + 4.0); }

int CDlgToolColor::SquareMarkHalfSide(CSize text) { return std::max({static_cast<int>(text.cx), static_cast<int>(text.cy), 30}) / 2; }

int CDlgToolColor::DiamondMarkReach(CSize text) {
  // For an 8 x 16 label v stays at 13 and the reach is 18 (18.38 cut off).
  const double v = std::max(13.0, HalfDiagonal(text) + 2.0);
  return static_cast<int>(std::sqrt(2.0) * v);
}

void CDlgToolColor::DrawSample() {
  // A paint can come before the control is attached or after its window has gone.
  if (m_wndSample.GetSafeHwnd() == nullptr) return;
  CClientDC dc(&m_wndSample);
  CRect rc;
  m_wndSample.GetClientRect(&rc);
  dc.FillSolidRect(&rc, RGB(0, 0, 0));
  const COLORREF P = m_crPrimary;
  const COLORREF E = m_crExtend;
  HTOOLOBJECT hDraw = QV_ToolDll_CreateDrawTool();
  QV_DrawTool_AHLine(hDraw, &dc, CPoint(10, 20), CPoint(210, 20), P, E, E, L"3.14mm", 0);
  QV_DrawTool_Circle2(hDraw, &dc, 110, 110, 70.0, P);
  QV_DrawTool_AHLine(hDraw, &dc, CPoint(110, 110), CPoint(179, 110), P, E, E, L"1.0mm", 0);
  QV_DrawTool_Line(hDraw, &dc, CPoint(50, 250), CPoint(210, 150), P, P, 10, 10, TRUE);
  QV_DrawTool_Line(hDraw, &dc, CPoint(50, 250), CPoint(210, 250), P, P, 10, 10, TRUE);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(E);
  dc.TextOut(50, 250, CString(L"30"));
  dc.SetTextColor(P);
  dc.TextOut(30, 300, CString(L"Micro Pattern Gauge"));

  const CString strCircle(L"1");
  // Measured with the font TextOut will use, so that taking off half the extent centres the label
  // on its mark.
  const CSize szCircle = dc.GetTextExtent(strCircle);
  QV_DrawTool_Circle2(hDraw, &dc, 30, 370, CircleMarkRadius(szCircle), P);
  dc.TextOut(30 - szCircle.cx / 2, 370 - szCircle.cy / 2, strCircle);

  const CString strSquare(L"2");
  const CSize szSquare = dc.GetTextExtent(strSquare);
  const int J = SquareMarkHalfSide(szSquare);
  QV_DrawTool_Rect(hDraw, &dc, CPoint(100 - J, 370 - J), CPoint(100 + J, 370 + J), P);
  dc.TextOut(100 - szSquare.cx / 2, 370 - szSquare.cy / 2, strSquare);

  const CString strDiamond(L"3");
  const CSize szDiamond = dc.GetTextExtent(strDiamond);
  const int S = DiamondMarkReach(szDiamond);
  // The sides run one pixel past the tips at x = 170 and so cross there, still at 45 degrees: with
  // S = 18 this one goes from (152, 370) to (171, 351).
  QV_DrawTool_Line(hDraw, &dc, CPoint(170 - S, 370), CPoint(171, 369 - S), P, P, 10, 10, TRUE);
  QV_DrawTool_Line(hDraw, &dc, CPoint(170 + S, 370), CPoint(169, 369 - S), P, P, 10, 10, TRUE);
  QV_DrawTool_Line(hDraw, &dc, CPoint(170 - S, 370), CPoint(171, 371 + S), P, P, 10, 10, TRUE);
  QV_DrawTool_Line(hDraw, &dc, CPoint(170 + S, 370), CPoint(169, 371 + S), P, P, 10, 10, TRUE);
  dc.TextOut(170 - szDiamond.cx / 2, 370 - szDiamond.cy / 2, strDiamond);
  QV_ToolDll_DeleteObject(hDraw);
}

void CDlgToolColor::OnDestroy() {
  Default();
  // The colours shown are stored after OK and after Cancel alike; a database error is shown
  // by the write and the dialog goes anyway.
  WriteToolColours({m_crPrimary, m_crExtend});
}
