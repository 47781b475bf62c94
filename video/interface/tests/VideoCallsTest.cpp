// The wrappers' one form: neutral results for refused handles, the slot reached with its
// arguments and result otherwise, in the linking module's state, the caller's state restored.

#include <string>

#include <gtest/gtest.h>

#include "video/interface/VideoCalls.h"
#include "video/interface/tests/VideoCallCases.h"

namespace {

// The module state a caller of the wrappers is in: another module's, so that the switch shows.
CModuleState* CallerState() { return AfxGetModuleStateOf(GetModuleHandleW(L"Framework.dll")); }

// Each test body runs with another module's state current, so a wrapper that forgets to switch, or
// to switch back, shows up in the state comparisons.
class VideoCallsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Were both states the same, the state checks below would pass without any switch.
    ASSERT_NE(CallerState(), AfxGetStaticModuleState());
    m_pPrevious = AfxSetModuleState(CallerState());
  }
  void TearDown() override { AfxSetModuleState(m_pPrevious); }

private:
  CModuleState* m_pPrevious = nullptr;
};

TEST_F(VideoCallsTest, NullHandleGivesTheNeutralResultInTheCallersState) {
  const CVideoCalls calls;
  for (const VideoCallCase& c : VideoCallCases(calls)) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(nullptr), c.neutral);
    EXPECT_EQ(AfxGetModuleState(), CallerState());
  }
}

TEST_F(VideoCallsTest, EachCallReachesItsSlotInTheLibrarysState) {
  int checked = 0;
  // A lambda without captures converts to a plain function pointer but cannot capture a local; the
  // static pointer lets it reach this run's counter.
  static int* s_pChecked;
  s_pChecked = &checked;
  const CVideoCalls calls([](CVideoInterface*) -> BOOL { ++*s_pChecked; return TRUE; });
  for (const VideoCallCase& c : VideoCallCases(calls)) {
    SCOPED_TRACE(c.name);
    CRecordingVideo video;
    SetEveryFlag(video);
    // Reset for each case, so the final count of 1 belongs to this call alone: the handle check
    // runs once per wrapper call.
    checked = 0;
    EXPECT_EQ(c.call(&video), c.live);
    // Asserted, not expected: the two lines after it index element 0, which an empty vector lacks.
    ASSERT_EQ(video.m_calls.size(), 1u);
    EXPECT_EQ(video.m_calls[0], c.noted);
    // This state was noted inside the slot, while the next line looks at the state after the
    // wrapper returned.
    EXPECT_EQ(video.m_statesInCalls[0], AfxGetStaticModuleState());
    EXPECT_EQ(AfxGetModuleState(), CallerState());
    EXPECT_EQ(checked, 1);
  }
}

// The handle is not null here, so only the check function's FALSE can produce the neutral result;
// the fresh recorder proves that no slot ran.
TEST_F(VideoCallsTest, HandleRefusedByTheLibraryIsNeverCalledThrough) {
  const CVideoCalls calls([](CVideoInterface*) -> BOOL { return FALSE; });
  for (const VideoCallCase& c : VideoCallCases(calls)) {
    SCOPED_TRACE(c.name);
    CRecordingVideo video;
    SetEveryFlag(video);
    EXPECT_EQ(c.call(&video), c.neutral);
    EXPECT_TRUE(video.m_calls.empty());
    EXPECT_EQ(AfxGetModuleState(), CallerState());
  }
}

TEST_F(VideoCallsTest, SlotsChangeTheSharedState) {
  using namespace video_call_cases;
  const CVideoCalls calls;
  CRecordingVideo video;
  // Setter and getter go through separate wrappers to one object, so the value read back must have
  // been stored by the slot.
  calls.SetCapture(&video, TRUE);
  EXPECT_TRUE(calls.IsCapture(&video));
  calls.SetPaintCallback(&video, &PaintNothing, &g_paintContext);
  EXPECT_EQ(video.m_pfnPaint, &PaintNothing);
  EXPECT_EQ(video.m_pPaintContext, &g_paintContext);
  calls.SetCapture(&video, FALSE);
  EXPECT_FALSE(calls.IsCapture(&video));
}

}  // namespace
