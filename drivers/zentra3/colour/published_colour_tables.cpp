/*
 * Replaces and copies the table set whole under one spin lock, so a reader cannot get half an
 * update.
 */
#include "drivers/zentra3/colour/published_colour_tables.h"

namespace zentrax::colour {

void PublishedColourTables::Publish(const zentra3::road::ColourTables& tables) {
  kernel::SpinLockGuard guard(lock_);
  tables_ = tables;
}

void PublishedColourTables::CopyTo(zentra3::road::ColourTables& out) {
  kernel::SpinLockGuard guard(lock_);
  out = tables_;
}

}  // namespace zentrax::colour
