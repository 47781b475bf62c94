/*
 * Keeps a set of address and kind pairs; both must match, so an object remembered as kind 1 is not
 * forgotten as kind 2.
 */
#include "library/LiveObjects.h"

#include <set>
#include <utility>

namespace measurix {
namespace {

std::set<std::pair<void*, int>>& Objects() {
  static std::set<std::pair<void*, int>> objects;
  return objects;
}

}  // namespace

void RememberObject(void* object, int kind) { Objects().insert({object, kind}); }

bool ForgetObject(void* object, int kind) { return Objects().erase({object, kind}) == 1; }

}  // namespace measurix
