/*
 * Converts between a camera's address (family, product id and instance number) and the device path
 * text that names it, and derives the matching pipe and instance names. The family table
 * kCameraFamilies supplies the names and vendor ids for both directions, so a path built by
 * DevicePath parses back to the same address as long as its instance is within the range
 * ParseDevicePath accepts. Parsing ignores case but is otherwise strict: a mismatch gives an empty
 * result, not a partial address.
 */
#include "platform/devicehost/client/CameraFamilies.h"

#include <cwctype>

namespace devicehost {
namespace {

// Must stay lower case, because ParseDevicePath compares it with lowered text.
constexpr std::wstring_view kCaptureClassText = L"{65e8773d-8f56-11d0-a3b9-00a0c9223196}";

std::wstring Lower(std::wstring_view text) {
  std::wstring lower(text);
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
  return lower;
}

// Reads a number of exactly `digits` digits in `base` (digits 0 for 1..5 decimal digits).
std::optional<std::uint32_t> ReadNumber(std::wstring_view text, int base, std::size_t digits) {
  // Five decimal digits reach at most 99999 and four hex digits 0xFFFF, so the sum below cannot
  // overflow for these callers.
  if (text.empty() || (digits && text.size() != digits) || (!digits && text.size() > 5)) return std::nullopt;
  std::uint32_t value = 0;
  for (wchar_t c : text) {
    int d = -1;
    // Only lower-case hex letters count, so callers lower the text first.
    if (c >= L'0' && c <= L'9') d = c - L'0';
    else if (base == 16 && c >= L'a' && c <= L'f') d = c - L'a' + 10;
    if (d < 0) return std::nullopt;
    value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
  }
  return value;
}

wchar_t HexDigit(unsigned v) { return static_cast<wchar_t>(v < 10 ? L'0' + v : L'a' + v - 10); }

}  // namespace

// A family missing from the table gets the first entry, whereas FamilyOfFilter returns null for an
// unknown filter.
const CameraFamilyInfo& FamilyInfo(CameraFamily family) {
  for (const CameraFamilyInfo& info : kCameraFamilies) {
    if (info.family == family) return info;
  }
  return kCameraFamilies[0];
}

const CameraFamilyInfo* FamilyOfFilter(const CLSID& clsid) {
  for (const CameraFamilyInfo& info : kCameraFamilies) {
    if (IsEqualGUID(info.filterClsid, clsid)) return &info;
  }
  return nullptr;
}

std::wstring DevicePath(const CameraAddress& camera) {
  const CameraFamilyInfo& info = FamilyInfo(camera.family);
  std::wstring path = L"\\\\?\\usb#vid_";
  // Takes four bits at a time from the top, keeping leading zeros: 0x0301 gives 0, 3, 0, 1.
  for (int shift = 12; shift >= 0; shift -= 4) path += HexDigit((info.vendorId >> shift) & 0xF);
  path += L"&pid_";
  for (int shift = 12; shift >= 0; shift -= 4) path += HexDigit((camera.productId >> shift) & 0xF);
  path += L"#" + Lower(info.name) + L"." + std::to_wstring(camera.instance) + L"#";
  path += kCaptureClassText;
  path += L"\\global";
  return path;
}

std::optional<CameraAddress> ParseDevicePath(std::wstring_view path) {
  if (path.size() > 256) return std::nullopt;
  // The views below point into this copy, so it must outlive them.
  const std::wstring text = Lower(path);
  const std::wstring_view head = L"\\\\?\\usb#vid_";
  const std::wstring tail = std::wstring(L"#") + std::wstring(kCaptureClassText) + L"\\global";
  // The length test comes first so that the subtractions cannot wrap and head and tail cannot
  // overlap.
  if (text.size() < head.size() + tail.size() || text.compare(0, head.size(), head) != 0 ||
      text.compare(text.size() - tail.size(), tail.size(), tail) != 0) {
    return std::nullopt;
  }
  // What lies between: 2e1a&pid_0301#zentra3.1
  const std::wstring_view middle = std::wstring_view(text).substr(head.size(), text.size() - head.size() - tail.size());
  // Fixed offsets: vendor at 0, "&pid_" at 4, product at 9, '#' at 13, name from 14. The minimum
  // of 15 keeps these reads in range.
  if (middle.size() < 15 || middle.substr(4, 5) != L"&pid_" || middle[13] != L'#') return std::nullopt;
  const auto vendor = ReadNumber(middle.substr(0, 4), 16, 4);
  const auto product = ReadNumber(middle.substr(9, 4), 16, 4);
  const std::wstring_view instanceName = middle.substr(14);
  // Splits at the first dot, so a family name containing one would not parse.
  const std::size_t dot = instanceName.find(L'.');
  if (!vendor || !product || dot == std::wstring_view::npos) return std::nullopt;
  const auto instance = ReadNumber(instanceName.substr(dot + 1), 10, 0);
  if (!instance || *instance < 1 || *instance > kMaxCameraInstance) return std::nullopt;
  for (const CameraFamilyInfo& info : kCameraFamilies) {
    if (info.vendorId == *vendor && Lower(info.name) == instanceName.substr(0, dot)) {
      // The number is written without leading zeros; another spelling names no camera.
      if (std::to_wstring(*instance) != instanceName.substr(dot + 1)) return std::nullopt;
      // The product id is passed on without being checked against the family; four hex digits fit
      // 16 bits.
      return CameraAddress{info.family, static_cast<std::uint16_t>(*product), *instance};
    }
  }
  return std::nullopt;
}

// Keeps the table's spelling of the name, unlike DevicePath, which lowers it.
std::wstring HostPipeName(CameraFamily family, std::uint32_t instance) {
  return L"\\\\.\\pipe\\" + std::wstring(FamilyInfo(family).name) + L"Host." + std::to_wstring(instance);
}

std::wstring DeviceInstanceName(CameraFamily family, std::uint32_t instance) {
  return std::wstring(FamilyInfo(family).name) + L"." + std::to_wstring(instance);
}

}  // namespace devicehost
