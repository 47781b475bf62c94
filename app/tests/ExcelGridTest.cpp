// CExcelGrid by a table of cases: the grid laid out from result lists (a column per distinct
// name, a row per measurement with values, empty names as "Column(n)", two rows of one name in
// one cell) and the header numbering of Normalise, also where a pass leaves repeats for the
// next one. The grid always reads as a full rectangle stored row by row.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "documents/ExcelExport.h"
#include "documents/ExcelGrid.h"
#include "tools/api/ResultListApi.h"
#include "tools/api/ToolDllApi.h"

namespace excelgridtest {

using Grid = std::vector<std::vector<std::wstring>>;

// The grid's texts by rows, after checking that every cell stands at its place.
Grid Texts(const CExcelGrid& grid) {
  // Every place starts as an empty text, so a cell that is absent from the array shows up as a
  // difference in the comparison. A grid of 0 rows gives an empty Grid.
  Grid rows(static_cast<size_t>(grid.m_nRows), std::vector<std::wstring>(static_cast<size_t>(grid.m_nCols)));
  EXPECT_EQ(static_cast<INT_PTR>(grid.m_nRows) * grid.m_nCols, grid.m_arrCells.GetSize());
  for (INT_PTR i = 0; i < grid.m_arrCells.GetSize(); ++i) {
    const S_ExcelCell& cell = grid.m_arrCells[i];
    // The position in the array fixes the place: with 5 columns, index 7 must be column 2 of row
    // 1. A grid without cells skips the loop, so 0 columns are not divided by.
    EXPECT_EQ(i % grid.m_nCols, cell.nCol);
    EXPECT_EQ(i / grid.m_nCols, cell.nRow);
    // The checks above report a misplaced cell but do not stop, so this condition keeps one beyond
    // the last row or column from being written outside rows.
    if (cell.nRow < grid.m_nRows && cell.nCol < grid.m_nCols) rows[cell.nRow][cell.nCol] = cell.strText.GetString();
  }
  return rows;
}

// One entry of the result list to build. The rows keep their order, which decides the order in
// which new columns appear.
struct SMeasurement {
  bool bHasValue;
  std::vector<std::pair<const wchar_t*, const wchar_t*>> rows;  // name, value
};

// nColumns is the return value of FillExcelGrid, while expected holds the texts after a further
// Normalise, header row included.
struct SListCase {
  const char* name;
  std::vector<SMeasurement> measurements;
  int nColumns;
  Grid expected;
};

// Equal names share a column, but each empty name takes a new one: in the second case the first
// measurement's empty name lands in column 3 and the next measurement's in column 4, though both
// were given as empty.
TEST(ExcelGrid, LaidOutFromAResultList) {
  const SListCase cases[] = {
      {"three lengths and an area, named differently",
       {{true, {{L"模式", L"直线"}, {L"单位", L"mm"}, {L"线长度", L"1.000"}}},
        {true, {{L"模式", L"直线"}, {L"单位", L"mm"}, {L"线长度", L"2.000"}}},
        {true, {{L"模式", L"矩形"}, {L"单位", L"mm"}, {L"面积", L"6.000"}, {L"周长", L"10.000"}}},
        {true, {{L"模式", L"直线"}, {L"单位", L"μm"}, {L"线长度", L"3.000"}}}},
       5,
       {{L"模式", L"单位", L"线长度", L"面积", L"周长"},
        {L"直线", L"mm", L"1.000", L"", L""},
        {L"直线", L"mm", L"2.000", L"", L""},
        {L"矩形", L"mm", L"", L"6.000", L"10.000"},
        {L"直线", L"μm", L"3.000", L"", L""}}},
      {"an empty name: the header of its column's number",
       {{true, {{L"模式", L"直线"}, {L"单位", L"mm"}, {L"", L"4.5"}}}, {true, {{L"", L"5.5"}}}},
       4,
       {{L"模式", L"单位", L"Column(3)", L"Column(4)"}, {L"直线", L"mm", L"4.5", L""}, {L"", L"", L"", L"5.5"}}},
      {"measurements without values get no row",
       {{false, {{L"模式", L"文字"}, {L"内容", L"note"}}},
        {true, {{L"模式", L"直线"}}},
        {false, {{L"模式", L"文字"}}},
        {true, {{L"模式", L"圆"}}}},
       1,
       {{L"模式"}, {L"直线"}, {L"圆"}}},
      {"two rows of one name: one cell, the later value",
       {{true, {{L"长度", L"1"}, {L"长度", L"2"}}}},
       1,
       {{L"长度"}, {L"2"}}},
      {"nothing with values: no column", {{false, {{L"模式", L"文字"}}}}, 0, {}},
  };
  for (const SListCase& item : cases) {
    SCOPED_TRACE(item.name);
    const HTOOLOBJECT hList = QV_ToolDll_CreateResultList();
    for (const SMeasurement& measurement : item.measurements) {
      CObjectResult result;
      // One value is enough to earn a row. The number itself does not reach the grid, whose texts
      // come from the description rows.
      if (measurement.bHasValue) result.m_arrValues.Add(1.0);
      for (const auto& [name, value] : measurement.rows) result.m_arrDescribe.Add(S_ResultDescribe{name, value});
      QV_ResultList_Add(hList, &result);
    }
    CExcelGrid grid;
    EXPECT_EQ(item.nColumns, FillExcelGrid(hList, grid));
    grid.Normalise();
    EXPECT_EQ(item.expected, Texts(grid));
    // The checks above are EXPECTs, which do not leave the loop, so each case's list is deleted
    // even after a failure.
    QV_ToolDll_DeleteObject(hList);
  }
}

// The steps start from an empty grid, and the texts are compared without a further Normalise,
// since another pass could number repeats that the steps left on purpose.
struct SNumberingCase {
  const char* name;
  std::function<void(CExcelGrid&)> steps;
  Grid expected;
  std::vector<std::pair<std::wstring, int>> sameStr;  // m_arrSameStr after the last Normalise
};

// Fills row 0 from left to right. Each new header cell brings its own numbering pass, so a
// repeated name may already be numbered when the next header arrives.
void Headers(CExcelGrid& grid, std::initializer_list<const wchar_t*> headers) {
  int nCol = 0;
  for (const wchar_t* header : headers) grid.SetCell(header, nCol++, 0);
}

// Numbering depends on when a pass runs. Given Length three times as new cells, the second makes
// the first two Length(1) and Length(2); the third then stands beside them as plain Length,
// repeats nothing, and the last pass leaves m_arrSameStr empty.
TEST(ExcelGrid, NormaliseNumbersRepeatedHeaders) {
  const SNumberingCase cases[] = {
      {"four headers replaced by Length, then normalised",
       [](CExcelGrid& g) {
         // Four different names come first so that the cells exist. Putting Length into them
         // afterwards is a replacement, which leaves all four repeats for the one explicit pass.
         Headers(g, {L"a", L"b", L"c", L"d"});
         for (int c = 0; c < 4; ++c) g.SetCell(L"Length", c, 0);
         EXPECT_EQ(L"Length", g.m_arrCells[3].strText);  // replacing does not normalise
         g.Normalise();
       },
       {{L"Length(1)", L"Length(2)", L"Length(3)", L"Length(4)"}},
       {{L"Length", 4}}},
      {"a new header cell normalises at once",
       [](CExcelGrid& g) { Headers(g, {L"Length", L"Length"}); },
       {{L"Length(1)", L"Length(2)"}},
       {{L"Length", 2}}},
      {"Length beside Length(1) and Length(2) repeats nothing",
       [](CExcelGrid& g) { Headers(g, {L"Length", L"Length", L"Length"}); },
       {{L"Length(1)", L"Length(2)", L"Length"}},
       {}},
      {"empty headers by their column's number",
       [](CExcelGrid& g) { g.SetCell(L"v", 2, 1); },
       {{L"Column(1)", L"Column(2)", L"Column(3)"}, {L"", L"", L"v"}},
       {}},
      {"a numbered header meeting its own number: repeats left for the next pass",
       [](CExcelGrid& g) {
         Headers(g, {L"A", L"A(1)"});
         // The new A repeats column 0, so the pass numbers columns 0 and 2 as A(1) and A(2).
         // Column 1 was already called A(1) and is left alone, which creates a fresh repeat.
         g.SetCell(L"A", 2, 0);
         EXPECT_EQ(L"A(1)", g.m_arrCells[0].strText);
         EXPECT_EQ(L"A(1)", g.m_arrCells[1].strText);
         EXPECT_EQ(L"A(2)", g.m_arrCells[2].strText);
         CString strHeader;
         // Asking for a header runs the next pass: the two A(1) become A(1)(1) and A(1)(2), and
         // the list of repeats now holds A(1) with a count of 2.
         EXPECT_TRUE(g.GetHeader(0, strHeader));
       },
       {{L"A(1)(1)", L"A(1)(2)", L"A(2)"}},
       {{L"A(1)", 2}}},
      {"the third of three numbered (3), in one pass",
       [](CExcelGrid& g) {
         Headers(g, {L"x", L"y", L"z"});
         for (int c = 0; c < 3; ++c) g.SetCell(L"W", c, 0);
         // This cell is new, in a new row, so setting it runs the pass that the three replacements
         // did not. All three W are numbered together.
         g.SetCell(L"1", 0, 1);
       },
       {{L"W(1)", L"W(2)", L"W(3)"}, {L"1", L"", L""}},
       {{L"W", 3}}},
      {"a cell far out widens the rectangle, keeping every text at its place",
       [](CExcelGrid& g) {
         Headers(g, {L"A", L"B"});
         g.SetCell(L"a1", 0, 1);
         g.SetCell(L"b2", 1, 2);
         // The grid goes from 2 to 4 columns with three rows already in place, so the stored texts
         // must move: b2 from index 2 * 2 + 1 = 5 to 2 * 4 + 1 = 9. The skipped third column gets
         // its header by number.
         g.SetCell(L"D", 3, 0);
         g.SetCell(L"d1", 3, 1);
       },
       {{L"A", L"B", L"Column(3)", L"D"}, {L"a1", L"", L"", L"d1"}, {L"", L"b2", L"", L""}},
       {}},
  };
  for (const SNumberingCase& item : cases) {
    SCOPED_TRACE(item.name);
    CExcelGrid grid;
    item.steps(grid);
    EXPECT_EQ(item.expected, Texts(grid));
    // Copied into plain pairs so that gtest can compare and print them; the order of the repeated
    // names counts too.
    std::vector<std::pair<std::wstring, int>> sameStr;
    for (INT_PTR i = 0; i < grid.m_arrSameStr.GetSize(); ++i)
      sameStr.emplace_back(grid.m_arrSameStr[i].strName.GetString(), grid.m_arrSameStr[i].nCount);
    EXPECT_EQ(item.sameStr, sameStr);
  }
}

// Places outside the grid are refused quietly: a negative column or row adds no cell, and
// GetHeader returns FALSE for a column that does not exist.
TEST(ExcelGrid, GetHeaderAndPlacesOutside) {
  CExcelGrid grid;
  CString strHeader = L"unchanged";
  EXPECT_FALSE(grid.GetHeader(0, strHeader));
  grid.Normalise();  // no cells: nothing
  EXPECT_EQ(0, grid.m_nCols);
  grid.SetCell(L"x", -1, 0);
  grid.SetCell(L"x", 0, -1);
  EXPECT_TRUE(grid.m_arrCells.IsEmpty());
  // An empty text still creates the cell, and with it column 0. Indexes count from 0 and header
  // numbers from 1, so index 1 reads Column(2), and index 2 is the first one past the end.
  grid.SetCell(L"", 1, 0);
  EXPECT_TRUE(grid.GetHeader(1, strHeader));
  EXPECT_EQ(L"Column(2)", strHeader);
  EXPECT_FALSE(grid.GetHeader(2, strHeader));
  EXPECT_FALSE(grid.GetHeader(-1, strHeader));
}

}  // namespace excelgridtest
