#pragma once
// The classes of the capture filter's server beside the filters themselves (the proc-amp and
// format pages), and the property pages each camera family's software registers for its
// cameras.
#include <windows.h>

#include <span>

#include "platform/devicehost/client/CameraFamilies.h"

namespace capturefilter {

// {C243A29C-7081-4F15-8820-B5FB3739B813}
inline constexpr CLSID CLSID_CaptureProcAmpPage = {0xC243A29C, 0x7081, 0x4F15,
                                                   {0x88, 0x20, 0xB5, 0xFB, 0x37, 0x39, 0xB8, 0x13}};
// {7633D985-CE44-4301-B3BE-2A1FE2EC3C89}
inline constexpr CLSID CLSID_CaptureFormatPage = {0x7633D985, 0xCE44, 0x4301,
                                                  {0xB3, 0xBE, 0x2A, 0x1F, 0xE2, 0xEC, 0x3C, 0x89}};

// The family's own pages (the video-settings and effects pages), in the order a property
// frame shows them. The filter lists those whose class is registered on the machine.
std::span<const CLSID> FamilyPages(devicehost::CameraFamily family);

}  // namespace capturefilter
