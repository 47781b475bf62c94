// The texts of the calibration tool and its dialogs in both builds, each loaded by name as
// the application loads it, with pictures of the three dialogs for a person to look at.

#include <gtest/gtest.h>

#include "CalibHost.h"
#include "api/ToolDllApi.h"
#include "testsupport/LoadedLibrary.h"

namespace calibtest {
namespace {

// The texts one build must show. The kBuilds rows fill it by position and almost all fields have
// the same type, so a new or moved field must change place in both rows; a swap still compiles.
struct Texts {
  const wchar_t* dll;
  const wchar_t* suffix;
  const wchar_t* calibCaption;
  const wchar_t* distanceCaption;
  const wchar_t* columns[3];
  const wchar_t* mode;
  const wchar_t* toolName;
  const wchar_t* unit;
  const wchar_t* pixel;
  const wchar_t* selectRow;
  const wchar_t* enterAboveZero;     // the calibration window's OK
  const wchar_t* distanceAboveZero;  // the distance dialogs' OK
  const wchar_t* noSolution;
  const wchar_t* enterNumber;  // a text that is no number
  const wchar_t* pixelRange;   // a number that gives no plausible pixel size
};

// Compared character for character, punctuation included: the two "above zero" messages differ
// between the calibration window and the distance dialogs and must not be merged.
const Texts kBuilds[] = {
    {L"Measurix_CH.dll", L"CH", L"标定", L"输入实际距离", {L"组", L"X轴每象素宽度", L"Y轴每象素宽度"}, L"模式",
     L"标定", L"单位", L"象素", L"请选择倍率！", L"请输入大于0的数！", L"请输入大于零的数",
     L"由此次测量无法求出象素宽度，请重新测量（二维标定时两条线须取不同方向）！", L"请输入一个数。",
     L"每象素宽度须在0.000001至1000000\u03bcm之间，请检查输入的数值！"},
    {L"Measurix_EN.dll", L"EN", L"Calibration", L"Enter real distance", {L"No.", L"X width per pixel",
     L"Y width per pixel"}, L"Mode", L"Calibration", L"Unit", L"pixel", L"Please select a row!",
     L"Please enter numbers greater than 0!", L"Please enter numbers greater than zero",
     L"No pixel size can be found from this measurement. Measure again (for two-axis calibration, along two "
     L"different directions).", L"Please enter a number.",
     L"A pixel size must lie between 0.000001 and 1000000 \u03bcm per pixel. Please check the number."},
};

// The list writes the heading into the local buffer. As that starts zeroed, a column that doesn't
// exist gives an empty string, which matches no expected heading.
CString ColumnHeading(HWND list, int column) {
  wchar_t text[128] = {};
  LVCOLUMNW lvc = {};
  lvc.mask = LVCF_TEXT;
  lvc.pszText = text;
  lvc.cchTextMax = 128;
  SendMessageW(list, LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&lvc));
  return CString(text);
}

using CalibTextsTest = CalibHostTest;

TEST_F(CalibTextsTest, EachBuildSpeaksItsLanguage) {
  for (const Texts& t : kBuilds) {
    SCOPED_TRACE(testing::Message() << (t.suffix[0] == L'C' ? "CH" : "EN"));
    const testsupport::LoadedLibrary build(t.dll);
    ASSERT_TRUE(build.Loaded());
    // The header supplies only the signature through decltype; the address is looked up by the
    // quoted name, so each name stands twice and both must change together.
    auto* create = build.Get<decltype(QV_ToolDll_CreateCalibTool)>("QV_ToolDll_CreateCalibTool");
    auto* destroy = build.Get<decltype(QV_ToolDll_DeleteObject)>("QV_ToolDll_DeleteObject");
    auto* init = build.Get<decltype(QV_DrawTool_Init)>("QV_DrawTool_Init");
    auto* setType = build.Get<decltype(QV_DrawTool_SetTypeFlag)>("QV_DrawTool_SetTypeFlag");
    auto* down = build.Get<decltype(QV_DrawTool_OnLButtonDown)>("QV_DrawTool_OnLButtonDown");
    auto* up = build.Get<decltype(QV_DrawTool_OnLButtonUp)>("QV_DrawTool_OnLButtonUp");
    auto* process = build.Get<decltype(QV_DrawTool_Process)>("QV_DrawTool_Process");
    auto* record = build.Get<decltype(QV_DrawTool_GetObjectResult)>("QV_DrawTool_GetObjectResult");
    auto* openDlg = build.Get<decltype(QV_CalibTool_CreateCalibDlg)>("QV_CalibTool_CreateCalibDlg");
    // Checked before the first call, because calling through a null pointer would end the whole
    // test run.
    ASSERT_TRUE(create && destroy && init && setType && down && up && process && record && openDlg);

    HTOOLOBJECT tool = create();
    init(tool, view_->Wnd(), 0, 0, HTOOLOBJECT{}, 0);
    openDlg(tool, view_->Wnd(), CString(L"10X"));
    setType(tool, 0);
    HWND window = CalibWindow();
    ASSERT_NE(nullptr, window);
    SetWindowPos(window, nullptr, 700, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    testsupport::DialogHands hands(window);
    EXPECT_EQ(CString(t.calibCaption), hands.Caption());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CString(t.columns[i]), ColumnHeading(hands.Item(kList), i)) << i;
    auto measure = [&](const Measurement& m) {
      for (CPoint p : {m.p1, m.p2, m.p3}) {
        down(tool, p);
        up(tool, p);
      }
    };
    auto processFromView = [&] {
      SetForegroundWindow(view_->Hwnd());
      HostView::Pump(20);
      return process(tool);
    };

    // One axis: the distance dialog refuses 0, then takes 100.
    driver_->OnTemplate(kOneDistanceTemplate, [&](testsupport::DialogHands& d) {
      EXPECT_EQ(CString(t.distanceCaption), d.Caption());
      // Each refused OK leaves the dialog open for the next entry. Every prompt check from here on
      // expects a text unlike the one before it, so an older prompt still at the back of the list
      // cannot pass.
      d.Type(kDistance, L"0");
      d.Click(IDOK);
      EXPECT_EQ(CString(t.distanceAboveZero), person_->GetPrompts().back().strText);
      // Hexadecimal for 100: it must count as no number, not be read as 100 or as 0.
      d.Type(kDistance, L"0x64");
      d.Click(IDOK);
      EXPECT_EQ(CString(t.enterNumber), person_->GetPrompts().back().strText);
      // A valid number above zero, so only the range check can refuse it: over 200 pixels it gives
      // 5e297 per pixel, far beyond 1000000.
      d.Type(kDistance, L"1e300");
      d.Click(IDOK);
      EXPECT_EQ(CString(t.pixelRange), person_->GetPrompts().back().strText);
      d.Type(kDistance, L"100");
      HostView::SaveScreenshot(d.Hwnd(), CString(L"dialog_135_") + t.suffix);
      d.Click(IDOK);
    });
    // The first two points lie on the line x = 50 and the third at x = 250, so the span is 200
    // pixels and the accepted 100 gives 0.5 per pixel.
    measure({{50, 50}, {50, 150}, {250, 100}});
    EXPECT_TRUE(processFromView());
    const CObjectResult& r = *record(tool);
    // Stops the test here if the record is shorter, as the next lines index into it.
    ASSERT_EQ(3, r.m_arrDescribe.GetSize());
    EXPECT_EQ(CString(t.mode), r.m_arrDescribe[0].strName);
    EXPECT_EQ(CString(t.toolName), r.m_arrDescribe[0].strValue);
    EXPECT_EQ(CString(t.unit), r.m_arrDescribe[1].strName);
    EXPECT_EQ(CString(t.pixel), r.m_arrDescribe[1].strValue);
    HostView::SaveScreenshot(window, CString(L"dialog_128_") + t.suffix);

    // Two axes, proportional extents: the distances are taken, the new message says why no row.
    hands.Click(kTwoDim);
    driver_->OnTemplate(kTwoDistancesTemplate, [&](testsupport::DialogHands& d) {
      EXPECT_EQ(CString(t.distanceCaption), d.Caption());
      d.Type(kDistance1, L"10");
      d.Type(kDistance2, L"20");
      HostView::SaveScreenshot(d.Hwnd(), CString(L"dialog_131_") + t.suffix);
      d.Click(IDOK);
    });
    // Both measurements share the line from (100, 100) to (50, 200). The third point is offset by
    // (100, 50), then by (200, 100), and the distances are 10 and 20: everything doubles, so the
    // second repeats the first and one equation is left for two unknown sizes.
    measure({{100, 100}, {50, 200}, {200, 150}});
    measure({{100, 100}, {50, 200}, {300, 200}});
    EXPECT_TRUE(processFromView());
    EXPECT_EQ(CString(t.noSolution), person_->GetPrompts().back().strText);
    // The one row is from the one-axis measurement; the unsolved one adds none, although process
    // returned true.
    EXPECT_EQ(1, hands.RowCount(kList));

    // Index -1 clears the selection, so Delete has no row to act on and must ask for one.
    hands.SelectRow(kList, -1);
    hands.Click(kDelete);
    EXPECT_EQ(CString(t.selectRow), person_->GetPrompts().back().strText);
    // Removing the only row leaves OK without a size to accept, which brings up the calibration
    // window's own message.
    hands.SelectRow(kList, 0);
    hands.Click(kDelete);
    hands.Click(IDOK);
    EXPECT_EQ(CString(t.enterAboveZero), person_->GetPrompts().back().strText);
    // Must run before the loop pass ends, while the library that holds this function is still in
    // scope.
    destroy(tool);  // the open window goes with the tool
    EXPECT_FALSE(IsWindow(window));
  }
}

}  // namespace
}  // namespace calibtest
