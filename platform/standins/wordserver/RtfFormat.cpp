// Writing and reading the stand-in's rich text.
#include "RtfFormat.h"

#include <cstdint>
#include <cstdlib>

#include "PngEncoder.h"

namespace wordserver {

namespace {

// Turns a Document into rich text and reads paragraph text back out of such a file. WriteRtf walks
// the blocks in order and sends paragraphs and table cells through AppendEscaped, which also
// embeds pictures as hexadecimal PNG data. ReadRtfParagraphs is a single pass with a stack of
// groups that keeps text, tabs and paragraph ends and drops the rest. The two are not mirror
// images: formatting, pictures and table structure do not come back.
constexpr int kTwipsPerPixel = 15;        // 96 pixels to the inch
constexpr int kTableWidthTwips = 9000;    // the table spans the text width
constexpr std::size_t kMaxDepth = 256;    // nesting of groups read

void AppendEscaped(std::string& out, const Text& text, const Document& document, bool inCell) {
  // The n-th picture mark in the text belongs to the n-th entry of text.pictures, so this counter
  // moves on with each mark, even when the picture then cannot be encoded.
  std::size_t picture = 0;
  for (wchar_t c : text.chars) {
    if (c == kPictureMark) {
      if (picture >= text.pictures.size()) continue;
      const Picture& p = document.Pictures()[text.pictures[picture++]];
      const std::vector<std::uint8_t> png = EncodePng(p);
      if (png.empty()) continue;
      out += "{\\pict\\pngblip\\picw" + std::to_string(p.width) + "\\pich" + std::to_string(p.height) + "\\picwgoal" +
             std::to_string(static_cast<long long>(p.width) * kTwipsPerPixel) + "\\pichgoal" +
             std::to_string(static_cast<long long>(p.height) * kTwipsPerPixel) + "\n";
      static const char kHex[] = "0123456789abcdef";
      for (std::size_t i = 0; i < png.size(); ++i) {
        out += kHex[png[i] >> 4];
        out += kHex[png[i] & 15];
        // A line break after every 64 bytes, or 128 digits, keeps lines short; readers ignore it
        // within the data.
        if (i % 64 == 63) out += '\n';
      }
      out += "}";
    } else if (c == L'\n') {
      // A cell can hold several paragraphs. Outside a table the paragraph is ended by WriteRtf, so
      // a stray line break there becomes a space.
      out += inCell ? "\\par " : " ";
    } else if (c == L'\t') {
      out += "\\tab ";
    } else if (c == L'\\' || c == L'{' || c == L'}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else if (c >= 0x20) {
      // \u takes a signed 16-bit number; '?' is what a reader without Unicode shows.
      out += "\\u" + std::to_string(static_cast<int>(static_cast<std::int16_t>(static_cast<std::uint16_t>(c)))) + "?";
    }
  }
}

void AppendTable(std::string& out, const Block& table, const Document& document) {
  // \cellx takes the right edge of a cell, not its width: four columns give 2250, 4500, 6750 and
  // 9000. Seven give 1285 each and end at 8995, as the division drops the remainder. AddTable
  // refuses fewer than one column, so the divisor is not zero.
  const int cellWidth = kTableWidthTwips / table.columns;
  for (int r = 0; r < table.rows; ++r) {
    out += "\\trowd\\trgaph108";
    for (int c = 0; c < table.columns; ++c) {
      out += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx" +
             std::to_string(cellWidth * (c + 1));
    }
    out += "\n";
    for (int c = 0; c < table.columns; ++c) {
      out += "\\pard\\intbl ";
      if (r == 0 && table.flags[0]) out += "\\b ";
      AppendEscaped(out, table.cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(table.columns) + static_cast<std::size_t>(c)],
                    document, true);
      // Bold is switched off again because \pard resets paragraph settings only, and it would run
      // on into the next cell.
      out += (r == 0 && table.flags[0]) ? "\\b0\\cell\n" : "\\cell\n";
    }
    out += "\\row\n";
  }
}

}  // namespace

std::string WriteRtf(const Document& document) {
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs22\n";
  for (const Block& b : document.Blocks()) {
    if (b.isTable) {
      AppendTable(out, b, document);
    } else {
      out += "\\pard ";
      AppendEscaped(out, b.paragraph, document, false);
      out += "\\par\n";
    }
  }
  out += "}\n";
  return out;
}

