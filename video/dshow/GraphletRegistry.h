#pragma once
// The library's registry of live Graphlet videos, in construction order, read by the hooks.

#include <framework/framework.h>

class Graphlet;

namespace graphlet {

void RegisterVideo(Graphlet* pVideo);
void UnregisterVideo(Graphlet* pVideo);
// The live videos, oldest first.
const CArray<Graphlet*, Graphlet*>& RegisteredVideos();
// Frees the registry's storage (at unload).
void FreeRegistry();

}  // namespace graphlet
