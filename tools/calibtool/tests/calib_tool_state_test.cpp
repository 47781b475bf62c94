// The calibration tool's own state, beyond what its exports show: the failure text of an
// incomplete round, pixels whatever the host's units, and the zoom of the embedded tool.

#include <gtest/gtest.h>

#include "calibtool/ToolCalib.h"

namespace {

class CalibToolUnderTest : public CToolCalib {
 public:
  const CString& Error() const { return m_strError; }
  double UnitX() const { return m_dUnitX; }
  const CString& Unit() const { return m_strUnit; }
};

void Click(CToolCalib& tool, CPoint at) {
  tool.OnLButtonDown(at);
  tool.OnLButtonUp(at);
}

TEST(CalibToolStateTest, AnIncompleteRoundLeavesItsTextAndPixelsStayPixels) {
  CResultList hostList;
  CalibToolUnderTest tool;
  tool.Init(nullptr, 0, 0, &hostList, 0);
  EXPECT_FALSE(tool.Process());  // inactive
  EXPECT_TRUE(tool.Error().IsEmpty());
  tool.SetTypeFlag(0);
  EXPECT_FALSE(tool.Process());
  EXPECT_EQ(CString(L"Incomplete draw!"), tool.Error());
  Click(tool, CPoint(0, 0));
  Click(tool, CPoint(0, 100));
  EXPECT_FALSE(tool.Process());  // two clicks of three
  tool.UnDo();                   // the round starts over

  tool.SetInfo(RGB(1, 2, 3), RGB(4, 5, 6), 7, 2.0, 2.0, CString(L"mm"));
  EXPECT_EQ(1.0, tool.UnitX());
  EXPECT_EQ(CString(L"Pix"), tool.Unit());
  tool.SetTimes(2.0);
  Click(tool, CPoint(20, 0));
  Click(tool, CPoint(20, 200));
  Click(tool, CPoint(420, 100));
  ASSERT_TRUE(tool.Process());
  ASSERT_EQ(1, hostList.GetSize());
  const CObjectResult& r = *hostList.GetAt(0);
  EXPECT_DOUBLE_EQ(200.0, r.m_arrValues[0]);  // picture pixels at zoom 2
  EXPECT_EQ(CPoint(210, 50), r.m_arrLines[0].ptStart);
  EXPECT_EQ(CPoint(10, 50), r.m_arrLines[0].ptEnd);
  EXPECT_EQ(RGB(1, 2, 3), r.m_arrColors[0]);
  EXPECT_EQ(CString(L"pixel"), r.m_arrDescribe[1].strValue);
  // A second Process has no round to process.
  EXPECT_FALSE(tool.Process());
  // SetTypeFlag(1) stops calibration: the clicks are ignored.
  tool.SetTypeFlag(1);
  for (CPoint p : {CPoint(0, 0), CPoint(0, 50), CPoint(30, 20)}) Click(tool, p);
  tool.SetTypeFlag(0);
  EXPECT_FALSE(tool.Process());
}

}  // namespace
