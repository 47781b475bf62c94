/*
 * Exercises the pool allocator through its public calls: memory comes back zeroed, live
 * allocations are counted per tag, and a failure plan active for one scope makes chosen
 * allocations return null. Each test allocates under a tag of its own, so neither disturbs the
 * other's count.
 */
#include "kernel/pool.h"

#include <gtest/gtest.h>

#include <vector>

namespace kernel {
namespace {

TEST(Pool, MemoryIsZeroedAndCountedPerTagUntilFreed) {
  constexpr std::uint32_t kTag = PoolTag("PlT1");
  EXPECT_EQ(kTag, 0x31546C50u);  // 'P' in the low byte
  auto* bytes = static_cast<std::uint8_t*>(AllocatePool(PoolType::NonPaged, 64, kTag));
  ASSERT_NE(bytes, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(bytes[i], 0);
  PoolBuffer other = AllocatePoolBuffer(PoolType::Paged, 10, kTag);
  // A raw block and a PoolBuffer count together under one tag, though their pool types differ.
  EXPECT_EQ(OutstandingPoolAllocations(kTag), 2u);
  FreePool(bytes);
  other.reset();
  EXPECT_EQ(OutstandingPoolAllocations(kTag), 0u);
  FreePool(nullptr);
}

TEST(Pool, InjectedFailuresHitTheChosenAllocations) {
  constexpr std::uint32_t kTag = PoolTag("PlT2");
  constexpr std::uint32_t kOther = PoolTag("PlT3");
  struct Case { std::uint32_t tag; int skip; int count; std::vector<bool> expected; };
  const std::vector<Case> cases = {
      {kTag, 0, 1, {false, true, true, true}},   // first of the tag fails
      {kTag, 1, 1, {true, false, true, true}},   // second fails
      {kTag, 0, -1, {false, false, false, false}},
      {0, 2, 1, {true, true, false, true}},      // any tag: the third allocation
      {kOther, 0, -1, {true, true, true, true}}, // another tag: nothing fails
  };
  for (const Case& c : cases) {
    ScopedPoolFailure fail(c.tag, c.skip, c.count);
    std::vector<bool> got;
    // Skip 1 with count 1 passes one matching allocation, fails the second, then passes the rest;
    // a count of -1 does not run out.
    for (int i = 0; i < 4; ++i) {
      PoolBuffer b = AllocatePoolBuffer(PoolType::NonPaged, 8, kTag);
      got.push_back(b != nullptr);
    }
    EXPECT_EQ(got, c.expected) << c.skip << " " << c.count;
  }
  // The last plan ended with its loop pass, so allocation works again.
  EXPECT_NE(AllocatePoolBuffer(PoolType::NonPaged, 8, kTag), nullptr);
}

}  // namespace
}  // namespace kernel
