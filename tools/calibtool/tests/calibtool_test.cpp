// The calibration tool and its dialogs through Measurix_EN.dll, as the views drive them: a
// host window passes mouse and paint to the tool, the user answers the dialogs (the dialog
// driver), and the result reaches the host through the calibration exports only.

#include <gtest/gtest.h>

#include <cmath>

#include "CalibHost.h"
#include "api/ResultListApi.h"
#include "api/ToolDllApi.h"

namespace calibtest {
namespace {

const wchar_t kNoSolution[] =
    L"No pixel size can be found from this measurement. Measure again (for two-axis calibration, along two "
    L"different directions).";

// Perpendiculars with the given extents (picture = view at zoom 1).
const Measurement kAcross100{{50, 40}, {50, 140}, {150, 90}};        // (100, 0)
const Measurement kDown50{{200, 40}, {300, 40}, {250, 90}};          // (0, 50)
const Measurement kSlant100By50{{100, 100}, {50, 200}, {200, 150}};  // (100, 50)
const Measurement kSlant200By100{{100, 100}, {50, 200}, {300, 200}}; // (200, 100)
const Measurement kGap200{{50, 50}, {50, 150}, {250, 100}};          // 200 pixels

using CalibToolTest = CalibHostTest;

TEST_F(CalibToolTest, EachMeasuredRoundBecomesARowOrIsRefusedWithAMessage) {
  struct Case {
    const char* name;
    int mode;
    std::vector<Measurement> measurements;
    const wchar_t* distance1;
    const wchar_t* distance2;
    bool row;
    double x, y;
  } cases[] = {
      {"200 px and 100 um", 0, {kGap200}, L"100", nullptr, true, 0.5, 0.5},
      {"extents (100, 0), (0, 50)", 1, {kAcross100, kDown50}, L"10", L"10", true, 0.1, 0.2},
      {"proportional extents", 1, {kSlant100By50, kSlant200By100}, L"10", L"20", false, 0, 0},
      {"same direction twice", 1, {kSlant100By50, kSlant100By50}, L"10", L"10", false, 0, 0},
      // 0.1 um per pixel along x leaves at most 12.5 um for the slanting gap: 1 / sy^2 < 0.
      {"negative solved square", 1, {kAcross100, kSlant100By50}, L"10", L"100", false, 0, 0},
      // A tilted gap with square pixels: 100 um over 111.803 pixels both ways.
      {"tilted, square pixels", 1, {kAcross100, kSlant100By50}, L"100", L"111.8033988749895", true, 1, 1},
  };
  OpenCalibration(L"10X");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClickInWindow(c.mode == 0 ? kOneDim : kTwoDim);
    const size_t before = Rows().size();
    const size_t prompts = person_->GetPrompts().size();
    const int records = QV_ResultList_GetSize(list_);
    for (const Measurement& m : c.measurements) Measure(m);
    if (c.mode == 0) {
      driver_->OnTemplate(kOneDistanceTemplate, TypeDistance(c.distance1));
    } else {
      driver_->OnTemplate(kTwoDistancesTemplate, TypeDistances(c.distance1, c.distance2));
    }
    EXPECT_TRUE(ProcessFromView());
    EXPECT_EQ(0, driver_->Waiting());
    EXPECT_EQ(records + 1, QV_ResultList_GetSize(list_));  // the record reaches the host in every case
    const auto rows = Rows();
    if (c.row) {
      ASSERT_EQ(before + 1, rows.size());
      EXPECT_NEAR(c.x, _wtof(rows.back().first), 1e-6);
      EXPECT_NEAR(c.y, _wtof(rows.back().second), 1e-6);
      EXPECT_EQ(prompts, person_->GetPrompts().size());
    } else {
      EXPECT_EQ(before, rows.size());
      ASSERT_EQ(prompts + 1, person_->GetPrompts().size());
      EXPECT_EQ(CString(kNoSolution), person_->GetPrompts().back().strText);
    }
  }
  // The row texts, and no row ever holds a number that is not finite.
  const auto rows = Rows();
  ASSERT_EQ(3u, rows.size());
  EXPECT_EQ(CString(L"0.500000"), rows[0].first);
  EXPECT_EQ(CString(L"0.200000"), rows[1].second);
}

TEST_F(CalibToolTest, TheRecordIsInPixelsAndItsShapeFollowsTheMode) {
  OpenCalibration(L"10X");
  driver_->OnTemplate(kOneDistanceTemplate, [](testsupport::DialogHands& hands) { hands.Click(IDCANCEL); });
  Measure(kGap200);
  EXPECT_TRUE(ProcessFromView());
  EXPECT_TRUE(Rows().empty());  // Cancel adds nothing
  ASSERT_EQ(1, QV_ResultList_GetSize(list_));
  const CObjectResult& one = *QV_ResultList_GetAt(list_, 0);
  EXPECT_EQ(0, one.m_nToolType);
  ASSERT_EQ(1, one.m_arrLines.GetSize());
  EXPECT_EQ(CPoint(250, 100), one.m_arrLines[0].ptStart);
  EXPECT_EQ(CPoint(50, 100), one.m_arrLines[0].ptEnd);
  ASSERT_EQ(1, one.m_arrValues.GetSize());
  EXPECT_DOUBLE_EQ(200.0, one.m_arrValues[0]);  // pixels, though the host shows 2 um per pixel
  ASSERT_EQ(3, one.m_arrDescribe.GetSize());
  EXPECT_EQ(CString(L"Mode"), one.m_arrDescribe[0].strName);
  EXPECT_EQ(CString(L"Calibration"), one.m_arrDescribe[0].strValue);
  EXPECT_EQ(CString(L"pixel"), one.m_arrDescribe[1].strValue);
  EXPECT_EQ(CString(L"Dis"), one.m_arrDescribe[2].strName);
  EXPECT_EQ(CString(L"200.000"), one.m_arrDescribe[2].strValue);

  ClickInWindow(kTwoDim);
  driver_->OnTemplate(kTwoDistancesTemplate, [](testsupport::DialogHands& hands) { hands.Close(); });
  Measure(kAcross100);
  Measure(kSlant100By50);
  EXPECT_TRUE(ProcessFromView());
  ASSERT_EQ(2, QV_ResultList_GetSize(list_));
  const CObjectResult& two = *QV_ResultList_GetAt(list_, 1);
  ASSERT_EQ(2, two.m_arrLines.GetSize());
  ASSERT_EQ(4, two.m_arrValues.GetSize());
  const double extents[] = {100, 0, 100, 50};
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(extents[i], two.m_arrValues[i]) << i;
  EXPECT_EQ(2, two.m_arrDescribe.GetSize());  // no value row in two-axis mode
  ASSERT_EQ(2, two.m_arrColors.GetSize());
  EXPECT_EQ(kRed, two.m_arrColors[0]);
  EXPECT_EQ(kGreen, two.m_arrColors[1]);

  // Drawn in the view: the processed record's dimension lines, in the record's colours.
  testsupport::DibCanvas canvas(400, 300);
  QV_DrawTool_OnDraw(tool_, canvas.Dc());
  EXPECT_EQ(kRed, canvas.At(120, 90));   // first line, (150, 90)-(50, 90)
  EXPECT_EQ(kGreen, canvas.At(150, 125));  // second line, (200, 150)-(100, 100)
  // A record of the other mode's shape is not drawn.
  testsupport::DibCanvas other(400, 300);
  QV_DrawTool_DrawObjectResult(tool_, other.Dc(), QV_ResultList_GetAt(list_, 0));
  EXPECT_EQ(0, other.Count(kRed));
  view_->SaveScreenshot(L"calib_two_axis_record");
}

TEST_F(CalibToolTest, APressAfterAProcessedOrFullRoundStartsOver) {
  OpenCalibration(L"10X");
  driver_->OnTemplate(kOneDistanceTemplate, TypeDistance(L"100"));
  Measure(kGap200);
  EXPECT_TRUE(ProcessFromView());
  ASSERT_EQ(1, QV_ResultList_GetSize(list_));
  // The next press drops the processed round; the host's record stays.
  Measure(kAcross100);
  EXPECT_EQ(1, QV_ResultList_GetSize(list_));
  driver_->OnTemplate(kOneDistanceTemplate, TypeDistance(L"50"));
  EXPECT_TRUE(ProcessFromView());
  auto rows = Rows();
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ(CString(L"0.500000"), rows[1].first);  // 50 um over 100 pixels
  EXPECT_EQ(2, QV_ResultList_GetSize(list_));

  // Two-axis: a third measurement drops the two finished ones.
  ClickInWindow(kTwoDim);
  Measure(kSlant100By50);
  Measure(kSlant200By100);
  Measure(kAcross100);
  EXPECT_FALSE(ProcessFromView());  // one measurement is not a round
  Measure(kDown50);
  driver_->OnTemplate(kTwoDistancesTemplate, TypeDistances(L"10", L"10"));
  EXPECT_TRUE(ProcessFromView());
  rows = Rows();
  ASSERT_EQ(3u, rows.size());
  EXPECT_EQ(CString(L"0.100000"), rows[2].first);
  EXPECT_EQ(CString(L"0.200000"), rows[2].second);
  // Nothing measured: FALSE, and nothing asked.
  EXPECT_FALSE(ProcessFromView());
  EXPECT_EQ(3u, person_->GetDialogs().size());
}

TEST_F(CalibToolTest, TheWindowAsANewUserMeetsIt) {
  EXPECT_FALSE(QV_CalibTool_IsCalibOK(tool_));
  S_CalibData data = QV_CalibTool_GetCalibData(tool_);
  EXPECT_TRUE(data.strName.IsEmpty());
  EXPECT_EQ(0.0, data.dX);
  OpenCalibration(L"10X");
  EXPECT_TRUE(QV_CalibTool_IsCalibDlgExist(tool_));
  EXPECT_EQ(CString(L"10X"), WindowText(kName));
  EXPECT_EQ(CString(L"0"), WindowText(kAvgX));
  testsupport::DialogHands window(CalibWindow());
  EXPECT_TRUE(window.IsChecked(kOneDim));
  EXPECT_EQ(CString(L"Calibration"), window.Caption());
  // While open, opening again changes nothing, not even the label.
  QV_CalibTool_CreateCalibDlg(tool_, view_->Wnd(), CString(L"other"));
  EXPECT_EQ(CString(L"10X"), WindowText(kName));
  EXPECT_EQ(CString(L"10X"), QV_CalibTool_GetCalibData(tool_).strName);

  // Rows (0.5, 0.5) and (0.7, 0.9): averages 0.6 and 0.7.
  driver_->OnTemplate(kOneDistanceTemplate, TypeDistance(L"100"));
  Measure(kGap200);
  ProcessFromView();
  window.Click(kTwoDim);
  driver_->OnTemplate(kTwoDistancesTemplate, TypeDistances(L"70", L"45"));
  Measure(kAcross100);
  Measure(kDown50);
  ProcessFromView();
  EXPECT_EQ(2u, Rows().size());
  EXPECT_EQ(CString(L"0.6"), WindowText(kAvgX));
  EXPECT_EQ(CString(L"0.7"), WindowText(kAvgY));
  view_->SaveScreenshot(CalibWindow(), L"calib_window_EN");

  // Delete with no row selected says so.
  window.SelectRow(kList, -1);
  window.Click(kDelete);
  ASSERT_EQ(1u, person_->GetPrompts().size());
  EXPECT_EQ(CString(L"Please select a row!"), person_->GetPrompts()[0].strText);
  // Deleting the first renumbers the rest.
  window.SelectRow(kList, 0);
  window.Click(kDelete);
  auto rows = Rows();
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ(CString(L"0.700000"), rows[0].first);
  EXPECT_EQ(CString(L"0.900000"), rows[0].second);
  EXPECT_EQ(CString(L"0.7"), WindowText(kAvgX));
  EXPECT_EQ(CString(L"0.9"), WindowText(kAvgY));
  // Deleting the last leaves zero averages, which OK refuses.
  window.SelectRow(kList, 0);
  window.Click(kDelete);
  EXPECT_EQ(CString(L"0"), WindowText(kAvgX));
  window.Click(IDOK);
  EXPECT_TRUE(QV_CalibTool_IsCalibDlgExist(tool_));
  EXPECT_EQ(CString(L"Please enter numbers greater than 0!"), person_->GetPrompts().back().strText);
  // Averages typed by hand, with no rows, reach the host.
  window.Type(kAvgX, L"1.25");
  window.Type(kAvgY, L"1.25");
  window.Click(IDOK);
  EXPECT_FALSE(QV_CalibTool_IsCalibDlgExist(tool_));
  EXPECT_TRUE(QV_CalibTool_IsCalibOK(tool_));
  data = QV_CalibTool_GetCalibData(tool_);
  EXPECT_EQ(CString(L"10X"), data.strName);
  EXPECT_DOUBLE_EQ(1.25, data.dX);
  EXPECT_DOUBLE_EQ(1.25, data.dY);

  // Opened again: empty, one-axis, the new label; Cancel is not OK, the averages stay readable.
  OpenCalibration(L"20X");
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(CString(L"20X"), WindowText(kName));
  EXPECT_TRUE(testsupport::DialogHands(CalibWindow()).IsChecked(kOneDim));
  EXPECT_FALSE(QV_CalibTool_IsCalibOK(tool_));
  testsupport::DialogHands(CalibWindow()).Click(IDCANCEL);
  EXPECT_FALSE(QV_CalibTool_IsCalibDlgExist(tool_));
  EXPECT_FALSE(QV_CalibTool_IsCalibOK(tool_));
  data = QV_CalibTool_GetCalibData(tool_);
  EXPECT_EQ(CString(L"20X"), data.strName);
  EXPECT_EQ(0.0, data.dX);

  // A handle of another kind gets nothing.
  EXPECT_FALSE(QV_CalibTool_IsCalibOK(manager_));
  EXPECT_FALSE(QV_CalibTool_IsCalibDlgExist(manager_));
  EXPECT_TRUE(QV_CalibTool_GetCalibData(manager_).strName.IsEmpty());
  QV_CalibTool_CreateCalibDlg(manager_, view_->Wnd(), CString(L"x"));
  EXPECT_EQ(nullptr, CalibWindow());
}

TEST_F(CalibToolTest, NumbersThatAreNotFiniteAndPositiveAreRefusedWithTheDialogOpen) {
  const wchar_t* const kNumber = L"Please enter a number.";
  const wchar_t* const kAboveZero = L"Please enter numbers greater than zero";
  const wchar_t* const kAverageAboveZero = L"Please enter numbers greater than 0!";
  const wchar_t* const kRange =
      L"A pixel size must lie between 0.000001 and 1000000 \u03bcm per pixel. Please check the number.";
  // What each typed text gets where it is typed: in the distance of a 200-pixel gap, in the
  // first distance of the perpendiculars (100, 0) and (0, 50) with 10 in the second, and in
  // the X average with 2 in the Y average. Every one leaves its dialog open.
  struct Case {
    const wchar_t* text;
    const wchar_t* distance;
    const wchar_t* average;
  } cases[] = {
      {L"0", kAboveZero, kAverageAboveZero},
      {L"-5", kAboveZero, kAverageAboveZero},
      {L"abc", kNumber, kNumber},
      {L"12abc", kNumber, kNumber},
      {L"nan", kNumber, kNumber},
      {L"1e999", kNumber, kNumber},       // beyond the double range
      {L"1e300", kRange, kRange},         // 5e297 um per pixel
      {L"1e-320", kRange, kRange},        // a denormal, shown as 0.000000 in a row
      {L"0x64", kNumber, kNumber},        // hexadecimal is no distance
      {L"100,5", kNumber, kNumber},
      {L"   ", kNumber, kNumber},
      {L"1 00", kNumber, kNumber},
  };
  // Whether a dialog stayed open is seen once its loop has had its turn after OK; it is then
  // cancelled.
  const auto stayOpenThenCancel = [this](testsupport::DialogHands& hands) {
    driver_->Then(hands, [](testsupport::DialogHands& refused) {
      ASSERT_TRUE(IsWindowVisible(refused.Hwnd())) << "the dialog stays open on a refused number";
      refused.Click(IDCANCEL);
    });
  };
  OpenCalibration(L"10X");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
    for (int mode = 0; mode < 2; ++mode) {
      SCOPED_TRACE(mode);
      const size_t prompts = person_->GetPrompts().size();
      driver_->OnTemplate(mode == 0 ? kOneDistanceTemplate : kTwoDistancesTemplate,
                          [&](testsupport::DialogHands& hands) {
                            if (mode == 0) {
                              hands.Type(kDistance, c.text);
                            } else {
                              hands.Type(kDistance1, c.text);
                              hands.Type(kDistance2, L"10");
                            }
                            hands.Click(IDOK);
                            stayOpenThenCancel(hands);
                          });
      ClickInWindow(mode == 0 ? kOneDim : kTwoDim);
      if (mode == 0) {
        Measure(kGap200);
      } else {
        Measure(kAcross100);
        Measure(kDown50);
      }
      ProcessFromView();
      ASSERT_EQ(prompts + 1, person_->GetPrompts().size());
      EXPECT_EQ(CString(c.distance), person_->GetPrompts().back().strText);
      EXPECT_TRUE(Rows().empty());
    }
    // The averages of the window refuse the same.
    testsupport::DialogHands window(CalibWindow());
    const size_t prompts = person_->GetPrompts().size();
    window.Type(kAvgX, c.text);
    window.Type(kAvgY, L"2");
    window.Click(IDOK);
    EXPECT_TRUE(QV_CalibTool_IsCalibDlgExist(tool_));
    ASSERT_EQ(prompts + 1, person_->GetPrompts().size());
    EXPECT_EQ(CString(c.average), person_->GetPrompts().back().strText);
  }
  // The second distance is checked as the first.
  ClickInWindow(kTwoDim);
  driver_->OnTemplate(kTwoDistancesTemplate, [&](testsupport::DialogHands& hands) {
    hands.Type(kDistance1, L"10");
    hands.Type(kDistance2, L"1e300");
    hands.Click(IDOK);
    stayOpenThenCancel(hands);
  });
  Measure(kAcross100);
  Measure(kDown50);
  ProcessFromView();
  EXPECT_EQ(CString(kRange), person_->GetPrompts().back().strText);
  EXPECT_TRUE(Rows().empty());

