// The parallel tool as the calibration tool holds it: its own instance, initialised without
// a host window as type 1 with a private result list, made active by its type, measuring in
// pixels.

#include <gtest/gtest.h>

#include "testsupport/DibCanvas.h"
#include "widthtools/ToolParallel.h"
#include "tools/tests/ToolColours.h"

namespace {

using tooltest::kRed;
using tooltest::kGreen;

struct RecordedEvents {
  int added = 0;
};

void OnListEvent(int nEvent, int, void* pUser, CResultList*) {
  if (nEvent == 0) ++static_cast<RecordedEvents*>(pUser)->added;
}

TEST(EmbeddedParallelTest, MeasuresIntoThePrivateListUnderItsHostsType) {
  CResultList privateList;
  RecordedEvents events;
  privateList.AddEventHandleFun(&OnListEvent, &events);
  CToolParallel tool;
  tool.Init(nullptr, 0, 1, &privateList, 0);
  tool.SetInfo(kRed, kGreen, 10, 1.0, 1.0, CString(L"Pix"));
  auto click = [&tool](CPoint at) {
    tool.OnLButtonDown(at);
    tool.OnLButtonUp(at);
  };
  // Not yet active: clicks are ignored.
  for (CPoint at : {CPoint(0, 0), CPoint(100, 0), CPoint(50, 30)}) click(at);
  EXPECT_EQ(0, privateList.GetSize());

  tool.SetTypeFlag(1);
  tool.SetTimes(2.0);
  for (CPoint at : {CPoint(0, 0), CPoint(200, 0), CPoint(100, 60)}) click(at);
  ASSERT_EQ(1, privateList.GetSize());
  EXPECT_EQ(1, events.added);
  CObjectResult* record = privateList.GetAt(0);
  EXPECT_EQ(1, record->m_nToolType);
  ASSERT_EQ(1, record->m_arrLines.GetSize());
  EXPECT_EQ(CPoint(50, 30), record->m_arrLines[0].ptStart);
  EXPECT_EQ(CPoint(50, 0), record->m_arrLines[0].ptEnd);
  EXPECT_DOUBLE_EQ(30.0, record->m_arrValues[0]);
  EXPECT_STREQ(L"Pix", record->m_arrDescribe[1].strValue.GetString());

  // The holder draws the records of its list through the embedded tool.
  testsupport::DibCanvas canvas(140, 100);
  tool.DrawObjectResult(canvas.Dc(), record);
  EXPECT_EQ(kRed, canvas.At(100, 30));  // (50, 30)-(50, 0) at zoom 2
  // A new round: the next click starts over, the list keeps its record.
  tool.UnDo();
  for (CPoint at : {CPoint(20, 20), CPoint(20, 120), CPoint(60, 70)}) click(at);
  ASSERT_EQ(2, privateList.GetSize());
  EXPECT_DOUBLE_EQ(20.0, privateList.GetAt(1)->m_arrValues[0]);
}

}  // namespace
