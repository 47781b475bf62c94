// The circle, square and diamond mark tools, driven through a picture tools manager by mouse
// input on a real window: numbering per shape, records and rows, and the marks drawn around
// their numbers as measured in the device context's font.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "../../managers/tests/HostView.h"
#include "tools/resources/resource.h"
#include "tools/tests/ToolColours.h"

namespace {

using tooltest::kRed;
using tooltest::kGreen;
using tooltest::kWhite;

class LabelToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager_ = QV_ToolDll_CreateToolsManagerImage();
    list_ = QV_ToolDll_CreateResultList();
    view_ = std::make_unique<HostView>(manager_, list_);
    QV_ToolsManager_SetInfo(manager_, kRed, kGreen, 10, 1.0, 1.0, CString(L"um"));
  }
  void TearDown() override {
    view_.reset();
    QV_ToolDll_DeleteObject(manager_);
    QV_ToolDll_DeleteObject(list_);
  }

  int Size() { return QV_ResultList_GetSize(list_); }
  CObjectResult* Record(int i) { return QV_ResultList_GetAt(list_, i); }
  // A mark of `command`'s tool at the view point (the tool chosen first when it is not the
  // active one: choosing the active tool again would switch it off).
  void Mark(UINT command, CPoint at) {
    if (active_ != command) QV_ToolsManager_OnCommand(manager_, command);
    active_ = command;
    view_->Click(at);
  }
  LONG NumberOf(int i) { return Record(i)->m_arrLongs[0]; }
  // A record as a result file could hold it.
  void AddStored(int type, const std::vector<LONG>& numbers, CPoint at = CPoint(10, 10)) {
    CObjectResult record;
    record.m_nToolType = type;
    record.m_arrPoints.Add(at);
    for (LONG n : numbers) record.m_arrLongs.Add(n);
    record.m_arrColors.Add(kRed);
    QV_ResultList_Add(list_, &record);
  }

  HTOOLOBJECT manager_{};
  HTOOLOBJECT list_{};
  std::unique_ptr<HostView> view_;
  UINT active_ = 0;
};

TEST_F(LabelToolsTest, APressMakesANumberedMarkWithItsRows) {
  Mark(ID_TOOL_LABEL_CIRCLE, CPoint(60, 70));
  ASSERT_EQ(1, Size());
  const CObjectResult& r = *Record(0);
  EXPECT_EQ(15, r.m_nToolType);
  ASSERT_EQ(1, r.m_arrPoints.GetSize());
  EXPECT_EQ(CPoint(60, 70), r.m_arrPoints[0]);
  ASSERT_EQ(1, r.m_arrLongs.GetSize());
  EXPECT_EQ(0, r.m_arrLongs[0]);
  ASSERT_EQ(1, r.m_arrColors.GetSize());  // the line colour only
  EXPECT_EQ(kRed, r.m_arrColors[0]);
  EXPECT_EQ(0, r.m_arrValues.GetSize());
  ASSERT_EQ(2, r.m_arrDescribe.GetSize());  // no unit row
  EXPECT_EQ(CString(L"Mode"), r.m_arrDescribe[0].strName);
  EXPECT_EQ(CString(L"Circle label"), r.m_arrDescribe[0].strValue);
  EXPECT_EQ(CString(L"Mark"), r.m_arrDescribe[1].strName);
  EXPECT_EQ(CString(L"0"), r.m_arrDescribe[1].strValue);

  // Zoom 2: the mark is stored at its picture point.
  QV_ToolsManager_SetTimes(manager_, 2.0);
  view_->Click(CPoint(100, 60));
  ASSERT_EQ(2, Size());
  EXPECT_EQ(CPoint(50, 30), Record(1)->m_arrPoints[0]);
  EXPECT_EQ(CString(L"1"), Record(1)->m_arrDescribe[1].strValue);
}

TEST_F(LabelToolsTest, EachShapeCountsItsOwnMarks) {
  struct Step {
    UINT command;
    int type;
    LONG number;
    const wchar_t* name;
  } steps[] = {
      {ID_TOOL_LABEL_CIRCLE, 15, 0, L"Circle label"},   {ID_TOOL_LABEL_CIRCLE, 15, 1, L"Circle label"},
      {ID_TOOL_LABEL_RECT, 16, 0, L"Square label"},   {ID_TOOL_LABEL_DIAMOND, 17, 0, L"Diamond label"},
      {ID_TOOL_LABEL_CIRCLE, 15, 2, L"Circle label"},   {ID_TOOL_LABEL_DIAMOND, 17, 1, L"Diamond label"},
      {ID_TOOL_LABEL_RECT, 16, 1, L"Square label"},
  };
  int i = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(i);
    Mark(step.command, CPoint(20 + 30 * i, 50));
    ASSERT_EQ(i + 1, Size());
    EXPECT_EQ(step.type, Record(i)->m_nToolType);
    EXPECT_EQ(step.number, NumberOf(i));
    EXPECT_EQ(CString(step.name), Record(i)->m_arrDescribe[0].strValue);
    ++i;
  }
}

