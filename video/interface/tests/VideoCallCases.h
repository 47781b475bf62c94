/*
 * Turns calls with different signatures and result types into uniform rows, so one loop can run
 * them all and compare plain text. VideoCallCases binds the rows to a wrapper set, and
 * SetEveryFlag prepares the video that the live texts describe. The rows change that video:
 * Release clears m_bInit, Stop clears m_bStart and StopSave clears m_bSaving, so the later IsInit,
 * IsStart and IsSaving rows match only if the flags are set again or a new video is used.
 */
#pragma once
// Every video wrapper as one table: how to call it through a set of wrappers, its neutral result,
// what a CRecordingVideo with every flag set answers, and what that video notes. A wrapper set is
// anything that calls as calls.Init(pVideo): CVideoCalls, or a struct of the exports' pointers.

#include <functional>
#include <string>
#include <vector>

#include "video/interface/tests/RecordingVideo.h"

// One row: the same call serves a refused handle, checked against neutral, and a live video,
// checked against live and noted.
struct VideoCallCase {
  const char* name;
  std::function<std::wstring(CVideoInterface*)> call;  // L"-" for a wrapper without result
  std::wstring neutral;  // with a refused handle
  std::wstring live;     // with a CRecordingVideo whose flags are all set
  // Has to equal the one entry that the call adds to m_calls, arguments included.
  std::wstring noted;    // what that video notes
};

namespace video_call_cases {

// There is one overload for each result type: BOOL takes the int form and COLORREF the unsigned
// long form.
inline std::wstring Text(int value) { return std::to_wstring(value); }
inline std::wstring Text(unsigned long value) { return std::to_wstring(value); }
// Gives six decimals, 1.0 becoming 1.000000, so the GetTimes row builds its expected texts with
// this function too.
inline std::wstring Text(double value) { return std::to_wstring(value); }
// The quotes keep an empty name visible and apart from the dash of a wrapper without result.
inline std::wstring Text(const CString& value) { return L"\"" + std::wstring(value.GetString()) + L"\""; }
inline std::wstring HexOf(const void* p) {
  wchar_t text[32];
  swprintf(text, 32, L"%p", p);
  return text;
}
// Serves only as an address to register; the recorder stores it and does not call it.
inline void CALLBACK PaintNothing(CDC*, void*) {}
// Being inline, this is one object in all sources that include the header, so the address passed
// and the address expected agree.
inline int g_paintContext;
// Not a real window: the pointer may be stored, compared and printed, but not dereferenced.
inline CWnd* const kView = reinterpret_cast<CWnd*>(static_cast<INT_PTR>(0x5150));
// Enough only for a video that leaves the buffer unwritten; a single row 641 pixels wide would
// take 1924 bytes.
inline BYTE g_buffer[16];

}  // namespace video_call_cases

// A CRecordingVideo in which every flag the accessors read is set, so that each answer differs
// from the neutral one.
inline void SetEveryFlag(CRecordingVideo& video) {
  // The zoom factor needs no setting, as its starting 1.0 already differs from the neutral 0.0.
  video.m_bInit = video.m_bStart = video.m_bPause = video.m_bFullScreen = TRUE;
  video.m_bSaving = video.m_bCapture = TRUE;
}

