// The wrappers' one form: neutral results for refused handles, the slot reached with its
// arguments and result otherwise, in the linking module's state, the caller's state restored.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "video/interface/VideoCalls.h"
#include "video/interface/tests/RecordingVideo.h"

namespace {

std::wstring Text(int value) { return std::to_wstring(value); }
std::wstring Text(unsigned long value) { return std::to_wstring(value); }
std::wstring Text(double value) { return std::to_wstring(value); }
std::wstring Text(const CString& value) { return L"\"" + std::wstring(value.GetString()) + L"\""; }

void CALLBACK PaintNothing(CDC*, void*) {}
int g_paintContext;
CWnd* const kView = reinterpret_cast<CWnd*>(static_cast<INT_PTR>(0x5150));
BYTE g_buffer[16];

struct CallCase {
  const char* name;
  std::function<std::wstring(const CVideoCalls&, CVideoInterface*)> call;  // L"-" for no result
  std::wstring neutral;  // with a refused handle
  std::wstring live;     // with a CRecordingVideo
  std::wstring noted;    // what the video notes
};

std::wstring HexOf(const void* p) {
  wchar_t text[32];
  swprintf(text, 32, L"%p", p);
  return text;
}

std::vector<CallCase> AllCalls() {
  const std::wstring none = L"-";
  return {
      {"Init", [](auto& c, auto p) { return Text(c.Init(p)); }, L"0", L"1", L"Init"},
      {"Start", [](auto& c, auto p) { return Text(c.Start(p, kView, 1)); }, L"0", L"1",
       L"Start " + HexOf(kView) + L" 1"},
      {"Stop", [](auto& c, auto p) { return Text(c.Stop(p)); }, L"0", L"1", L"Stop"},
      {"GetImage", [](auto& c, auto p) { return Text(c.GetImage(p, g_buffer)); }, L"0", L"1",
       L"GetImage " + HexOf(g_buffer)},
      {"Release", [none](auto& c, auto p) { c.Release(p); return none; }, none, none, L"Release"},
      {"SaveBMPFile", [](auto& c, auto p) { return Text(c.SaveBMPFile(p, L"C:\\a.bmp")); }, L"0", L"1",
       L"SaveBMPFile C:\\a.bmp"},
      {"SaveJPGFile", [](auto& c, auto p) { return Text(c.SaveJPGFile(p, L"C:\\a.jpg")); }, L"0", L"1",
       L"SaveJPGFile C:\\a.jpg"},
      {"Pause", [](auto& c, auto p) { return Text(c.Pause(p, TRUE)); }, L"0", L"1", L"Pause 1"},
      {"FullScreen", [none](auto& c, auto p) { c.FullScreen(p, TRUE); return none; }, none, none,
       L"FullScreen 1"},
      {"VideoSetting", [none](auto& c, auto p) { c.VideoSetting(p); return none; }, none, none,
       L"VideoSetting"},
      {"GetPanintMode", [](auto& c, auto p) { return Text(c.GetPanintMode(p)); }, L"0", L"3",
       L"GetPanintMode"},
      {"VedeoScroll", [none](auto& c, auto p) { c.VedeoScroll(p, 2.5, -7.25); return none; }, none, none,
       L"VedeoScroll 2.5 -7.25"},
      {"GetColorKey", [](auto& c, auto p) { return Text(c.GetColorKey(p)); }, L"0", Text(0x00100010ul),
       L"GetColorKey"},
      {"SaveVideo", [none](auto& c, auto p) { c.SaveVideo(p, L"C:\\v.avi"); return none; }, none, none,
       L"SaveVideo C:\\v.avi"},
      {"StopSave", [none](auto& c, auto p) { c.StopSave(p); return none; }, none, none, L"StopSave"},
      {"GetDeviceName", [](auto& c, auto p) { return Text(c.GetDeviceName(p)); }, L"\"\"", L"\"B-cam\"",
       L"GetDeviceName"},
      {"GetWidth", [](auto& c, auto p) { return Text(c.GetWidth(p)); }, L"0", L"641", L"GetWidth"},
      {"GetHeight", [](auto& c, auto p) { return Text(c.GetHeight(p)); }, L"0", L"481", L"GetHeight"},
      {"IsInit", [](auto& c, auto p) { return Text(c.IsInit(p)); }, L"0", L"1", L"IsInit"},
      {"IsStart", [](auto& c, auto p) { return Text(c.IsStart(p)); }, L"0", L"1", L"IsStart"},
      {"IsPause", [](auto& c, auto p) { return Text(c.IsPause(p)); }, L"0", L"1", L"IsPause"},
      {"IsFullScreen", [](auto& c, auto p) { return Text(c.IsFullScreen(p)); }, L"0", L"1",
       L"IsFullScreen"},
      {"IsSaving", [](auto& c, auto p) { return Text(c.IsSaving(p)); }, L"0", L"1", L"IsSaving"},
      {"GetTimes", [](auto& c, auto p) { return Text(c.GetTimes(p)); }, Text(0.0), Text(1.0), L"GetTimes"},
      {"SetCapture", [none](auto& c, auto p) { c.SetCapture(p, TRUE); return none; }, none, none,
       L"SetCapture 1"},
      {"IsCapture", [](auto& c, auto p) { return Text(c.IsCapture(p)); }, L"0", L"1", L"IsCapture"},
      {"SetPaintCallback",
       [none](auto& c, auto p) { c.SetPaintCallback(p, &PaintNothing, &g_paintContext); return none; },
       none, none,
       L"SetPaintCallback " + HexOf(reinterpret_cast<void*>(&PaintNothing)) + L" " + HexOf(&g_paintContext)},
  };
}

// A video in which every flag the accessors read is set, so that each answer differs from the
// neutral one.
void SetEveryFlag(CRecordingVideo& video) {
  video.m_bInit = video.m_bStart = video.m_bPause = video.m_bFullScreen = TRUE;
  video.m_bSaving = video.m_bCapture = TRUE;
}

// The module state a caller of the wrappers is in: another module's, so that the switch shows.
CModuleState* CallerState() { return AfxGetModuleStateOf(GetModuleHandleW(L"Framework.dll")); }

class VideoCallsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(CallerState(), AfxGetStaticModuleState());
    m_pPrevious = AfxSetModuleState(CallerState());
  }
  void TearDown() override { AfxSetModuleState(m_pPrevious); }

