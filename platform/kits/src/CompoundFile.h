#pragma once
// A compound file (structured storage, version 3: 512-byte sectors) holding one stream under
// its root storage, as a workbook file holds its "Workbook" stream.

#include <cstdint>
#include <string>
#include <vector>

namespace kits {

// The largest stream the writer takes: its size field is 32 bits in version 3.
constexpr uint64_t kMaxCompoundStreamBytes = 0x7FFFFFFFull;

// The bytes of a compound file whose root storage holds one stream of that name (at most 31
// UTF-16 units) and those contents. Streams under 4096 bytes go into the mini stream, as the
// format asks. Empty when the name or the stream is too long.
std::vector<uint8_t> BuildCompoundFile(const std::wstring& streamName, const std::vector<uint8_t>& stream);

}  // namespace kits