  // Spaces around a number are no fault; the range's ends are plausible sizes.
  ClickInWindow(kOneDim);
  for (const wchar_t* text : {L" 100 ", L"2.0001e-4", L"1.9999e8"}) {
    driver_->OnTemplate(kOneDistanceTemplate, TypeDistance(text));
    Measure(kGap200);
    ProcessFromView();
    EXPECT_EQ(0, driver_->Waiting());
  }
  const auto rows = Rows();
  ASSERT_EQ(3u, rows.size());
  EXPECT_EQ(CString(L"0.500000"), rows[0].first);
  EXPECT_EQ(CString(L"0.000001"), rows[1].first);
  EXPECT_EQ(CString(L"999950.000000"), rows[2].second);
  testsupport::DialogHands window(CalibWindow());
  window.Type(kAvgX, L" 0.25 ");
  window.Type(kAvgY, L"1e6");
  window.Click(IDOK);
  EXPECT_TRUE(QV_CalibTool_IsCalibOK(tool_));
  EXPECT_DOUBLE_EQ(0.25, QV_CalibTool_GetCalibData(tool_).dX);
  EXPECT_DOUBLE_EQ(1e6, QV_CalibTool_GetCalibData(tool_).dY);
}

TEST_F(CalibToolTest, TheModelessWindowAnswersTabAndEscape) {
  OpenCalibration(L"10X");
  HWND window = CalibWindow();
  SetForegroundWindow(window);
  HWND avgX = GetDlgItem(window, kAvgX);
  SetFocus(avgX);
  auto press = [](UINT key) {
    PostMessageW(GetFocus(), WM_KEYDOWN, key, 1);
    PostMessageW(GetFocus(), WM_KEYUP, key, 0xC0000001);
    HostView::Pump(40);
  };
  press(VK_TAB);
  EXPECT_EQ(GetDlgItem(window, kAvgY), GetFocus());
  press(VK_ESCAPE);
  EXPECT_FALSE(QV_CalibTool_IsCalibDlgExist(tool_));
  EXPECT_FALSE(QV_CalibTool_IsCalibOK(tool_));
}

