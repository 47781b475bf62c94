#pragma once
// CVideoBackEnd: the five exports through which the video manager drives one back end (its
// module names, its module manager, a new video from it, and the name of its entry in the
// selection dialog). The library fills one for Graphlet and one for Framelet with its imports.

#include <framework/framework.h>

#include "video/interface/VideoInterface.h"

struct CVideoBackEnd {
  CStringArray* (*pfnGetModuleNames)();
  CVideoArray* (*pfnCreateManager)();
  void (*pfnDelete)(CVideoArray* pManager);
  CVideoInterface* (*pfnGetVideo)(CVideoArray* pManager);
  CString (*pfnGetManagerName)(CVideoArray* pManager);
};
