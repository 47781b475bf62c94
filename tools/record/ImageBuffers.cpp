/*
 * Keeps two lists of raw pointers: one owns the picture buffers, the other records which of them
 * are in use. Marking and releasing change only the second list; memory is freed by the sweep or
 * the final cleanup.
 */
#include "record/ImageBuffers.h"

#include <algorithm>
#include <new>
#include <vector>

#include <framework/framework.h>

namespace measurix {
namespace {

std::vector<std::uint8_t*>& AllImageBuffers() {
  static std::vector<std::uint8_t*> buffers;
  return buffers;
}

std::vector<std::uint8_t*>& UsedImageBuffers() {
  static std::vector<std::uint8_t*> buffers;
  return buffers;
}

bool Contains(const std::vector<std::uint8_t*>& buffers, const std::uint8_t* buffer) {
  return std::find(buffers.begin(), buffers.end(), buffer) != buffers.end();
}

}  // namespace

std::uint8_t* AllocateImageBuffer(std::size_t bytes) {
  std::uint8_t* buffer = nullptr;
  try {
    // Room is reserved before the allocation so that push_back cannot fail and leave a buffer
    // unregistered.
    AllImageBuffers().reserve(AllImageBuffers().size() + 1);
    buffer = new std::uint8_t[bytes];
    AllImageBuffers().push_back(buffer);
  } catch (const std::bad_alloc&) {
    // The pointer is still null if the reserve or the new failed, and delete[] then does nothing.
    delete[] buffer;
    AfxThrowMemoryException();
  }
  return buffer;
}

void MarkImageBufferUsed(std::uint8_t* buffer) {
  try {
    UsedImageBuffers().push_back(buffer);
  } catch (const std::bad_alloc&) {
    AfxThrowMemoryException();
  }
}

void ReleaseImageBufferUse(std::uint8_t* buffer) {
  auto& used = UsedImageBuffers();
  used.erase(std::remove(used.begin(), used.end(), buffer), used.end());
}

void ClearInvalidImageBuffers() {
  auto& all = AllImageBuffers();
  const auto& used = UsedImageBuffers();
  // A partition keeps the unused pointers intact at the end, where remove_if would leave
  // unspecified values. With A, B, C and only B used, the order becomes B, A, C, and A and C are
  // freed.
  auto unused = std::stable_partition(all.begin(), all.end(),
                                      [&](std::uint8_t* b) { return Contains(used, b); });
  for (auto it = unused; it != all.end(); ++it) delete[] *it;
  all.erase(unused, all.end());
}

void FreeAllImageBuffers() {
  for (std::uint8_t* buffer : AllImageBuffers()) delete[] buffer;
  AllImageBuffers().clear();
  UsedImageBuffers().clear();
}

std::size_t AllImageBufferCount() { return AllImageBuffers().size(); }
std::size_t UsedImageBufferCount() { return UsedImageBuffers().size(); }
bool IsImageBufferAllocated(const std::uint8_t* buffer) {
  return Contains(AllImageBuffers(), buffer);
}

}  // namespace measurix
