#pragma once
// The exports of Feedwright (Feedwright_CH.dll, Feedwright_EN.dll), the video manager: the
// manager's life, its module names, the choice of a video and the enabling of back ends, and
// the video wrappers QV_Video_* (one per slot of CVideoInterface, each under the library's
// module state). A wrapper calls through only a video that the manager handed out and whose
// back end still lives; any other handle, NULL included, gets the neutral result.

#include <framework/framework.h>

#include "video/interface/VideoInterface.h"
#include "video/interface/VideoWrapperList.h"

extern "C" {

// Makes the manager when there is none; a second call does nothing.
void QV_VideoManager_InitVideoManager();
// Releases the back ends and deletes the manager, when there is one.
void QV_VideoManager_ReleaseVideoManager();
// Feedwright's module name, then Framelet's, then Graphlet's (owned by Feedwright); NULL
// without a manager.
CStringArray* QV_VideoManager_GetModuleNames();
// Dialog 158 and the chosen video; NULL without a manager, when nothing is usable, on Cancel,
// or when the chosen back end makes no video.
CVideoInterface* QV_VideoManager_GetVideo();
// The number of entries dialog 158 would offer; 0 without a manager.
int QV_VideoManager_GetUsableVideoNum();
// Dialog 14000 "Video Manager"; nothing without a manager or while a video is started or held.
void QV_VideoManager_VideoManagerConfig();

// The video wrappers, declared from their one list.
DECLARE_VIDEO_WRAPPERS(QV_Video_)

}  // extern "C"
