#include "CompoundFile.h"

#include <algorithm>
#include <cstring>

namespace kits {
namespace {

constexpr uint32_t kSectorBytes = 512;
constexpr uint32_t kMiniSectorBytes = 64;
constexpr uint32_t kMiniStreamCutoff = 4096;
constexpr uint32_t kIdsPerSector = kSectorBytes / 4;
constexpr uint32_t kHeaderDifatEntries = 109;
constexpr uint32_t kDirectoryEntryBytes = 128;

constexpr uint32_t kFreeSector = 0xFFFFFFFFu;
constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr uint32_t kFatSector = 0xFFFFFFFDu;
constexpr uint32_t kDifatSector = 0xFFFFFFFCu;
constexpr uint32_t kNoStream = 0xFFFFFFFFu;

uint32_t SectorsFor(uint64_t nBytes, uint32_t nSectorBytes) {
  return static_cast<uint32_t>((nBytes + nSectorBytes - 1) / nSectorBytes);
}

void Put16(std::vector<uint8_t>& out, size_t at, uint16_t value) {
  out[at] = static_cast<uint8_t>(value);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Links sectors first .. first + count - 1 into one chain of the table.
void Chain(std::vector<uint32_t>& table, uint32_t first, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) table[first + i] = i + 1 < count ? first + i + 1 : kEndOfChain;
}

// One directory entry: name, type (1 storage, 2 stream, 5 root), its child, start and size.
void PutDirectoryEntry(std::vector<uint8_t>& out, size_t at, const std::wstring& name, uint8_t type, uint32_t child,
                       uint32_t start, uint32_t size) {
  for (size_t i = 0; i < name.size(); ++i) Put16(out, at + 2 * i, static_cast<uint16_t>(name[i]));
  Put16(out, at + 64, static_cast<uint16_t>((name.size() + 1) * 2));
  out[at + 66] = type;
  out[at + 67] = 1;  // black: a tree of one node is a valid red-black tree
  Put32(out, at + 68, kNoStream);
  Put32(out, at + 72, kNoStream);
  Put32(out, at + 76, child);
  Put32(out, at + 116, start);
  Put32(out, at + 120, size);
}

}  // namespace

std::vector<uint8_t> BuildCompoundFile(const std::wstring& streamName, const std::vector<uint8_t>& stream) {
  if (streamName.empty() || streamName.size() > 31 || stream.size() > kMaxCompoundStreamBytes) return {};
  const bool bMini = stream.size() < kMiniStreamCutoff;
  const uint32_t nStreamSectors = bMini ? 0 : SectorsFor(stream.size(), kSectorBytes);
  const uint32_t nMiniSectors = bMini ? SectorsFor(stream.size(), kMiniSectorBytes) : 0;
  const uint32_t nMiniStreamSectors = SectorsFor(uint64_t{nMiniSectors} * kMiniSectorBytes, kSectorBytes);
  const uint32_t nMiniFatSectors = SectorsFor(uint64_t{nMiniSectors} * 4, kSectorBytes);
  const uint32_t nDirectorySectors = 1;  // the root and the one stream
  const uint64_t nDataSectors = uint64_t{nStreamSectors} + nMiniStreamSectors + nMiniFatSectors + nDirectorySectors;

  // The allocation table covers every sector, its own and those of the table of its sectors
  // (DIFAT) included: grow both until they cover themselves.
  uint32_t nFatSectors = 0;
  uint32_t nDifatSectors = 0;
  for (;;) {
    const uint64_t nTotal = nDataSectors + nFatSectors + nDifatSectors;
    const uint32_t nFatNeeded = SectorsFor(nTotal * 4, kSectorBytes);
    const uint32_t nDifatNeeded =
        nFatNeeded > kHeaderDifatEntries ? SectorsFor(nFatNeeded - kHeaderDifatEntries, kIdsPerSector - 1) : 0;
    if (nFatNeeded == nFatSectors && nDifatNeeded == nDifatSectors) break;
    nFatSectors = nFatNeeded;
    nDifatSectors = nDifatNeeded;
  }

  const uint32_t firstStream = 0;
  const uint32_t firstMiniStream = firstStream + nStreamSectors;
  const uint32_t firstMiniFat = firstMiniStream + nMiniStreamSectors;
  const uint32_t firstDirectory = firstMiniFat + nMiniFatSectors;
  const uint32_t firstFat = firstDirectory + nDirectorySectors;
  const uint32_t firstDifat = firstFat + nFatSectors;
  const uint32_t nSectors = firstDifat + nDifatSectors;

  std::vector<uint32_t> fat(uint64_t{nFatSectors} * kIdsPerSector, kFreeSector);
  Chain(fat, firstStream, nStreamSectors);
  Chain(fat, firstMiniStream, nMiniStreamSectors);
  Chain(fat, firstMiniFat, nMiniFatSectors);
  Chain(fat, firstDirectory, nDirectorySectors);
  for (uint32_t i = 0; i < nFatSectors; ++i) fat[firstFat + i] = kFatSector;
  for (uint32_t i = 0; i < nDifatSectors; ++i) fat[firstDifat + i] = kDifatSector;

  std::vector<uint8_t> out(kSectorBytes + uint64_t{nSectors} * kSectorBytes, 0);
  auto sectorAt = [](uint32_t sector) { return kSectorBytes + uint64_t{sector} * kSectorBytes; };

  // Header.
  static const uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::memcpy(out.data(), kSignature, sizeof(kSignature));
  Put16(out, 24, 0x003E);  // minor version
  Put16(out, 26, 0x0003);  // major version
  Put16(out, 28, 0xFFFE);  // little-endian
  Put16(out, 30, 9);       // 512-byte sectors
  Put16(out, 32, 6);       // 64-byte mini sectors
  Put32(out, 44, nFatSectors);
  Put32(out, 48, firstDirectory);
  Put32(out, 56, kMiniStreamCutoff);
  Put32(out, 60, nMiniFatSectors > 0 ? firstMiniFat : kEndOfChain);
  Put32(out, 64, nMiniFatSectors);
  Put32(out, 68, nDifatSectors > 0 ? firstDifat : kEndOfChain);
  Put32(out, 72, nDifatSectors);
  for (uint32_t i = 0; i < kHeaderDifatEntries; ++i)
    Put32(out, 76 + 4 * i, i < nFatSectors ? firstFat + i : kFreeSector);

  // The stream, in sectors of its own or in mini sectors of the mini stream.
  if (!stream.empty()) std::memcpy(&out[sectorAt(bMini ? firstMiniStream : firstStream)], stream.data(), stream.size());

  // Mini allocation table: one chain for the stream.
  if (bMini) {
    std::vector<uint32_t> miniFat(uint64_t{nMiniFatSectors} * kIdsPerSector, kFreeSector);
    Chain(miniFat, 0, nMiniSectors);
    for (size_t i = 0; i < miniFat.size(); ++i) Put32(out, sectorAt(firstMiniFat) + 4 * i, miniFat[i]);
  }

  // Directory: the root (which holds the mini stream) and the stream, its only child.
  const size_t dir = sectorAt(firstDirectory);
  PutDirectoryEntry(out, dir, L"Root Entry", 5, 1, nMiniStreamSectors > 0 ? firstMiniStream : kEndOfChain,
                    nMiniSectors * kMiniSectorBytes);
  PutDirectoryEntry(out, dir + kDirectoryEntryBytes, streamName, 2, kNoStream,
                    stream.empty() ? kEndOfChain : (bMini ? 0 : firstStream), static_cast<uint32_t>(stream.size()));
  for (uint32_t i = 2; i < kSectorBytes / kDirectoryEntryBytes; ++i) {
    const size_t at = dir + i * kDirectoryEntryBytes;
    Put32(out, at + 68, kNoStream);
    Put32(out, at + 72, kNoStream);
    Put32(out, at + 76, kNoStream);
  }

  // Allocation table, and the DIFAT sectors listing its sectors past the header's 109.
  for (size_t i = 0; i < fat.size(); ++i) Put32(out, sectorAt(firstFat) + 4 * i, fat[i]);
  for (uint32_t d = 0; d < nDifatSectors; ++d) {
    const size_t at = sectorAt(firstDifat + d);
    for (uint32_t i = 0; i < kIdsPerSector - 1; ++i) {
      const uint64_t fatIndex = kHeaderDifatEntries + uint64_t{d} * (kIdsPerSector - 1) + i;
      Put32(out, at + 4 * i, fatIndex < nFatSectors ? firstFat + static_cast<uint32_t>(fatIndex) : kFreeSector);
    }
    Put32(out, at + 4 * (kIdsPerSector - 1), d + 1 < nDifatSectors ? firstDifat + d + 1 : kEndOfChain);
  }
  return out;
}

}  // namespace kits