std::vector<std::wstring> ReadRtfParagraphs(const std::string& rtf) {
  if (rtf.compare(0, 5, "{\\rtf") != 0) throw DocumentError("The file is not a document of this program.");
  std::vector<std::wstring> paragraphs(1);
  // Per group: whether its text is skipped (font and colour tables, pictures, ...).
  std::vector<bool> skipped;
  int unicodeSkip = 1;
  int pendingSkip = 0;
  std::size_t i = 0;
  auto put = [&](wchar_t c) {
    if (pendingSkip > 0) {
      --pendingSkip;
      return;
    }
    if (!skipped.empty() && !skipped.back()) paragraphs.back() += c;
  };
  while (i < rtf.size()) {
    const char c = rtf[i];
    if (c == '{') {
      if (skipped.size() >= kMaxDepth) throw DocumentError("The document nests too deep.");
      // A group inside a skipped one is skipped as well; closing it brings back the state of the
      // group around it.
      skipped.push_back(!skipped.empty() && skipped.back());
      ++i;
      // \* marks a group that a reader may ignore if it does not know it, so the whole group is
      // left out.
      if (i + 1 < rtf.size() && rtf[i] == '\\' && rtf[i + 1] == '*') skipped.back() = true;
      continue;
    }
    if (c == '}') {
      if (skipped.empty()) throw DocumentError("The document's groups do not close.");
      skipped.pop_back();
      ++i;
      if (skipped.empty()) break;
      continue;
    }
    // Line breaks in the file only lay it out; paragraphs end at \par.
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '\\') {
      // The cast keeps bytes from 0x80 up from turning negative on the way to wchar_t.
      put(static_cast<unsigned char>(c));
      ++i;
      continue;
    }
    ++i;
    if (i >= rtf.size()) break;
    const char d = rtf[i];
    if (d == '\\' || d == '{' || d == '}') {
      put(static_cast<wchar_t>(d));
      ++i;
      continue;
    }
    if (d == '\'') {
      const std::string hex = rtf.substr(i + 1, 2);
      put(static_cast<wchar_t>(std::strtol(hex.c_str(), nullptr, 16)));
      // On a cut-off escape this may step past the end; the loop then stops and the open group
      // raises the error below.
      i += 3;
      continue;
    }
    if (!((d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z'))) {
      ++i;  // a control symbol such as \~ or \*
      continue;
    }
    std::string word;
    while (i < rtf.size() && ((rtf[i] >= 'a' && rtf[i] <= 'z') || (rtf[i] >= 'A' && rtf[i] <= 'Z'))) word += rtf[i++];
    std::string number;
    if (i < rtf.size() && (rtf[i] == '-' || (rtf[i] >= '0' && rtf[i] <= '9'))) {
      number += rtf[i++];
      while (i < rtf.size() && rtf[i] >= '0' && rtf[i] <= '9' && number.size() < 12) number += rtf[i++];
    }
    // One space after a control word ends the word and is not text, so "\tab x" gives a tab and an
    // x.
    if (i < rtf.size() && rtf[i] == ' ') ++i;
    const long value = number.empty() ? 0 : std::strtol(number.c_str(), nullptr, 10);
    if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info" || word == "pict" || word == "header" ||
        word == "footer" || word == "object") {
      // Takes effect from this word to the end of its group, so the font names inside \fonttbl
      // never reach a paragraph.
      if (!skipped.empty()) skipped.back() = true;
    } else if (word == "par" || word == "row") {
      if (!skipped.empty() && !skipped.back()) paragraphs.emplace_back();
    } else if (word == "tab" || word == "cell") {
      put(L'\t');
    } else if (word == "uc") {
      unicodeSkip = static_cast<int>(value < 0 ? 0 : value > 8 ? 8 : value);
    } else if (word == "u") {
      // The cast undoes the signed form: -255 becomes 0xFF01 again. The character is put before
      // pendingSkip is set, or it would swallow itself.
      put(static_cast<wchar_t>(static_cast<std::uint16_t>(value)));
      pendingSkip = unicodeSkip;
    }
  }
  if (!skipped.empty()) throw DocumentError("The document's groups do not close.");
  // Here i stands just behind the closing brace of the outermost group. The explicit length 5
  // keeps the null character in the set, so padding with nulls is accepted.
  if (rtf.find_first_not_of(std::string(" \r\n\t\0", 5), i) != std::string::npos) throw DocumentError("Text follows the document's end.");
  // The paragraph after the last \par is empty unless text follows it.
  if (paragraphs.size() > 1 && paragraphs.back().empty()) paragraphs.pop_back();
  return paragraphs;
}

}  // namespace wordserver