TEST_F(CalibToolTest, TheWindowStaysUsableWhileADistanceIsAskedAndAStaleDistanceAddsNoRow) {
  struct Case {
    const char* name;
    void (*meanwhile)(CalibToolTest* test);
    size_t rows;
  } cases[] = {
      {"nothing meanwhile", [](CalibToolTest*) {}, 1},
      {"the other mode chosen", [](CalibToolTest* t) { t->ClickInWindow(kTwoDim); }, 0},
      {"the window cancelled", [](CalibToolTest* t) { t->ClickInWindow(IDCANCEL); }, 0},
      {"closed and opened again",
       [](CalibToolTest* t) {
         t->ClickInWindow(IDCANCEL);
         t->OpenCalibration(L"10X");
       },
       0},
      {"a row deleted with none selected", [](CalibToolTest* t) { t->ClickInWindow(kDelete); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenCalibration(L"10X");
    driver_->OnTemplate(kOneDistanceTemplate, [this, &c](testsupport::DialogHands& hands) {
      EXPECT_TRUE(IsWindowEnabled(CalibWindow()));
      c.meanwhile(this);
      hands.Type(kDistance, L"100");
      hands.Click(IDOK);
    });
    Measure(kGap200);
    EXPECT_TRUE(ProcessFromView());
    EXPECT_EQ(0, driver_->Waiting());
    EXPECT_EQ(c.rows, Rows().size());
    if (HWND window = CalibWindow()) testsupport::DialogHands(window).Click(IDCANCEL);
  }
}

TEST_F(CalibToolTest, AToolDeletedWhileItsDistanceIsAskedIsNotTouchedAfterwards) {
  OpenCalibration(L"10X");
  HWND window = CalibWindow();
  const HTOOLOBJECT tool = tool_;
  tool_ = HTOOLOBJECT{};  // this test deletes it
  driver_->OnTemplate(kOneDistanceTemplate, [this, tool](testsupport::DialogHands& hands) {
    view_->SetCalibTool(HTOOLOBJECT{});
    QV_ToolDll_DeleteObject(tool);  // the host lets go of the tool meanwhile
    hands.Type(kDistance, L"100");
    hands.Click(IDOK);
  });
  Measure(kGap200);
  EXPECT_TRUE(QV_DrawTool_Process(tool));
  EXPECT_EQ(0, driver_->Waiting());
  EXPECT_FALSE(IsWindow(window));  // the calibration window went with the tool
}

}  // namespace
}  // namespace calibtest
