/*
 * Hands out zeroed blocks with a hidden header in front that carries the tag and a live marker. A
 * count of live blocks per tag rises on allocation and falls on free, so leaks can be counted by
 * tag. A scoped failure plan, kept under the same mutex, is consulted before memory is taken.
 */
#include "kernel/pool.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>

#include "kernel/irql.h"

namespace kernel {
namespace {

// The alignment makes the header size a multiple of the strictest fundamental alignment, so the
// caller's memory right behind it is aligned for ordinary types too.
struct alignas(std::max_align_t) Header {
  std::uint32_t magic;
  std::uint32_t tag;
  std::size_t bytes;
};
constexpr std::uint32_t kLiveMagic = 0x4C6F6F50;  // "PooL"
constexpr std::uint32_t kFreedMagic = 0x65657246;

struct Pool {
  std::mutex mutex;
  std::map<std::uint32_t, std::size_t> live;  // by tag
  bool failing = false;
  std::uint32_t fail_tag = 0;
  int skip = 0;
  int count = 0;
  int failed = 0;
};

// Never destroyed: work-queue threads outlive static destruction (they are not joined at
// process exit) and may still free a block while the process ends.
Pool& ThePool() {
  static Pool* const pool = new Pool;
  return *pool;
}

// Called with the pool mutex held. Tag 0 matches every tag and a negative count never runs out.
// With skip 2 and count 1, two matching allocations pass, the third fails and the fourth passes
// again.
bool InjectedFailure(Pool& p, std::uint32_t tag) {
  if (!p.failing || (p.fail_tag != 0 && p.fail_tag != tag)) return false;
  if (p.skip > 0) {
    --p.skip;
    return false;
  }
  if (p.count == 0) return false;
  if (p.count > 0) --p.count;
  ++p.failed;
  return true;
}

}  // namespace

void* AllocatePool(PoolType type, std::size_t bytes, std::uint32_t tag) {
  if (type == PoolType::Paged && CurrentIrql() >= Irql::Dispatch) {
    KernelFault("paged pool allocated at dispatch level");
  }
  Pool& p = ThePool();
  {
    std::lock_guard<std::mutex> guard(p.mutex);
    if (InjectedFailure(p, tag)) return nullptr;
  }
  // Without this test a huge request would wrap around in the sum below and yield a block that is
  // too small.
  if (bytes > std::numeric_limits<std::size_t>::max() - sizeof(Header)) return nullptr;
  void* block = std::calloc(1, sizeof(Header) + bytes);
  if (!block) return nullptr;
  auto* header = static_cast<Header*>(block);
  header->magic = kLiveMagic;
  header->tag = tag;
  header->bytes = bytes;
  {
    std::lock_guard<std::mutex> guard(p.mutex);
    ++p.live[tag];
  }
  return header + 1;
}

void FreePool(void* memory) {
  if (!memory) return;
  Header* header = static_cast<Header*>(memory) - 1;
  if (header->magic != kLiveMagic) KernelFault("pool block freed twice or not from the pool");
  header->magic = kFreedMagic;
  {
    Pool& p = ThePool();
    std::lock_guard<std::mutex> guard(p.mutex);
    auto it = p.live.find(header->tag);
    // Dropping a tag at zero keeps only tags with live blocks in the map.
    if (it != p.live.end() && --it->second == 0) p.live.erase(it);
  }
  std::free(header);
}

std::size_t OutstandingPoolAllocations(std::uint32_t tag) {
  Pool& p = ThePool();
  std::lock_guard<std::mutex> guard(p.mutex);
  if (tag != 0) {
    auto it = p.live.find(tag);
    return it == p.live.end() ? 0 : it->second;
  }
  std::size_t total = 0;
  for (const auto& [t, n] : p.live) total += n;
  return total;
}

ScopedPoolFailure::ScopedPoolFailure(std::uint32_t tag, int skip, int count) {
  Pool& p = ThePool();
  std::lock_guard<std::mutex> guard(p.mutex);
  p.failing = true;
  p.fail_tag = tag;
  p.skip = skip;
  p.count = count;
  p.failed = 0;
}

ScopedPoolFailure::~ScopedPoolFailure() {
  Pool& p = ThePool();
  std::lock_guard<std::mutex> guard(p.mutex);
  p.failing = false;
}

int ScopedPoolFailure::Failed() const {
  Pool& p = ThePool();
  std::lock_guard<std::mutex> guard(p.mutex);
  return p.failed;
}

}  // namespace kernel
