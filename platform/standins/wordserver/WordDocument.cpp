// The stand-in's document model: typing, moving and tables.
#include "WordDocument.h"

#include <algorithm>

namespace wordserver {

namespace {

// Keeps a document as a list of blocks, each a paragraph or a table, with a selection from start_
// to end_. Typing, moving and inserting work at start_ and need a collapsed selection; of the
// edits, only InsertRowsBelow leaves a wider one, which Collapse undoes. A picture is one mark
// character in the text plus an entry in that text's list of picture indexes, and code that splits
// or extends a text has to keep the two in step. Tables are found by id, since their block index
// shifts as paragraphs are added.
constexpr int kMaxTableColumns = 63;
constexpr int kMaxTableRows = 32767;
constexpr int kMaxCount = 1 << 20;

void CheckCount(int count, const char* what) {
  if (count < 0 || count > kMaxCount) throw DocumentError(std::string("The count of ") + what + " is out of range.");
}

// Counts the marks ahead of offset, which is also the place in text.pictures that belongs to it.
// With marks at 1 and 3, offset 3 gives 1.
std::size_t PicturesBefore(const Text& text, std::size_t offset) {
  return static_cast<std::size_t>(std::count(text.chars.begin(), text.chars.begin() + static_cast<std::ptrdiff_t>(offset), kPictureMark));
}

}  // namespace

Document::Document(std::vector<std::wstring> paragraphs) {
  // The typing point needs a block to stand in, so an empty list becomes one empty paragraph.
  if (paragraphs.empty()) paragraphs.emplace_back();
  for (std::wstring& p : paragraphs) {
    Block b;
    // A template's text carries no pictures: a stray mark would name one that is not there.
    std::replace(p.begin(), p.end(), kPictureMark, L'?');
    b.paragraph.chars = std::move(p);
    blocks_.push_back(std::move(b));
  }
}

void Document::RequireCollapsed() const {
  if (!(start_ == end_)) throw DocumentError("The selection spans table rows; collapse it first.");
}

Text& Document::TextAt(const Position& p) {
  Block& b = blocks_[p.block];
  if (!b.isTable) return b.paragraph;
  // A column equal to columns is a valid place to stand, the end of a row, but there is no cell to
  // type in.
  if (p.column >= b.columns) throw DocumentError("The typing point is at the end of a table row, outside every cell.");
  return b.cells[static_cast<std::size_t>(p.row) * static_cast<std::size_t>(b.columns) + static_cast<std::size_t>(p.column)];
}

std::size_t Document::TextLength(const Position& p) const {
  const Block& b = blocks_[p.block];
  if (!b.isTable) return b.paragraph.chars.size();
  // The row's end counts as empty, so MoveRight leaves it with the next step.
  if (p.column >= b.columns) return 0;
  return b.cells[static_cast<std::size_t>(p.row) * static_cast<std::size_t>(b.columns) + static_cast<std::size_t>(p.column)].chars.size();
}

Position Document::StartOfBlock(std::size_t block) const {
  Position p;
  p.block = block;
  return p;
}

// Leaving a cell, a row's end or a paragraph costs one step each. In an empty row of two columns,
// three steps lead from the first cell through the second and the row's end to the next row.
// Returns the steps made, fewer at the document's end.
int Document::MoveRight(int count) {
  CheckCount(count, "characters");
  RequireCollapsed();
  Position p = start_;
  int moved = 0;
  for (; moved < count; ++moved) {
    const Block& b = blocks_[p.block];
    if (p.offset < TextLength(p)) {
      ++p.offset;
    } else if (b.isTable && p.column < b.columns) {
      ++p.column;
      p.offset = 0;
    } else if (b.isTable && p.row + 1 < b.rows) {
      ++p.row;
      p.column = 0;
      p.offset = 0;
    } else if (p.block + 1 < blocks_.size()) {
      p = StartOfBlock(p.block + 1);
    } else {
      break;
    }
  }
  start_ = end_ = p;
  return moved;
}

int Document::MoveDown(int count) {
  CheckCount(count, "lines");
  RequireCollapsed();
  Position p = start_;
  int moved = 0;
  for (; moved < count; ++moved) {
    const Block& b = blocks_[p.block];
    if (b.isTable && p.row + 1 < b.rows) {
      ++p.row;
      // From the end of a row the move goes to the last cell of the next one, since column equals
      // columns there.
      p.column = std::min(p.column, b.columns - 1);
      p.offset = 0;
    } else if (p.block + 1 < blocks_.size()) {
      // Lines are whole blocks or table rows. The offset is kept from paragraph to paragraph and
      // cut to the shorter text: from offset 8 into a text of 5 characters gives 5. Coming out of
      // a table it starts at 0.
      const std::size_t offset = b.isTable ? 0 : p.offset;
      p = StartOfBlock(p.block + 1);
      if (!blocks_[p.block].isTable) p.offset = std::min(offset, blocks_[p.block].paragraph.chars.size());
    } else {
      // Without a further line the point goes to the end of the paragraph, and this is not counted
      // as a move.
      if (!b.isTable) p.offset = b.paragraph.chars.size();
      break;
    }
  }
  start_ = end_ = p;
  return moved;
}

// The index -1 means plain text. A picture's index is inserted before the characters, while the
// count of marks up to the offset is still the old one.
void Document::InsertChars(const std::wstring& chars, std::size_t pictureIndex) {
  Text& text = TextAt(start_);
  if (pictureIndex != static_cast<std::size_t>(-1)) {
    const std::size_t before = PicturesBefore(text, start_.offset);
    text.pictures.insert(text.pictures.begin() + static_cast<std::ptrdiff_t>(before), pictureIndex);
  }
  text.chars.insert(start_.offset, chars);
  start_.offset += chars.size();
  end_ = start_;
}

void Document::TypeText(const std::wstring& typed) {
  RequireCollapsed();
  std::wstring chars = typed;
  // Typed text holds no pictures, and a line break in a paragraph ends it.
  std::replace(chars.begin(), chars.end(), kPictureMark, L'?');
  std::replace(chars.begin(), chars.end(), L'\r', L'\n');
  // In a paragraph "a\nb" types a, starts a new paragraph and leaves b for the last insert. In a
  // cell the line break stays in the text as a character.
  if (!blocks_[start_.block].isTable) {
    std::size_t from = 0;
    for (std::size_t nl; (nl = chars.find(L'\n', from)) != std::wstring::npos; from = nl + 1) {
      InsertChars(chars.substr(from, nl - from), static_cast<std::size_t>(-1));
      TypeParagraph();
    }
    chars.erase(0, from);
  }
  InsertChars(chars, static_cast<std::size_t>(-1));
}

void Document::TypeParagraph() {
  RequireCollapsed();
  Block& b = blocks_[start_.block];
  if (b.isTable) {
    InsertChars(L"\n", static_cast<std::size_t>(-1));
    return;
  }
  Text& text = b.paragraph;
  // Marks and indexes are divided at the same point: with marks at 1 and 3, a split at 2 leaves
  // the first picture here and moves the second to the new paragraph.
  const std::size_t split = PicturesBefore(text, start_.offset);
  Block after;
  after.paragraph.chars = text.chars.substr(start_.offset);
  after.paragraph.pictures.assign(text.pictures.begin() + static_cast<std::ptrdiff_t>(split), text.pictures.end());
  text.chars.erase(start_.offset);
  text.pictures.resize(split);
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(start_.block) + 1, std::move(after));
  // The insert may move the blocks in memory, so b and text must not be used from here on.
  start_ = end_ = StartOfBlock(start_.block + 1);
}

