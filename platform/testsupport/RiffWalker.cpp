/*
 * Parses a RIFF file held in memory into a tree of chunks. The chunks store offsets, not data, so
 * the caller keeps the byte buffer. WalkRiff checks the outer header, then WalkChildren recurses
 * into LISTs, holding chunks to the bounds of their parent. The first fault ends the walk with a
 * message and no tree.
 */
#include "testsupport/RiffWalker.h"

#include <cstdio>

namespace testsupport {
namespace {

// Nothing is checked here: callers first make sure that four bytes follow the offset.
std::string FourccAt(const std::vector<std::uint8_t>& b, std::uint64_t at) {
  return std::string(reinterpret_cast<const char*>(b.data() + at), 4);
}

bool WalkChildren(const std::vector<std::uint8_t>& b, std::uint64_t from, std::uint64_t to,
                  RiffChunk& parent, std::string& error, int depth) {
  std::uint64_t at = from;
  while (at < to) {
    if (to - at < 8) {
      error = "a chunk header crosses the end of its list at " + std::to_string(at);
      return false;
    }
    RiffChunk chunk;
    chunk.id = FourccAt(b, at);
    chunk.size = ReadU32(b, at + 4);
    // The sum is 64 bits wide, so a huge size cannot wrap around and pass the next check.
    const std::uint64_t end = at + 8 + chunk.size;
    if (end > to) {
      error = "chunk " + chunk.id + " at " + std::to_string(at) + " runs past its list";
      return false;
    }
    chunk.dataAt = at + 8;
    if (chunk.id == "LIST") {
      // Depth starts at 0, so nine LISTs may nest and a tenth is refused, which bounds the
      // recursion.
      if (chunk.size < 4 || depth > 8) {
        error = "bad LIST at " + std::to_string(at);
        return false;
      }
      chunk.listType = FourccAt(b, at + 8);
      // The list type takes the first four data bytes: a LIST at 12 has its type at 20 and its
      // children from 24.
      chunk.dataAt = at + 12;
      if (!WalkChildren(b, at + 12, end, chunk, error, depth + 1)) return false;
    }
    parent.children.push_back(std::move(chunk));
    // Chunks start at even offsets: one at 12 with size 5 ends at 25, and the next starts at 26.
    at = end + (end & 1);
  }
  if (at != to) {
    // Only the pad byte of the last chunk may reach past the list's end, and only by one.
    if (at != to + 1) {
      error = "list contents end off their size";
      return false;
    }
  }
  return true;
}

}  // namespace

const RiffChunk* RiffChunk::Child(const std::string& name) const {
  for (const auto& c : children)
    if (c.id == name || (c.id == "LIST" && c.listType == name)) return &c;
  return nullptr;
}

std::vector<const RiffChunk*> RiffChunk::All(const std::string& id) const {
  std::vector<const RiffChunk*> found;
  for (const auto& c : children)
    if (c.id == id) found.push_back(&c);
  return found;
}

std::optional<RiffChunk> WalkRiff(const std::vector<std::uint8_t>& file, std::string& error) {
  if (file.size() < 12 || FourccAt(file, 0) != "RIFF") {
    error = "no RIFF header";
    return std::nullopt;
  }
  RiffChunk riff;
  riff.id = "RIFF";
  riff.size = ReadU32(file, 4);
  riff.listType = FourccAt(file, 8);
  riff.dataAt = 12;
  // The size leaves out the tag and itself: a file of 100 bytes states 92.
  if (std::uint64_t{riff.size} + 8 != file.size()) {
    error = "the RIFF size " + std::to_string(riff.size) + " does not match the file's " +
            std::to_string(file.size()) + " bytes";
    return std::nullopt;
  }
  if (!WalkChildren(file, 12, file.size(), riff, error, 0)) return std::nullopt;
  return riff;
}

std::uint32_t ReadU32(const std::vector<std::uint8_t>& b, std::uint64_t at) {
  if (at + 4 > b.size()) return 0;
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::vector<std::uint8_t> ReadWholeFile(const std::wstring& path) {
  std::vector<std::uint8_t> bytes;
  std::FILE* f = _wfopen(path.c_str(), L"rb");
  if (!f) return bytes;
  std::uint8_t buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
    bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(f);
  return bytes;
}

}  // namespace testsupport