TEST_F(LabelToolsTest, NextNumberIsOneAboveTheLargestLeft) {
  Mark(ID_TOOL_LABEL_CIRCLE, CPoint(20, 20));
  view_->Click(CPoint(60, 20));
  view_->Click(CPoint(100, 20));
  ASSERT_TRUE(QV_ResultList_RemoveAt(list_, 1));  // mark 1
  view_->Click(CPoint(140, 20));
  EXPECT_EQ(3, NumberOf(2));
  // UnDo and Reset leave the listed marks alone.
  QV_ToolsManager_UnDo(manager_);
  QV_ToolsManager_Reset(manager_);
  EXPECT_EQ(3, Size());
  QV_ResultList_RemoveAll(list_);
  view_->Click(CPoint(140, 20));
  EXPECT_EQ(0, NumberOf(0));
}

TEST_F(LabelToolsTest, NumbersFromAResultFileNeverBreakTheCount) {
  struct Case {
    const char* what;
    std::vector<std::vector<LONG>> stored;  // the numbers of stored circle marks
    LONG next;
  } cases[] = {
      {"a mark without a number is skipped", {{}, {4}, {}}, 5},
      {"only marks without numbers", {{}, {}}, 0},
      {"negative numbers", {{-7}, {-1}}, 0},
      {"the largest number there is", {{0}, {1}, {LONG_MAX}, {3}}, 2},
      {"the largest number alone", {{LONG_MAX}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QV_ResultList_RemoveAll(list_);
    for (const std::vector<LONG>& numbers : c.stored) AddStored(15, numbers);
    AddStored(16, {40});  // another shape does not count
    Mark(ID_TOOL_LABEL_CIRCLE, CPoint(50, 50));
    const int last = Size() - 1;
    ASSERT_EQ(15, Record(last)->m_nToolType);
    EXPECT_EQ(c.next, NumberOf(last));
  }
}

// The shape's outline: the box of the pixels in the mark's colour (the number inside is
// smaller than its shape).
CRect OutlineBox(const testsupport::DibCanvas& picture, COLORREF cr) {
  CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      if (picture.At(x, y) == cr) {
        box.left = std::min(box.left, static_cast<LONG>(x));
        box.top = std::min(box.top, static_cast<LONG>(y));
        box.right = std::max(box.right, static_cast<LONG>(x));
        box.bottom = std::max(box.bottom, static_cast<LONG>(y));
      }
  return box;
}

TEST_F(LabelToolsTest, ShapesAreSizedFromTheMeasuredNumber) {
  struct Case {
    UINT command;
    LONG number;
  } cases[] = {
      {ID_TOOL_LABEL_CIRCLE, 7},        {ID_TOOL_LABEL_CIRCLE, 1234567890}, {ID_TOOL_LABEL_RECT, 7},
      {ID_TOOL_LABEL_RECT, 1234567890}, {ID_TOOL_LABEL_DIAMOND, 7},         {ID_TOOL_LABEL_DIAMOND, 1234567890},
  };
  const CPoint at(120, 110);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    SCOPED_TRACE(c.number);
    QV_ResultList_RemoveAll(list_);
    Mark(c.command, at);
    ASSERT_EQ(1, Size());
    CObjectResult* record = Record(0);
    record->m_arrLongs[0] = c.number;

    testsupport::DibCanvas picture(240, 220);
    CString text;
    text.Format(L"%d", static_cast<int>(c.number));
    const CSize extent = picture.Dc()->GetTextExtent(text);
    QV_ToolsManager_DrawObjectResult(manager_, picture.Dc(), record);

    // Where each shape must lie, from the number's extent in this device context's font.
    const double diagonal = std::sqrt(double(extent.cx) * extent.cx + double(extent.cy) * extent.cy);
    CRect expected;
    if (c.command == ID_TOOL_LABEL_CIRCLE) {
      const double r = std::max(0.5 * diagonal + 4.0, 15.0);
      const int d = static_cast<int>(2 * r + 0.5);
      const int left = at.x - (d / 2 + 1), top = at.y - (d / 2 + 1);
      expected = CRect(left, top, left + d - 1, top + d - 1);
    } else if (c.command == ID_TOOL_LABEL_RECT) {
      const int h = std::max({extent.cx, extent.cy, 30L}) / 2;
      expected = CRect(at.x - h, at.y - h, at.x + h - 1, at.y + h - 1);
    } else {
      const double r = std::max(0.5 * diagonal + 2.0, 13.0);
      const int d = static_cast<int>(std::sqrt(2.0) * r);
      expected = CRect(at.x - d, at.y - d, at.x + d, at.y + d);
    }
    EXPECT_EQ(expected, OutlineBox(picture, kRed));

    // The number, centred on the point in the mark's colour, in the context's font.
    testsupport::DibCanvas number(240, 220);
    number.Dc()->SetBkMode(TRANSPARENT);
    number.Dc()->SetTextColor(kRed);
    number.Dc()->TextOut(at.x - extent.cx / 2, at.y - extent.cy / 2, text);
    int textPixels = 0;
    for (int y = 0; y < 220; ++y)
      for (int x = 0; x < 240; ++x)
        if (number.At(x, y) != kWhite) {
          ++textPixels;
          ASSERT_EQ(number.At(x, y), picture.At(x, y)) << x << "," << y;
        }
    EXPECT_GT(textPixels, 0);
  }
}

TEST_F(LabelToolsTest, RecordsLackingTheirNumberOrOfOtherShapesAreNotDrawn) {
  Mark(ID_TOOL_LABEL_RECT, CPoint(60, 60));
  CObjectResult* record = Record(0);
  testsupport::DibCanvas picture(120, 120);
  record->m_nToolType = 15;  // drawn by the circle tool, not twice
  QV_ToolsManager_DrawObjectResult(manager_, picture.Dc(), record);
  const int circlePixels = picture.Count(kRed);
  EXPECT_GT(circlePixels, 0);
  picture.Fill(kWhite);
  record->m_arrLongs.Add(8);  // two numbers
  QV_ToolsManager_DrawObjectResult(manager_, picture.Dc(), record);
  record->m_arrLongs.RemoveAll();  // none
  QV_ToolsManager_DrawObjectResult(manager_, picture.Dc(), record);
  record->m_nToolType = 3;  // a line record
  record->m_arrLongs.Add(1);
  QV_ToolsManager_DrawObjectResult(manager_, picture.Dc(), record);
  EXPECT_EQ(0, picture.Count(kRed));
}

TEST_F(LabelToolsTest, WithoutAListTheToolDrawsItsLastMark) {
  QV_ToolsManager_Init(manager_, view_->Wnd(), 0, manager_);  // not a result list
  Mark(ID_TOOL_LABEL_DIAMOND, CPoint(60, 60));
  EXPECT_EQ(0, Size());
  testsupport::DibCanvas picture(120, 120);
  QV_ToolsManager_OnDraw(manager_, picture.Dc());
  EXPECT_GT(picture.Count(kRed), 0);
  QV_ToolsManager_UnDo(manager_);
  picture.Fill(kWhite);
  QV_ToolsManager_OnDraw(manager_, picture.Dc());
  EXPECT_EQ(0, picture.Count(kRed));
  // Once another tool is chosen, the mark is no longer shown.
  view_->Click(CPoint(60, 60));
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_LINE);
  picture.Fill(kWhite);
  QV_ToolsManager_OnDraw(manager_, picture.Dc());
  EXPECT_EQ(0, picture.Count(kRed));
}

TEST_F(LabelToolsTest, OnlyTheActiveMarkToolAnswersProcess) {
  EXPECT_FALSE(QV_ToolsManager_Process(manager_));
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_LABEL_RECT);
  EXPECT_TRUE(QV_ToolsManager_Process(manager_));
  EXPECT_EQ(0, Size());
}

TEST_F(LabelToolsTest, ScreenshotOfTheMarks) {
  Mark(ID_TOOL_LABEL_CIRCLE, CPoint(60, 60));
  view_->Click(CPoint(120, 60));
  Mark(ID_TOOL_LABEL_RECT, CPoint(60, 150));
  view_->Click(CPoint(120, 150));
  Mark(ID_TOOL_LABEL_DIAMOND, CPoint(60, 240));
  view_->Click(CPoint(120, 240));
  ASSERT_EQ(6, Size());
  InvalidateRect(view_->Hwnd(), nullptr, TRUE);
  HostView::Pump(50);
  view_->SaveScreenshot(L"marks_EN");
}

}  // namespace
