#pragma once
// A RIFF reader for tests, written apart from any writer it checks: walks a file's chunks into
// a tree, refusing any size that leaves its parent or the file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct RiffChunk {
  std::string id;        // "RIFF", "LIST" or a chunk's fourcc
  std::string listType;  // "AVI ", "hdrl", ... for RIFF and LIST chunks
  std::uint64_t dataAt = 0;  // file offset of the chunk's data (after the list type for lists)
  std::uint32_t size = 0;    // the chunk's size field
  std::vector<RiffChunk> children;

  // The child with this id (or, for lists, this list type), the first one.
  const RiffChunk* Child(const std::string& name) const;
  // Children with this id.
  std::vector<const RiffChunk*> All(const std::string& id) const;
};

// The whole file as one RIFF chunk; nothing (and `error` says why) when it is not well formed.
std::optional<RiffChunk> WalkRiff(const std::vector<std::uint8_t>& file, std::string& error);

std::uint32_t ReadU32(const std::vector<std::uint8_t>& bytes, std::uint64_t at);
std::vector<std::uint8_t> ReadWholeFile(const std::wstring& path);

}  // namespace testsupport
