#pragma once
// The class ids of Tunepane's two property pages, as hosts open them.
#include <windows.h>

namespace tunepane {

// {0E2F8912-84FF-46A6-9E64-B83BABB36A7D}: the video-settings page.
inline constexpr CLSID CLSID_CustPropertyPage = {0x0E2F8912, 0x84FF, 0x46A6,
                                                 {0x9E, 0x64, 0xB8, 0x3B, 0xAB, 0xB3, 0x6A, 0x7D}};
// {6AE8F9C6-64DF-41E7-840C-1C7375B47B9B}: the effects and photo-frame page.
inline constexpr CLSID CLSID_EffectPropertyPage = {0x6AE8F9C6, 0x64DF, 0x41E7,
                                                   {0x84, 0x0C, 0x1C, 0x73, 0x75, 0xB4, 0x7B, 0x9B}};

}  // namespace tunepane
