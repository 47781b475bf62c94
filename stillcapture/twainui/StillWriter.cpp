// The still file: header and pixels in one buffer, replacing the old file in one step.
#include "stillcapture/twainui/StillWriter.h"

#include <cstring>
#include <vector>

#include "utils/FileReplacement.h"

namespace twinora {

bool WriteStillFile(const std::wstring& path, const BITMAPINFOHEADER& header, std::span<const BYTE> pixels) {
  if (path.empty() || pixels.size() != header.biSizeImage) return false;
  std::vector<BYTE> bytes(sizeof(header) + pixels.size());
  std::memcpy(bytes.data(), &header, sizeof(header));
  if (!pixels.empty()) std::memcpy(bytes.data() + sizeof(header), pixels.data(), pixels.size());
  return ReplaceFileContents(CString(path.c_str()), bytes.data(), bytes.size()) != FALSE;
}

}  // namespace twinora