private:
  CModuleState* m_pPrevious = nullptr;
};

TEST_F(VideoCallsTest, NullHandleGivesTheNeutralResultInTheCallersState) {
  const CVideoCalls calls;
  for (const CallCase& c : AllCalls()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(calls, nullptr), c.neutral);
    EXPECT_EQ(AfxGetModuleState(), CallerState());
  }
}

TEST_F(VideoCallsTest, EachCallReachesItsSlotInTheLibrarysState) {
  int checked = 0;
  static int* s_pChecked;
  s_pChecked = &checked;
  const CVideoCalls calls([](CVideoInterface*) -> BOOL { ++*s_pChecked; return TRUE; });
  for (const CallCase& c : AllCalls()) {
    SCOPED_TRACE(c.name);
    CRecordingVideo video;
    SetEveryFlag(video);
    checked = 0;
    EXPECT_EQ(c.call(calls, &video), c.live);
    ASSERT_EQ(video.m_calls.size(), 1u);
    EXPECT_EQ(video.m_calls[0], c.noted);
    EXPECT_EQ(video.m_statesInCalls[0], AfxGetStaticModuleState());
    EXPECT_EQ(AfxGetModuleState(), CallerState());
    EXPECT_EQ(checked, 1);
  }
}

TEST_F(VideoCallsTest, HandleRefusedByTheLibraryIsNeverCalledThrough) {
  const CVideoCalls calls([](CVideoInterface*) -> BOOL { return FALSE; });
  for (const CallCase& c : AllCalls()) {
    SCOPED_TRACE(c.name);
    CRecordingVideo video;
    SetEveryFlag(video);
    EXPECT_EQ(c.call(calls, &video), c.neutral);
    EXPECT_TRUE(video.m_calls.empty());
    EXPECT_EQ(AfxGetModuleState(), CallerState());
  }
}

TEST_F(VideoCallsTest, SlotsChangeTheSharedState) {
  const CVideoCalls calls;
  CRecordingVideo video;
  calls.SetCapture(&video, TRUE);
  EXPECT_TRUE(calls.IsCapture(&video));
  calls.SetPaintCallback(&video, &PaintNothing, &g_paintContext);
  EXPECT_EQ(video.m_pfnPaint, &PaintNothing);
  EXPECT_EQ(video.m_pPaintContext, &g_paintContext);
  calls.SetCapture(&video, FALSE);
  EXPECT_FALSE(calls.IsCapture(&video));
}

}  // namespace