// The lambdas hold the wrapper set by reference, so it must outlive the returned table; a
// temporary would leave them dangling. The live texts rely on the recorder's default name and
// size: B-cam, 641 and 481.
template <class Calls>
std::vector<VideoCallCase> VideoCallCases(const Calls& c) {
  using namespace video_call_cases;
  // Captured by value, because this local is gone once the table is returned. Void rows have the
  // same text for neutral and live, so only the noted text shows whether the slot was reached.
  const std::wstring none = L"-";
  return {
      {"Init", [&c](CVideoInterface* p) { return Text(c.Init(p)); }, L"0", L"1", L"Init"},
      {"Start", [&c](CVideoInterface* p) { return Text(c.Start(p, kView, 1)); }, L"0", L"1",
       L"Start " + HexOf(kView) + L" 1"},
      {"Stop", [&c](CVideoInterface* p) { return Text(c.Stop(p)); }, L"0", L"1", L"Stop"},
      {"GetImage", [&c](CVideoInterface* p) { return Text(c.GetImage(p, g_buffer)); }, L"0", L"1",
       L"GetImage " + HexOf(g_buffer)},
      {"Release", [&c, none](CVideoInterface* p) { c.Release(p); return none; }, none, none, L"Release"},
      {"SaveBMPFile", [&c](CVideoInterface* p) { return Text(c.SaveBMPFile(p, L"C:\\a.bmp")); }, L"0", L"1",
       L"SaveBMPFile C:\\a.bmp"},
      {"SaveJPGFile", [&c](CVideoInterface* p) { return Text(c.SaveJPGFile(p, L"C:\\a.jpg")); }, L"0", L"1",
       L"SaveJPGFile C:\\a.jpg"},
      {"Pause", [&c](CVideoInterface* p) { return Text(c.Pause(p, TRUE)); }, L"0", L"1", L"Pause 1"},
      {"FullScreen", [&c, none](CVideoInterface* p) { c.FullScreen(p, TRUE); return none; }, none, none,
       L"FullScreen 1"},
      {"VideoSetting", [&c, none](CVideoInterface* p) { c.VideoSetting(p); return none; }, none, none,
       L"VideoSetting"},
      {"GetPanintMode", [&c](CVideoInterface* p) { return Text(c.GetPanintMode(p)); }, L"0", L"3",
       L"GetPanintMode"},
      {"VedeoScroll", [&c, none](CVideoInterface* p) { c.VedeoScroll(p, 2.5, -7.25); return none; }, none, none,
       L"VedeoScroll 2.5 -7.25"},
      {"GetColorKey", [&c](CVideoInterface* p) { return Text(c.GetColorKey(p)); }, L"0", Text(0x00100010ul),
       L"GetColorKey"},
      {"SaveVideo", [&c, none](CVideoInterface* p) { c.SaveVideo(p, L"C:\\v.avi"); return none; }, none, none,
       L"SaveVideo C:\\v.avi"},
      {"StopSave", [&c, none](CVideoInterface* p) { c.StopSave(p); return none; }, none, none, L"StopSave"},
      {"GetDeviceName", [&c](CVideoInterface* p) { return Text(c.GetDeviceName(p)); }, L"\"\"", L"\"B-cam\"",
       L"GetDeviceName"},
      {"GetWidth", [&c](CVideoInterface* p) { return Text(c.GetWidth(p)); }, L"0", L"641", L"GetWidth"},
      {"GetHeight", [&c](CVideoInterface* p) { return Text(c.GetHeight(p)); }, L"0", L"481", L"GetHeight"},
      {"IsInit", [&c](CVideoInterface* p) { return Text(c.IsInit(p)); }, L"0", L"1", L"IsInit"},
      {"IsStart", [&c](CVideoInterface* p) { return Text(c.IsStart(p)); }, L"0", L"1", L"IsStart"},
      {"IsPause", [&c](CVideoInterface* p) { return Text(c.IsPause(p)); }, L"0", L"1", L"IsPause"},
      {"IsFullScreen", [&c](CVideoInterface* p) { return Text(c.IsFullScreen(p)); }, L"0", L"1",
       L"IsFullScreen"},
      {"IsSaving", [&c](CVideoInterface* p) { return Text(c.IsSaving(p)); }, L"0", L"1", L"IsSaving"},
      {"GetTimes", [&c](CVideoInterface* p) { return Text(c.GetTimes(p)); }, Text(0.0), Text(1.0), L"GetTimes"},
      {"SetCapture", [&c, none](CVideoInterface* p) { c.SetCapture(p, TRUE); return none; }, none, none,
       L"SetCapture 1"},
      {"IsCapture", [&c](CVideoInterface* p) { return Text(c.IsCapture(p)); }, L"0", L"1", L"IsCapture"},
      {"SetPaintCallback",
       [&c, none](CVideoInterface* p) { c.SetPaintCallback(p, &PaintNothing, &g_paintContext); return none; },
       none, none,
       L"SetPaintCallback " + HexOf(reinterpret_cast<void*>(&PaintNothing)) + L" " + HexOf(&g_paintContext)},
  };
}