int Document::AddTable(const Position& at, int rows, int columns) {
  if (rows < 1 || rows > kMaxTableRows || columns < 1 || columns > kMaxTableColumns) throw DocumentError("The table's size is out of range.");
  // The position comes from a range taken earlier, and the document may have changed since, so
  // block and offset are both checked again.
  if (at.block >= blocks_.size() || blocks_[at.block].isTable) throw DocumentError("A table goes into a paragraph, not into a table.");
  Text& text = blocks_[at.block].paragraph;
  if (at.offset > text.chars.size()) throw DocumentError("The range lies outside its paragraph.");
  const std::size_t split = PicturesBefore(text, at.offset);
  Block after;
  after.paragraph.chars = text.chars.substr(at.offset);
  after.paragraph.pictures.assign(text.pictures.begin() + static_cast<std::ptrdiff_t>(split), text.pictures.end());
  text.chars.erase(at.offset);
  text.pictures.resize(split);

  Block table;
  table.isTable = true;
  table.rows = rows;
  table.columns = columns;
  table.cells.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
  table.tableId = nextTableId_++;
  std::size_t place = at.block;
  // With no text ahead of it the table takes over the paragraph's block, otherwise it follows.
  // Splitting "Total" at 0 gives table, "Total"; at 2 it gives "To", table, "tal". The rest
  // follows the table even when empty, so there is a paragraph to go on typing in.
  if (text.chars.empty()) {
    blocks_[place] = std::move(table);
  } else {
    ++place;
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(place), std::move(table));
  }
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(place) + 1, std::move(after));
  start_ = end_ = StartOfBlock(place);
  return blocks_[place].tableId;
}

