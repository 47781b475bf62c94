#pragma once
// The still JPEG files of motion detection: a flagged camera frame written as it was received
// to <WorkingFolder>\img\pic<NNNN>.jpg.
#include <atomic>
#include <cstdint>
#include <span>
#include <string>

#include "drivers/zentra5/control/settings_keys.h"
#include "kernel/status.h"

namespace zentra5 {

// "pic<NNNN>.jpg" for the file counter modulo 10,000, in four digits with leading zeros.
std::u16string StillFileName(std::uint32_t counter);

// WriteJpegStillFile: writes `frame` to <WorkingFolder>\img\pic<NNNN>.jpg, created or
// overwritten (tried twice), in 512-byte pieces; then the counter advances, whether or not the
// file could be written. The img folder is not created: without it no file is written.
kernel::NTSTATUS WriteJpegStillFile(Settings& settings, std::span<const std::uint8_t> frame,
                                    std::atomic<std::uint32_t>& counter);

}  // namespace zentra5
