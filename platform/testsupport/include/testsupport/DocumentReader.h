#pragma once
// A written word-processor document as LibreOffice Writer, an independent reader on the host,
// reads it: its paragraphs, tables and pictures in order, a picture by the pixels ImageMagick
// decodes from the file the office stored.

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct ReadBlock {
  enum class Kind { kParagraph, kTable, kPicture };
  Kind kind = Kind::kParagraph;
  std::wstring text;                                // a paragraph's text
  std::vector<std::vector<std::wstring>> rows;      // a table's rows of cell texts
  int width = 0;                                    // a picture's size and pixels:
  int height = 0;                                   // 8-bit R, G, B from the top row down
  std::vector<std::uint8_t> rgb;
};

struct ReadDocument {
  std::wstring error;  // empty when the reader read the document
  // The body in order; a picture follows the text of the paragraph it stands in.
  std::vector<ReadBlock> blocks;
};

// Reads the document at a Windows path (one office start, seconds). The office's profile and
// files go in a work folder beside the document for the time of the reading.
ReadDocument ReadDocumentWithLibreOffice(const std::wstring& path);

}  // namespace testsupport
