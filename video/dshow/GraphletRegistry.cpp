// The registry of live videos.
#include "video/dshow/GraphletRegistry.h"

namespace graphlet {
namespace {

// The array is built on first use, so registering a video needs no set-up call.
CArray<Graphlet*, Graphlet*>& Videos() {
  static CArray<Graphlet*, Graphlet*> videos;
  return videos;
}

}  // namespace

void RegisterVideo(Graphlet* pVideo) { Videos().Add(pVideo); }

void UnregisterVideo(Graphlet* pVideo) {
  CArray<Graphlet*, Graphlet*>& videos = Videos();
  for (INT_PTR i = 0; i < videos.GetSize(); ++i) {
    if (videos[i] == pVideo) {
      // Later entries move down, so the rest stay in construction order; a pointer that was never
      // registered changes nothing.
      videos.RemoveAt(i);
      return;
    }
  }
}

const CArray<Graphlet*, Graphlet*>& RegisteredVideos() { return Videos(); }

void FreeRegistry() {
  Videos().RemoveAll();
  Videos().FreeExtra();
}

}  // namespace graphlet
