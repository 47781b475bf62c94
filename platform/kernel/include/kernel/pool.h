#pragma once
// Pool memory with tags: every allocation is counted per tag (tests check that nothing leaks),
// and tests can make chosen allocations fail to drive the drivers' failure paths.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace kernel {

enum class PoolType : std::uint8_t { NonPaged, Paged };

// A four-character tag, first character in the low byte as it shows in a memory dump.
constexpr std::uint32_t PoolTag(const char (&text)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])) << 24;
}

// Zero-filled memory, or null when the allocation fails (or a test made it fail).
void* AllocatePool(PoolType type, std::size_t bytes, std::uint32_t tag);
// Frees memory from AllocatePool; null is ignored.
void FreePool(void* memory);

// Live allocations with `tag` (0: all tags).
std::size_t OutstandingPoolAllocations(std::uint32_t tag = 0);

// Owning pointer for pool memory.
struct PoolDeleter {
  void operator()(void* memory) const { FreePool(memory); }
};
using PoolBuffer = std::unique_ptr<std::uint8_t[], PoolDeleter>;
inline PoolBuffer AllocatePoolBuffer(PoolType type, std::size_t bytes, std::uint32_t tag) {
  return PoolBuffer(static_cast<std::uint8_t*>(AllocatePool(type, bytes, tag)));
}

// For the life of the scope, allocations with `tag` (0: any tag) fail: after `skip` of them
// have succeeded, the next `count` fail (a negative count: all of them).
class ScopedPoolFailure {
 public:
  ScopedPoolFailure(std::uint32_t tag, int skip, int count);
  ~ScopedPoolFailure();
  ScopedPoolFailure(const ScopedPoolFailure&) = delete;
  ScopedPoolFailure& operator=(const ScopedPoolFailure&) = delete;
  // Allocations this rule made fail so far.
  int Failed() const;
};

}  // namespace kernel
