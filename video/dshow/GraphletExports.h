#pragma once
// The exported functions of Graphlet_CH.dll and Graphlet_EN.dll, as the video manager imports them.

#include <framework/framework.h>

#include "video/interface/VideoInterface.h"

extern "C" {

// Empties the library's module-name array, adds "Graphlet_CH 1.4.0.1" (Graphlet_EN:
// "Graphlet_EN 1.4.0.1") and returns it; the library owns it.
CStringArray* QV_DShowVideo_GetModuleNames();
// A new, empty module manager.
CVideoArray* QV_Graphlet_CreateManager();
// Deletes every video of the manager in array order, then the manager; NULL is ignored.
void QV_Graphlet_Delete(CVideoArray* pManager);
// A new video, initialised and appended to the manager; NULL (after telling the person that no
// device was found) when there is no video capture device, or for a NULL manager.
CVideoInterface* QV_Graphlet_GetVideo(CVideoArray* pManager);
// "DShowDisplay"; "" for NULL.
CString QV_Graphlet_GetManagerName(CVideoArray* pManager);

}  // extern "C"
