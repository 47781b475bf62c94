#pragma once
// Archive bytes written out by hand from the archive format (little-endian 32-bit integers,
// raw doubles, wide strings marked FF FE FF with their length), for golden-byte checks; and
// storing into and loading from memory through the framework's archive.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <framework/framework.h>

namespace measurix_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes& operator<<(Bytes& out, std::int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
  return out;
}

inline Bytes& operator<<(Bytes& out, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  return out;
}

inline Bytes& operator<<(Bytes& out, const std::wstring& s) {
  out.push_back(0xFF);
  out.push_back(0xFE);
  out.push_back(0xFF);
  const std::size_t n = s.size();
  if (n < 0xFF) {
    out.push_back(static_cast<std::uint8_t>(n));
  } else if (n < 0xFFFE) {
    out.push_back(0xFF);
    out.push_back(static_cast<std::uint8_t>(n));
    out.push_back(static_cast<std::uint8_t>(n >> 8));
  } else {
    out.push_back(0xFF);
    out.push_back(0xFF);
    out.push_back(0xFF);
    out << static_cast<std::int32_t>(n);
  }
  for (wchar_t c : s) {
    out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return out;
}

inline Bytes& operator<<(Bytes& out, const Bytes& more) {
  out.insert(out.end(), more.begin(), more.end());
  return out;
}

// What `store` writes into a fresh archive.
inline Bytes StoreToBytes(const std::function<void(CArchive&)>& store) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    store(ar);
    ar.Close();
  }
  const auto length = static_cast<std::size_t>(file.GetLength());
  Bytes bytes(length);
  file.SeekToBegin();
  if (length > 0) file.Read(bytes.data(), static_cast<UINT>(length));
  return bytes;
}

// Runs `load` on an archive over `bytes`.
inline void LoadFromBytes(const Bytes& bytes, const std::function<void(CArchive&)>& load) {
  Bytes copy = bytes;
  copy.push_back(0);  // a valid address for an empty archive
  CMemFile file(copy.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  load(ar);
}

}  // namespace measurix_test
