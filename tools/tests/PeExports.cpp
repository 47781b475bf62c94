/*
 * Lists the exported names of a PE image from its raw bytes. The file is read whole into memory,
 * its headers give the section table and the address of the export directory, and each address
 * found there is turned into a file offset through the sections before it is read. Reads go
 * through one accessor that checks the end of the buffer, so a truncated file ends in an
 * exception.
 */
#include "PeExports.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace measurix_test {
namespace {

struct Image {
  std::vector<std::uint8_t> bytes;

  template <typename T>
  T At(std::uint64_t offset) const {
    if (offset + sizeof(T) > bytes.size()) throw std::runtime_error("read past the end");
    T value;
    // Copied rather than cast, because a field can lie at an offset that is not aligned for its
    // type.
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
  }
};

struct Section {
  std::uint32_t virtualAddress;
  std::uint32_t virtualSize;
  std::uint32_t rawOffset;
  std::uint32_t rawSize;
};

// Maps an address relative to the loaded image to a place in the file. With a section at 0x1000
// whose data starts at 0x400 in the file, address 0x1234 gives 0x634.
std::uint64_t FileOffset(const std::vector<Section>& sections, std::uint32_t rva) {
  for (const Section& s : sections) {
    const std::uint32_t size = s.virtualSize > s.rawSize ? s.virtualSize : s.rawSize;
    if (rva >= s.virtualAddress && rva < s.virtualAddress + size)
      return std::uint64_t{rva} - s.virtualAddress + s.rawOffset;
  }
  throw std::runtime_error("address outside every section");
}

}  // namespace

std::vector<std::string> ReadExportNames(const std::wstring& path) {
  std::ifstream file(std::string(path.begin(), path.end()), std::ios::binary);
  if (!file) throw std::runtime_error("cannot open the file");
  Image image{std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {})};

  if (image.At<std::uint16_t>(0) != 0x5A4D) throw std::runtime_error("no MZ header");
  const std::uint32_t pe = image.At<std::uint32_t>(0x3C);
  if (image.At<std::uint32_t>(pe) != 0x00004550) throw std::runtime_error("no PE signature");
  const std::uint16_t sectionCount = image.At<std::uint16_t>(pe + 6);
  const std::uint16_t optionalSize = image.At<std::uint16_t>(pe + 20);
  const std::uint64_t optional = pe + 24;
  const std::uint16_t magic = image.At<std::uint16_t>(optional);
  // The data directories follow the fixed part of the optional header (PE32+ or PE32).
  const std::uint64_t directories = optional + (magic == 0x20B ? 112 : 96);
  // The export directory is the first data directory, so no index is added.
  const std::uint32_t exportRva = image.At<std::uint32_t>(directories);
  if (exportRva == 0) throw std::runtime_error("no export directory");

  std::vector<Section> sections;
  // The section table starts where the optional header ends, and that length comes from the file
  // header.
  const std::uint64_t table = optional + optionalSize;
  for (std::uint16_t i = 0; i < sectionCount; ++i) {
    const std::uint64_t s = table + 40ull * i;
    sections.push_back({image.At<std::uint32_t>(s + 12), image.At<std::uint32_t>(s + 8),
                        image.At<std::uint32_t>(s + 20), image.At<std::uint32_t>(s + 16)});
  }

  const std::uint64_t exports = FileOffset(sections, exportRva);
  const std::uint32_t nameCount = image.At<std::uint32_t>(exports + 24);
  const std::uint64_t names = FileOffset(sections, image.At<std::uint32_t>(exports + 32));
  std::vector<std::string> result;
  for (std::uint32_t i = 0; i < nameCount; ++i) {
    std::uint64_t at = FileOffset(sections, image.At<std::uint32_t>(names + 4ull * i));
    std::string name;
    // A name ends at its zero byte; if the file ends first, the accessor throws.
    for (char c; (c = image.At<char>(at)) != '\0'; ++at) name.push_back(c);
    result.push_back(name);
  }
  return result;
}

}  // namespace measurix_test
