/*
 * Turns the lines an external reader prints about a document into a list of text, table and
 * picture blocks in reading order. The first field of a line names its kind, and table rows are
 * added to the table block before them. A reader failure or a malformed line sets the error and
 * ends the reading, with the blocks gathered so far left in place.
 */
#include "testsupport/DocumentReader.h"

#include <cstdlib>

#include "HostReader.h"

namespace testsupport {
namespace {

constexpr unsigned kWriterTimeoutMs = 180000;

// Only lower-case letters count as digits; an upper-case one gives -1 and makes the picture
// invalid.
int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  return -1;
}

// A picture line's fields (width, height, hex pixels) into the block; false when they do not agree.
bool ReadPicture(const std::vector<std::wstring>& fields, ReadBlock& block) {
  if (fields.size() != 4) return false;
  block.width = _wtoi(fields[1].c_str());
  block.height = _wtoi(fields[2].c_str());
  const std::wstring& hex = fields[3];
  // Each pixel takes six hex digits, so a 2 by 1 picture needs 12 and yields 6 bytes. The product
  // is formed in 64 bits to keep large sizes from wrapping.
  if (block.width <= 0 || block.height <= 0 ||
      static_cast<unsigned long long>(hex.size()) != 6ULL * static_cast<unsigned>(block.width) * static_cast<unsigned>(block.height)) {
    return false;
  }
  block.rgb.resize(hex.size() / 2);
  for (size_t i = 0; i < block.rgb.size(); ++i) {
    const int high = HexDigit(hex[2 * i]);
    const int low = HexDigit(hex[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    block.rgb[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return true;
}

}  // namespace

ReadDocument ReadDocumentWithLibreOffice(const std::wstring& path) {
  ReadDocument document;
  ReaderLines lines;
  document.error = RunHostReader(WRITER_DUMP_SCRIPT, path, true, kWriterTimeoutMs, lines);
  if (!document.error.empty()) return document;
  for (std::vector<std::wstring>& fields : lines) {
    const std::wstring& kind = fields.front();
    ReadBlock block;
    if (kind == L"P") {
      block.text = fields.size() > 1 ? fields[1] : std::wstring();
    } else if (kind == L"T") {
      block.kind = ReadBlock::Kind::kTable;
    } else if (kind == L"R" && !document.blocks.empty() && document.blocks.back().kind == ReadBlock::Kind::kTable) {
      fields.erase(fields.begin());
      document.blocks.back().rows.push_back(std::move(fields));
      continue;
    } else if (kind == L"I") {
      block.kind = ReadBlock::Kind::kPicture;
      if (!ReadPicture(fields, block)) {
        document.error = L"the reader gave a picture whose size and pixels disagree";
        return document;
      }
    } else {
      document.error = L"the reader gave a line of an unknown kind: " + kind;
      return document;
    }
    document.blocks.push_back(std::move(block));
  }
  return document;
}

}  // namespace testsupport
