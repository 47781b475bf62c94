#include "platform/capturefilter/FilterClasses.h"

namespace capturefilter {

namespace {

// CLSID_CustPropertyPage and CLSID_EffectPropertyPage of the Zentra3 page server.
constexpr CLSID kZentra3Pages[] = {
    {0x0E2F8912, 0x84FF, 0x46A6, {0x9E, 0x64, 0xB8, 0x3B, 0xAB, 0xB3, 0x6A, 0x7D}},
    {0x6AE8F9C6, 0x64DF, 0x41E7, {0x84, 0x0C, 0x1C, 0x73, 0x75, 0xB4, 0x7B, 0x9B}},
};
// CLSID_VideoPage5x and CLSID_EffectPage5x of the Zentra5 family.
constexpr CLSID kZentra5Pages[] = {
    {0x54A0DFAF, 0x38F3, 0x4E64, {0xB0, 0x2E, 0x6B, 0x6C, 0xF0, 0xC2, 0x44, 0xC4}},
    {0x6CB7EA66, 0xEC02, 0x4166, {0xBA, 0x42, 0xE6, 0x9E, 0x44, 0x5A, 0x01, 0x51}},
};

}  // namespace

std::span<const CLSID> FamilyPages(devicehost::CameraFamily family) {
  return family == devicehost::CameraFamily::Zentra5 ? std::span<const CLSID>(kZentra5Pages)
                                                     : std::span<const CLSID>(kZentra3Pages);
}

}  // namespace capturefilter
