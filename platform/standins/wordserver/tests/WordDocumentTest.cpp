// The stand-in's document model: the moves, typing and tables a report makes, and the requests
// it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WordDocument.h"

namespace {

using wordserver::Block;
using wordserver::Document;
using wordserver::DocumentError;

std::vector<std::wstring> CellsOf(const Block& table) {
  std::vector<std::wstring> cells;
  for (const auto& cell : table.cells) cells.push_back(cell.chars);
  return cells;
}

// Writes one row the way the report does: each text, then a move to the right.
void WriteRow(Document& document, const std::vector<std::wstring>& texts, int columns) {
  for (int i = 0; i < columns; ++i) {
    if (i < static_cast<int>(texts.size())) document.TypeText(texts[i]);
    document.MoveRight(1);
  }
}

TEST(WordDocument, TakesAReportOfHeadingDateAndTwoTables) {
  Document document({L"Results", L"", L"", L"", L""});
  EXPECT_EQ(8, document.MoveRight(8));
  EXPECT_EQ(1u, document.SelectionStart().block);
  document.TypeText(L"photo.bmp File ");
  document.MoveDown(1);
  document.TypeText(L"2009-9-7  8:5");
  document.MoveDown(2);
  for (int t = 0; t < 2; ++t) {
    const int id = document.AddTable(document.SelectionStart(), 1, 3);
    EXPECT_EQ(id, document.TableItem(t + 1));
    WriteRow(document, {L"模式", L"单位", L"{len}"}, 3);
    document.InsertRowsBelow(1);
    EXPECT_FALSE(document.SelectionStart() == document.SelectionEnd());
    document.Collapse(true);
    WriteRow(document, {L"直线", L"mm"}, 3);  // the third value is missing: its cell stays empty
    document.MoveDown(1);
    document.TypeParagraph();
  }
  document.MoveDown(2);
  document.InsertPicture({1, 1, {1, 2, 3}});

  const std::vector<Block>& blocks = document.Blocks();
  // After each table an empty paragraph, and a new one typed below it.
  ASSERT_EQ(9u, blocks.size());
  EXPECT_EQ(L"Results", blocks[0].paragraph.chars);
  EXPECT_EQ(L"photo.bmp File ", blocks[1].paragraph.chars);
  EXPECT_EQ(L"2009-9-7  8:5", blocks[2].paragraph.chars);
  EXPECT_EQ(L"", blocks[3].paragraph.chars);
  for (std::size_t b : {4u, 6u}) {
    ASSERT_TRUE(blocks[b].isTable);
    EXPECT_EQ(2, blocks[b].rows);
    EXPECT_EQ(3, blocks[b].columns);
    EXPECT_EQ((std::vector<std::wstring>{L"模式", L"单位", L"{len}", L"直线", L"mm", L""}), CellsOf(blocks[b]));
  }
  EXPECT_EQ(L"", blocks[5].paragraph.chars);
  EXPECT_EQ(L"", blocks[7].paragraph.chars);
  EXPECT_EQ(std::wstring(1, wordserver::kPictureMark), blocks[8].paragraph.chars);
  EXPECT_EQ(std::vector<std::size_t>{0}, blocks[8].paragraph.pictures);
  ASSERT_EQ(1u, document.Pictures().size());
}

TEST(WordDocument, MovesStopAtTheEndAndSplitParagraphsAroundTables) {
  Document document({L"ab", L"cdef"});
  EXPECT_EQ(4, document.MoveRight(4));  // a, b, the paragraph's end, c
  EXPECT_EQ(1u, document.SelectionStart().block);
  EXPECT_EQ(1u, document.SelectionStart().offset);
  EXPECT_EQ(3, document.MoveRight(10));
  EXPECT_EQ(4u, document.SelectionStart().offset);
  EXPECT_EQ(0, document.MoveDown(1));  // the last line: the point stays at its end

  // A table in the middle of a paragraph keeps the text on both sides.
  wordserver::Position at;
  at.block = 1;
  at.offset = 2;
  document.AddTable(at, 2, 2);
  const std::vector<Block>& blocks = document.Blocks();
  ASSERT_EQ(4u, blocks.size());
  EXPECT_EQ(L"cd", blocks[1].paragraph.chars);
  EXPECT_TRUE(blocks[2].isTable);
  EXPECT_EQ(L"ef", blocks[3].paragraph.chars);
  EXPECT_EQ(2u, document.SelectionStart().block);
  EXPECT_EQ(1, document.MoveDown(1));  // row 2
  EXPECT_EQ(1, document.SelectionStart().row);
  EXPECT_EQ(1, document.MoveDown(1));  // below the table, into "ef"
  EXPECT_EQ(3u, document.SelectionStart().block);
}

struct SRefusedRequest {
  const char* name;
  void (*request)(Document&);
};

TEST(WordDocument, RefusesWhatItCannotCarryOut) {
  const SRefusedRequest requests[] = {
      {"typing at a row's end",
       [](Document& d) {
         d.AddTable(d.SelectionStart(), 1, 1);
         d.MoveRight(1);
         d.TypeText(L"x");
       }},
      {"typing over a selection of rows",
       [](Document& d) {
         d.AddTable(d.SelectionStart(), 1, 1);
         d.InsertRowsBelow(1);
         d.TypeText(L"x");
       }},
      {"a table in a table",
       [](Document& d) {
         d.AddTable(d.SelectionStart(), 1, 1);
         d.AddTable(d.SelectionStart(), 1, 1);
       }},
      {"a table of 64 columns", [](Document& d) { d.AddTable(d.SelectionStart(), 1, 64); }},
      {"rows outside a table", [](Document& d) { d.InsertRowsBelow(1); }},
      {"a table that is not there", [](Document& d) { d.TableItem(1); }},
      {"a negative move", [](Document& d) { d.MoveRight(-1); }},
  };
  for (const SRefusedRequest& r : requests) {
    SCOPED_TRACE(r.name);
    Document document({L""});
    EXPECT_THROW(r.request(document), DocumentError);
  }
}

}  // namespace
