#pragma once
// The stand-in's file format, rich text: what the report saves (paragraphs, tables with
// borders, pictures as PNG) and what it reads from a template (the text of its paragraphs).
// Rich text is what word processors open from a ".doc" name as well. Portable.

#include <string>
#include <vector>

#include "WordDocument.h"

namespace wordserver {

// The document as rich text (ASCII; other characters as \u escapes).
std::string WriteRtf(const Document& document);

// The paragraphs of a rich-text file, formatting and pictures left out (a table's cells end
// with a tab, its rows with the paragraph). Throws DocumentError when the text is not rich
// text or its groups do not close.
std::vector<std::wstring> ReadRtfParagraphs(const std::string& rtf);

}  // namespace wordserver