int Document::TableItem(int index) const {
  int n = 0;
  for (const Block& b : blocks_) {
    // Counts tables only, from 1, in document order. Index 0 or a negative one never matches and
    // ends in the error.
    if (b.isTable && ++n == index) return b.tableId;
  }
  throw DocumentError("The requested member of the collection does not exist.");
}

std::size_t Document::BlockOfTable(int tableId) const {
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    if (blocks_[i].isTable && blocks_[i].tableId == tableId) return i;
  }
  throw DocumentError("The table has been deleted.");
}

void Document::SetTableFlag(int tableId, int flag, bool value) {
  if (flag < 0 || flag > 3) throw DocumentError("No such table setting.");
  blocks_[BlockOfTable(tableId)].flags[flag] = value;
}

void Document::InsertRowsBelow(int count) {
  RequireCollapsed();
  if (count < 1 || count > kMaxTableRows) throw DocumentError("The number of rows is out of range.");
  Block& b = blocks_[start_.block];
  if (!b.isTable) throw DocumentError("The typing point is not in a table.");
  if (b.rows + count > kMaxTableRows) throw DocumentError("The table cannot hold more rows.");
  // Cells lie row by row, so the new ones go in where the next row starts. With 2 columns, the
  // point in row 0 and count 3, six cells are inserted at index 2.
  const std::size_t at = static_cast<std::size_t>(start_.row + 1) * static_cast<std::size_t>(b.columns);
  b.cells.insert(b.cells.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::size_t>(count) * static_cast<std::size_t>(b.columns), Text{});
  b.rows += count;
  Position first = start_;
  first.row = start_.row + 1;
  first.column = 0;
  first.offset = 0;
  Position last = first;
  last.row = start_.row + count;
  // The selection covers the new rows, from the first cell of the first to the end of the last.
  // The caller has to collapse it before typing.
  last.column = b.columns;
  start_ = first;
  end_ = last;
}

void Document::Collapse(bool toStart) {
  if (toStart) {
    end_ = start_;
  } else {
    start_ = end_;
  }
}

void Document::InsertPicture(Picture picture) {
  RequireCollapsed();
  // Called for its check alone, before the picture is stored, so that a refused insert leaves no
  // unused picture behind.
  TextAt(start_);  // a row's end holds no picture
  pictures_.push_back(std::move(picture));
  InsertChars(std::wstring(1, kPictureMark), pictures_.size() - 1);
}

}  // namespace wordserver
