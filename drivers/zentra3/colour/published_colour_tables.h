#pragma once
// The conversion tables of the picture controls as the frame road takes them: the colour
// processing publishes new ones while the road converts a frame with its own copy.
#include "drivers/zentra3/road/colour_conversion.h"
#include "kernel/sync.h"

namespace zentrax::colour {

class PublishedColourTables {
 public:
  PublishedColourTables() : tables_(zentra3::road::NeutralColourTables()) {}

  void Publish(const zentra3::road::ColourTables& tables);
  // The tables last published (the neutral ones before the first), copied whole.
  void CopyTo(zentra3::road::ColourTables& out);

 private:
  kernel::SpinLock lock_;
  zentra3::road::ColourTables tables_;  // lock_
};

}  // namespace zentrax::colour
