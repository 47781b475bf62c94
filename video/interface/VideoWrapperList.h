#pragma once
// The exported video wrappers, listed once: every library that exports them (Feedwright's
// QV_Video_*, Framelet's QV_VFWVideo_*) and every program that supplies its own declares and
// defines them from this list, so that a wrapper added here reaches all of them.
//
// VIDEO_WRAPPER_LIST(X, prefix, calls) expands X(prefix, calls, result, name, (parameters),
// (arguments)) once per wrapper, in the order of the slots of CVideoInterface.

#include "video/interface/VideoInterface.h"

#define VIDEO_WRAPPER_LIST(X, prefix, calls)                                                     \
  X(prefix, calls, BOOL, Init, (CVideoInterface * pVideo), (pVideo))                              \
  X(prefix, calls, BOOL, Start, (CVideoInterface * pVideo, CWnd * pView, int nMode),              \
    (pVideo, pView, nMode))                                                                       \
  X(prefix, calls, BOOL, Stop, (CVideoInterface * pVideo), (pVideo))                              \
  X(prefix, calls, BOOL, GetImage, (CVideoInterface * pVideo, BYTE * pBuffer), (pVideo, pBuffer)) \
  X(prefix, calls, void, Release, (CVideoInterface * pVideo), (pVideo))                           \
  X(prefix, calls, BOOL, SaveBMPFile, (CVideoInterface * pVideo, CString strPath),                \
    (pVideo, strPath))                                                                            \
  X(prefix, calls, BOOL, SaveJPGFile, (CVideoInterface * pVideo, CString strPath),                \
    (pVideo, strPath))                                                                            \
  X(prefix, calls, BOOL, Pause, (CVideoInterface * pVideo, BOOL bPause), (pVideo, bPause))        \
  X(prefix, calls, void, FullScreen, (CVideoInterface * pVideo, BOOL bOn), (pVideo, bOn))         \
  X(prefix, calls, void, VideoSetting, (CVideoInterface * pVideo), (pVideo))                      \
  X(prefix, calls, int, GetPanintMode, (CVideoInterface * pVideo), (pVideo))                      \
  X(prefix, calls, void, VedeoScroll, (CVideoInterface * pVideo, double x, double y),             \
    (pVideo, x, y))                                                                               \
  X(prefix, calls, COLORREF, GetColorKey, (CVideoInterface * pVideo), (pVideo))                   \
  X(prefix, calls, void, SaveVideo, (CVideoInterface * pVideo, CString strPath),                  \
    (pVideo, strPath))                                                                            \
  X(prefix, calls, void, StopSave, (CVideoInterface * pVideo), (pVideo))                          \
  X(prefix, calls, CString, GetDeviceName, (CVideoInterface * pVideo), (pVideo))                  \
  X(prefix, calls, int, GetWidth, (CVideoInterface * pVideo), (pVideo))                           \
  X(prefix, calls, int, GetHeight, (CVideoInterface * pVideo), (pVideo))                          \
  X(prefix, calls, BOOL, IsInit, (CVideoInterface * pVideo), (pVideo))                            \
  X(prefix, calls, BOOL, IsStart, (CVideoInterface * pVideo), (pVideo))                           \
  X(prefix, calls, BOOL, IsPause, (CVideoInterface * pVideo), (pVideo))                           \
  X(prefix, calls, BOOL, IsFullScreen, (CVideoInterface * pVideo), (pVideo))                      \
  X(prefix, calls, BOOL, IsSaving, (CVideoInterface * pVideo), (pVideo))                          \
  X(prefix, calls, double, GetTimes, (CVideoInterface * pVideo), (pVideo))                        \
  X(prefix, calls, void, SetCapture, (CVideoInterface * pVideo, BOOL bInUse), (pVideo, bInUse))   \
  X(prefix, calls, BOOL, IsCapture, (CVideoInterface * pVideo), (pVideo))                         \
  X(prefix, calls, void, SetPaintCallback,                                                        \
    (CVideoInterface * pVideo, VideoPaintCallback pfn, void* pContext), (pVideo, pfn, pContext))

#define VIDEO_WRAPPER_DECLARATION(prefix, calls, result, name, parameters, arguments) \
  result prefix##name parameters;
#define VIDEO_WRAPPER_DEFINITION(prefix, calls, result, name, parameters, arguments) \
  result prefix##name parameters { return (calls).name arguments; }

// The declarations of the wrappers named <prefix><name> (inside the exporter's extern "C").
#define DECLARE_VIDEO_WRAPPERS(prefix) VIDEO_WRAPPER_LIST(VIDEO_WRAPPER_DECLARATION, prefix, )
// The wrappers named <prefix><name>, each returning what <calls> (a CVideoCalls) answers.
#define DEFINE_VIDEO_WRAPPERS(prefix, calls) VIDEO_WRAPPER_LIST(VIDEO_WRAPPER_DEFINITION, prefix, calls)
