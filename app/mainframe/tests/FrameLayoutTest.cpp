// The pure rules of the frame's layout: where the floating bars go, the strips that cover a
// video picture, the activation order of the children, and the library command ranges.
#include <gtest/gtest.h>

#include "app/mainframe/BarPlacement.h"
#include "app/mainframe/FrameObstacles.h"
#include "app/mainframe/LibraryCommands.h"

namespace {

// At creation the result bar's left is 900 - 200 - 7 = 693 and the image bar's 900 - 180 - 7 =
// 713, both level with the side bar's top. The append bar stands at 0 + 3 and 720 - 60 - 25 = 635.
// After a size or move only the result and image bars drop one pixel, from 100 to 101.
TEST(FrameLayoutTest, FloatingBarsSitLeftOfTheSideBarAndAboveTheStatusBar) {
  struct Case {
    const char* name;
    CRect side, status;
    CSize result, image, append;
    BarPlacementTime when;
    CPoint ptResult, ptImage, ptAppend;
  } cases[] = {
      {"creation", CRect(900, 100, 1000, 700), CRect(0, 720, 1000, 740), CSize(200, 400), CSize(180, 300),
       CSize(300, 60), BarPlacementTime::kCreation, CPoint(693, 100), CPoint(713, 100), CPoint(3, 635)},
      {"after size or move one pixel lower", CRect(900, 100, 1000, 700), CRect(0, 720, 1000, 740),
       CSize(200, 400), CSize(180, 300), CSize(300, 60), BarPlacementTime::kSizeOrMove, CPoint(693, 101),
       CPoint(713, 101), CPoint(3, 635)},
      {"frame moved on the screen", CRect(1400, 250, 1500, 850), CRect(500, 870, 1500, 890), CSize(200, 400),
       CSize(200, 400), CSize(300, 60), BarPlacementTime::kSizeOrMove, CPoint(1193, 251), CPoint(1193, 251),
       CPoint(503, 785)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FloatingBarPlaces places = PlaceFloatingBars(c.side, c.status, c.result, c.image, c.append, c.when);
    EXPECT_EQ(places.ptResult, c.ptResult);
    EXPECT_EQ(places.ptImage, c.ptImage);
    EXPECT_EQ(places.ptAppend, c.ptAppend);
  }
}

// The strips may overlap, and each spans the frame's full height or width. The left one ends at
// the status bar's left, 104, and the top one at the side bar's top, 120. The bottom one starts at
// 817, three pixels above the status bar, and the right one at 997, three pixels left of the side
// bar.
TEST(FrameLayoutTest, FrameStripsCoverBordersAndBarsInOrder) {
  CRectArray obstacles;
  AddFrameStrips(CRect(100, 50, 1100, 850), CRect(104, 820, 1096, 846), CRect(1000, 120, 1096, 816), obstacles);
  ASSERT_EQ(obstacles.GetSize(), 4);
  EXPECT_EQ(obstacles[0], CRect(100, 50, 104, 850));
  EXPECT_EQ(obstacles[1], CRect(100, 50, 1100, 120));
  EXPECT_EQ(obstacles[2], CRect(100, 817, 1100, 850));
  EXPECT_EQ(obstacles[3], CRect(997, 50, 1100, 850));
}

// Activating a, b, a, a must leave b, a: a child already listed moves to the end instead of being
// added twice. The children above one are those listed after it, and an unlisted child such as c
// gets an empty list, not the whole order.
TEST(FrameLayoutTest, ActivationOrderKeepsTheMostRecentLast) {
  int a = 0, b = 0, c = 0;
  CPtrArray children;
  NoteActivation(children, &a);
  NoteActivation(children, &b);
  NoteActivation(children, &a);
  NoteActivation(children, &a);
  ASSERT_EQ(children.GetSize(), 2);
  EXPECT_EQ(children[0], &b);
  EXPECT_EQ(children[1], &a);
  CPtrArray aboveB, aboveA, aboveC;
  ChildrenAbove(children, &b, aboveB);
  ChildrenAbove(children, &a, aboveA);
  ChildrenAbove(children, &c, aboveC);
  ASSERT_EQ(aboveB.GetSize(), 1);
  EXPECT_EQ(aboveB[0], &a);
  EXPECT_EQ(aboveA.GetSize(), 0);
  EXPECT_EQ(aboveC.GetSize(), 0);
}

// The tooltip range runs from the lower first id to the higher last id, whichever pair comes
// first. The analysis range keeps the low 16 bits of its ids: 0x1A7F8 becomes 0xA7F8, which is
// 43000, and 0x3A80B becomes 0xA80B, which is 43019, so 43020 is just outside.
TEST(FrameLayoutTest, LibraryRangesAndPromptTexts) {
  const CommandRange measurix = MeasurixTooltipRange(40000, 42011, 41000, 41999);
  EXPECT_EQ(measurix.nFirst, 40000u);
  EXPECT_EQ(measurix.nLast, 42011u);
  EXPECT_EQ(MeasurixTooltipRange(41000, 41999, 40000, 42500).nLast, 42500u);
  const CommandRange analysis = AnalysisCommandRange(0x1A7F8, 0x3A80B);
  EXPECT_EQ(analysis.nFirst, 0xA7F8u);
  EXPECT_EQ(analysis.nLast, 0xA80Bu);
  EXPECT_TRUE(analysis.Contains(43000));
  EXPECT_FALSE(analysis.Contains(43020));
  struct Case {
    const wchar_t* prompt;
    const wchar_t* text;
  } cases[] = {{L"Line\nLine", L"Line"}, {L"Combine two pictures\nImage Combination", L"Image Combination"},
               {L"No break", L""}, {L"a\nb\nc", L"b\nc"}, {L"", L""}};
  // The text starts after the first line break and keeps later ones; a prompt without a break
  // gives an empty text.
  for (const Case& c : cases) EXPECT_EQ(PromptAfterLineBreak(c.prompt), CString(c.text)) << c.prompt;
}

}  // namespace
