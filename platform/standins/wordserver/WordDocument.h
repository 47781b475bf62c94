#pragma once
// The report document of the word-processor stand-in: paragraphs and tables of plain text with
// pictures in line, and the typing point that the automation calls move. Portable: no Windows
// headers.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace wordserver {

// A request the document cannot carry out; its text goes back to the caller as the error's
// description.
class DocumentError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A picture: width x height pixels, 3 bytes (red, green, blue) each, top row first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// The text of a paragraph or a table cell. Each picture stands in the text as kPictureMark, in
// the order of `pictures` (indices into the document's pictures); '\n' inside a cell starts a
// new paragraph of that cell.
struct Text {
  std::wstring chars;
  std::vector<std::size_t> pictures;
};

constexpr wchar_t kPictureMark = 0xFFFC;

struct Block {
  bool isTable = false;
  Text paragraph;  // a paragraph's text
  // A table's rows of cells, row by row; its number as Tables' item id, and the four flags the
  // caller sets (heading rows, last row, first column, last column).
  int rows = 0;
  int columns = 0;
  std::vector<Text> cells;
  int tableId = 0;
  bool flags[4] = {false, false, false, false};
};

// A place in the document: a paragraph and an offset in it, or a table, a row and a cell with
// an offset in that cell's text; column == columns is the end of the row, after its last cell.
struct Position {
  std::size_t block = 0;
  int row = 0;
  int column = 0;
  std::size_t offset = 0;
  bool operator==(const Position&) const = default;
};

class Document {
public:
  // A document of the template's paragraphs (at least one, empty).
  explicit Document(std::vector<std::wstring> paragraphs = {});

  const std::vector<Block>& Blocks() const { return blocks_; }
  const std::vector<Picture>& Pictures() const { return pictures_; }
  // The typing point: the selection's start; its end differs only after InsertRowsBelow until
  // Collapse.
  const Position& SelectionStart() const { return start_; }
  const Position& SelectionEnd() const { return end_; }

  // Moves right by characters (a paragraph's end and a cell's end count as one character each;
  // from the end of a row into the next row or the block after the table). Returns the moves
  // made: fewer at the end of the document.
  int MoveRight(int count);
  // Moves down by lines (every paragraph and every table row is one line), keeping the column
  // in a table and the offset where the paragraph is long enough; at the last line the point
  // goes to its end.
  int MoveDown(int count);
  void TypeText(const std::wstring& text);
  void TypeParagraph();
  // Inserts a table of rows x columns at `at` (a place in a paragraph): the text before it stays
  // a paragraph of its own when there is any, a paragraph follows it. The typing point goes to
  // its first cell. Returns the table's id, which stays with it while blocks come and go.
  int AddTable(const Position& at, int rows, int columns);
  // The id of the table that is index'th (1-based) in document order.
  int TableItem(int index) const;
  void SetTableFlag(int tableId, int flag, bool value);
  // Adds rows below the typing point's row; the new rows are the selection.
  void InsertRowsBelow(int count);
  // Collapses the selection to its start (toStart) or end.
  void Collapse(bool toStart);
  void InsertPicture(Picture picture);

private:
  void RequireCollapsed() const;
  Text& TextAt(const Position& p);
  std::size_t TextLength(const Position& p) const;
  Position StartOfBlock(std::size_t block) const;
  std::size_t BlockOfTable(int tableId) const;
  void InsertChars(const std::wstring& chars, std::size_t pictureIndex);

  std::vector<Block> blocks_;
  std::vector<Picture> pictures_;
  Position start_;
  Position end_;
  int nextTableId_ = 1;
};

}  // namespace wordserver
