#pragma once
// The library-wide registries of the picture buffers that measurement records own.
// AllImageBuffers holds every buffer the library allocated for a record; UsedImageBuffers
// holds the buffers referred to by records that sit in a result list. A buffer is freed only
// by ClearInvalidImageBuffers (when no listed record uses it) or when the library unloads,
// because hosts keep the picture pointers they read from records.
#include <cstddef>
#include <cstdint>

namespace measurix {

// A new buffer of `bytes` bytes, registered in AllImageBuffers. Throws the framework's
// memory exception when it cannot be allocated.
std::uint8_t* AllocateImageBuffer(std::size_t bytes);

// Notes that a listed record refers to `buffer` (once per reference).
void MarkImageBufferUsed(std::uint8_t* buffer);

// Removes every occurrence of `buffer` from UsedImageBuffers; the buffer stays allocated.
void ReleaseImageBufferUse(std::uint8_t* buffer);

// Frees, in order, every buffer of AllImageBuffers that is not in UsedImageBuffers.
void ClearInvalidImageBuffers();

// Frees every buffer and empties both registries (the library is unloading).
void FreeAllImageBuffers();

// Counts, for checks of the registries.
std::size_t AllImageBufferCount();
std::size_t UsedImageBufferCount();
bool IsImageBufferAllocated(const std::uint8_t* buffer);

}  // namespace measurix
