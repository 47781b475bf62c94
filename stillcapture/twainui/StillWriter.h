#pragma once
// The still file written whole: TopDIB<n>.COL is read by the data source as soon as it is told,
// so it never stands half-written.
#include <windows.h>

#include <span>
#include <string>

namespace twinora {

// Writes header and pixels to `path` by way of a temporary file beside it, which then takes
// its name; false (and the old file untouched) when anything fails or the pixels do not fill
// the header's image.
bool WriteStillFile(const std::wstring& path, const BITMAPINFOHEADER& header, std::span<const BYTE> pixels);

}  // namespace twinora
