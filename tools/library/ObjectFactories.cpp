/*
 * Builds the one maker table on first use, so static registrations may run in any order.
 */
#include "library/ObjectFactories.h"

namespace measurix {

ObjectFactories& Factories() {
  static ObjectFactories factories;
  return factories;
}

}  // namespace measurix
