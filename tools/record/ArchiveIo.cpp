/*
 * Moves single values between a CArchive and memory. Integers, doubles and points pass their own
 * bytes through ReadExact and WriteRaw, while strings use the archive's own operators. Nothing in
 * the stream marks a value's type, so reads must follow the order of the writes.
 */
#include "record/ArchiveIo.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace measurix::archive_io {

void ReadExact(CArchive& ar, void* data, std::size_t bytes) {
  auto* out = static_cast<std::uint8_t*>(data);
  while (bytes > 0) {
    // Sizes are size_t but the archive counts in UINT, so the block goes in pieces of at most 1
    // MiB: 2.5 MiB takes three calls.
    const UINT chunk = static_cast<UINT>(std::min<std::size_t>(bytes, 1u << 20));
    ar.EnsureRead(out, chunk);
    out += chunk;
    bytes -= chunk;
  }
}

void WriteRaw(CArchive& ar, const void* data, std::size_t bytes) {
  const auto* in = static_cast<const std::uint8_t*>(data);
  while (bytes > 0) {
    const UINT chunk = static_cast<UINT>(std::min<std::size_t>(bytes, 1u << 20));
    ar.Write(in, chunk);
    in += chunk;
    bytes -= chunk;
  }
}

std::int32_t ReadInt32(CArchive& ar) {
  std::int32_t value = 0;
  ReadExact(ar, &value, sizeof value);
  return value;
}

void WriteInt32(CArchive& ar, std::int32_t value) { WriteRaw(ar, &value, sizeof value); }

double ReadDouble(CArchive& ar) {
  double value = 0;
  ReadExact(ar, &value, sizeof value);
  return value;
}

void WriteDouble(CArchive& ar, double value) { WriteRaw(ar, &value, sizeof value); }

CPoint ReadPoint(CArchive& ar) {
  std::int32_t xy[2];
  ReadExact(ar, xy, sizeof xy);
  return CPoint(xy[0], xy[1]);
}

void WritePoint(CArchive& ar, const CPoint& point) {
  // Both coordinates are narrowed to 32 bits, x first, so a point takes 8 bytes as ReadPoint
  // expects.
  const std::int32_t xy[2] = {static_cast<std::int32_t>(point.x),
                              static_cast<std::int32_t>(point.y)};
  WriteRaw(ar, xy, sizeof xy);
}

CString ReadString(CArchive& ar) {
  CString text;
  ar >> text;
  return text;
}

void WriteString(CArchive& ar, const CString& text) { ar << text; }

}  // namespace measurix::archive_io
