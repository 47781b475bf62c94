#pragma once
// The exports of Framelet (Framelet_CH.dll and Framelet_EN.dll), the Video-for-Windows back end: its module names,
// its module manager of videos, and the video wrappers QV_VFWVideo_* (one per slot of
// CVideoInterface, each under the library's module state; NULL gets the neutral result).
#include "framework/StringArray.h"
#include "video/interface/VideoInterface.h"
#include "video/interface/VideoWrapperList.h"

extern "C" {
// Empties the library's module-name array, adds "Framelet_EN 1.3.0.1" (Framelet_CH:
// "Framelet_CH 1.3.0.1") and returns it (the library owns it).
CStringArray* QV_VFWVideo_GetModuleNames();
// A new, empty module manager.
CVideoArray* QV_VFWVideo_CreateManager();
// Deletes every video of the manager, then the manager; NULL is ignored.
void QV_VFWVideo_Delete(CVideoArray* pManager);
// A new video, probed (Init) and appended to the manager; NULL, after the message "Can't Find
// Devices!", when the probe fails; NULL for a NULL manager.
CVideoInterface* QV_VFWVideo_GetVideo(CVideoArray* pManager);
// "VFWVideo"; "" for NULL.
CString QV_VFWVideo_GetManagerName(CVideoArray* pManager);

// The video wrappers, declared from their one list.
DECLARE_VIDEO_WRAPPERS(QV_VFWVideo_)
}
