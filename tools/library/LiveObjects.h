#pragma once
// The objects the factory exports made and the host has not deleted yet, so that deletion
// only ever destroys such an object: a tool that a manager owns (handed out as a kind-1
// handle) or an object deleted before is left alone.
#include "ToolHandle.h"

namespace measurix {

void RememberObject(void* object, int kind);
// True, and forgotten, when `object` was made by a factory as `kind` and is still alive.
bool ForgetObject(void* object, int kind);

}  // namespace measurix
