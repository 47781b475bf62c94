// The video wrappers QV_Video_* of the program's video manager, in their one shared form
// (CVideoCalls), for the documents under test: they call through whatever video a test hands
// the document, where the manager's own would call only videos it handed out itself.
#include "video/interface/VideoCalls.h"
#include "video/interface/VideoWrapperList.h"
#include "video/manager/Feedwright.h"

namespace {
const CVideoCalls g_testVideoCalls;
}  // namespace

DEFINE_VIDEO_WRAPPERS(QV_Video_, g_testVideoCalls)
