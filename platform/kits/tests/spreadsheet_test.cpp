// CSpreadSheet: the workbooks it writes as python3-xlrd reads them (one sheet of that name,
// the header row and the rows in order, any text BIFF8 holds, long ones across CONTINUE
// records, files past the header's allocation table); what it refuses, which changes nothing;
// the file untouched until Commit, and a failed Commit leaving the old file whole.
#include <gtest/gtest.h>

#include <kits/SpreadSheet.h>
#include <testsupport/TestFiles.h>
#include <testsupport/WorkbookReader.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::wstring>>;

// Whole pieces are appended until the text is long enough and then cut, so the last piece may be
// partial: 32,767 units of the three-unit piece "x" plus a surrogate pair are 10,922 pieces and a
// final "x", with no pair split. An empty piece with a length above zero would never end the loop.
std::wstring Repeated(const std::wstring& piece, size_t nLength) {
  std::wstring text;
  while (text.size() < nLength) text += piece;
  text.resize(nLength);
  return text;
}

// The texts of a row as the kit takes them.
class CTexts : public CStringArray {
public:
  explicit CTexts(const std::vector<std::wstring>& texts) {
    for (const std::wstring& text : texts) Add(CString(text.c_str(), static_cast<int>(text.size())));
  }
  // Braces around literals, as in CTexts{L"A", L"B"}, choose this constructor; parentheses around
  // two numbers choose the one below, so CTexts(2, 1) is two texts of one character.
  CTexts(std::initializer_list<const wchar_t*> texts) {
    for (const wchar_t* text : texts) Add(text);
  }
  // nCount texts of nLength characters.
  CTexts(size_t nCount, size_t nLength) {
    for (size_t i = 0; i < nCount; ++i) Add(CString(Repeated(L"v", nLength).c_str()));
  }
};

// Writes the rows (the first as the header row) to the path through a sheet of that name.
void WriteSheet(const CString& strPath, const wchar_t* pszSheet, const Rows& rows) {
  // The ASSERT macros return only from this helper, not from the test that called it; after a
  // failure here the caller still goes on to its read-back.
  CSpreadSheet sheet(strPath, pszSheet);
  ASSERT_FALSE(rows.empty());
  ASSERT_TRUE(sheet.AddHeaders(CTexts(rows.front()))) << sheet.GetLastError().GetString();
  // Starts at 1 because row 0 of the list has already gone in as the header.
  for (size_t r = 1; r < rows.size(); ++r) ASSERT_TRUE(sheet.AddRow(CTexts(rows[r]))) << r;
  ASSERT_TRUE(sheet.Commit()) << sheet.GetLastError().GetString();
}

// The rows as the reader gives them: each as long as the widest.
Rows Widened(Rows rows) {
  // The width is taken before blank rows are dropped, so even a wide blank row at the end widens
  // the others. Only blank rows at the end go; one in the middle stays, padded: under a header of
  // three texts, {L""} becomes three empty texts.
  size_t nCols = 0;
  for (const auto& row : rows) nCols = std::max(nCols, row.size());
  for (auto& row : rows) row.resize(nCols);
  while (!rows.empty() && std::all_of(rows.back().begin(), rows.back().end(), [](const auto& t) { return t.empty(); }))
    rows.pop_back();
  return rows;
}

void ExpectReadBack(const CString& strPath, const wchar_t* pszSheet, const Rows& rows) {
  const testsupport::ReadWorkbook book = testsupport::ReadWorkbookWithXlrd(strPath.GetString());
  ASSERT_TRUE(book.error.empty()) << std::string(book.error.begin(), book.error.end());
  ASSERT_EQ(1u, book.sheets.size());
  EXPECT_EQ(std::wstring(pszSheet), book.sheets[0].name);
  const Rows expected = Widened(rows);
  // Must be an ASSERT: the loop below indexes the rows read by the expected count.
  ASSERT_EQ(expected.size(), book.sheets[0].rows.size());
  for (size_t r = 0; r < expected.size(); ++r) EXPECT_EQ(expected[r], book.sheets[0].rows[r]) << "row " << r;
}

// Each text names its own row and column, so a cell that is lost, doubled or moved shows in the
// comparison. Three rows of 256 columns end with "r2c255".
Rows NumberedRows(size_t nRows, size_t nCols) {
  Rows rows(nRows);
  for (size_t r = 0; r < nRows; ++r)
    for (size_t c = 0; c < nCols; ++c) rows[r].push_back(L"r" + std::to_wstring(r) + L"c" + std::to_wstring(c));
  return rows;
}

struct SWorkbookCase {
  const char* name;
  const wchar_t* sheet;
  Rows rows;
};

// Each case aims at one limit of the format. The tall one has 65,536 x 9 = 589,824 different
// texts, because the allocation sectors a compound file's header can list (109, each with 128
// entries for 512-byte sectors) cover only 7,143,424 bytes.
std::vector<SWorkbookCase> WorkbookCases() {
  // A text that fills most of an SST record, so that the next ones split at odd places; one
  // with a surrogate pair exactly where the record would be cut; the longest a cell holds.
  const std::wstring filler = Repeated(L"长度", 4100);
  std::wstring pairAtCut = Repeated(L"a", 4105);
  // Each of these characters takes two wchar_t units, here units 4105 to 4108. The run of "a"
  // before them decides which unit meets the end of the record, so changing its length, or the
  // texts written earlier, moves the cut away from the pair.
  pairAtCut += L"\U0001F52C\U0001F52C";
  pairAtCut += Repeated(L"b", 20);
  return {
      {"small: in the mini stream", L"TestSheet", {{L"模式", L"单位", L"线长度"}, {L"直线", L"mm", L"1.234"}}},
      {"empty cells and one-cell rows",
       L"Sheet 1",
       {{L"A", L"B", L"C"}, {L"1", L"", L"3"}, {L""}, {L"", L"", L"x"}, {L"last"}}},
      {"tabs, line breaks, backslashes, quotes", L"T", {{L"a\tb", L"c\nd"}, {L"\\", L"\"q\" 'p'"}}},
      {"long texts across CONTINUE records",
       L"TestSheet",
       {{L"h1", L"h2", L"h3"}, {filler, pairAtCut, Repeated(L"x\U00020000", 32767)}, {filler, L"again", L"z"}}},
      {"256 columns", L"Wide", NumberedRows(3, 256)},
      {"65,536 rows past the header's allocation table", L"Tall", NumberedRows(65536, 9)},
  };
}

TEST(SpreadSheet, XlrdReadsTheSheetAsWritten) {
  testsupport::TemporaryFolder folder(L"sheet");
  for (const SWorkbookCase& item : WorkbookCases()) {
    SCOPED_TRACE(item.name);
    const CString strPath = folder / L"book.xls";
    // Every case uses the same path, so from the second on Commit replaces the previous case's
    // workbook. The sheet object is gone when WriteSheet returns, before the reader opens the
    // file.
    WriteSheet(strPath, item.sheet, item.rows);
    ExpectReadBack(strPath, item.sheet, item.rows);
  }
}

struct SRefusalCase {
  const char* name;
  // Given a sheet holding the header row {"A", "B"} and the row {"1", "2"}: the refused call.
  bool (*refused)(CSpreadSheet&);
};

TEST(SpreadSheet, RefusesWhatBiff8CannotHoldAndKeepsWhatItHad) {
  // The header cases about size pass true, which permits replacing the header; otherwise they
  // would be refused merely as a second header. Rows count from 1 with the header as row 1. With
  // two rows held, inserting at 3 would append, so 4 is the first number refused, while replacing
  // needs an existing row and already fails at 3.
  const SRefusalCase cases[] = {
      {"257 header columns", [](CSpreadSheet& s) { return s.AddHeaders(CTexts(257, 1), true); }},
      {"257 columns in a row", [](CSpreadSheet& s) { return s.AddRow(CTexts(257, 1)); }},
      {"a header of 32,768 characters", [](CSpreadSheet& s) { return s.AddHeaders(CTexts(1, 32768), true); }},
      {"a value of 32,768 characters", [](CSpreadSheet& s) { return s.AddRow(CTexts(2, 32768)); }},
      {"a second header row", [](CSpreadSheet& s) { return s.AddHeaders(CTexts(2, 1)); }},
      {"an empty header row", [](CSpreadSheet& s) { return s.AddHeaders(CStringArray(), true); }},
      {"row 1, the header row", [](CSpreadSheet& s) { return s.AddRow(CTexts(2, 1), 1, true); }},
      {"a row past the last", [](CSpreadSheet& s) { return s.AddRow(CTexts(2, 1), 4, false); }},
      {"replacing a row past the last", [](CSpreadSheet& s) { return s.AddRow(CTexts(2, 1), 3, true); }},
  };
  testsupport::TemporaryFolder folder(L"sheet");
  const CString strPath = folder / L"book.xls";
  for (const SRefusalCase& item : cases) {
    SCOPED_TRACE(item.name);
    CSpreadSheet sheet(strPath, L"TestSheet");
    ASSERT_TRUE(sheet.AddHeaders(CTexts{L"A", L"B"}));
    ASSERT_TRUE(sheet.AddRow(CTexts{L"1", L"2"}));
    // The refusal has to leave an error text and the earlier rows: the Commit after it must still
    // succeed and give back exactly the two rows.
    EXPECT_FALSE(item.refused(sheet));
    EXPECT_FALSE(sheet.GetLastError().IsEmpty());
    ASSERT_TRUE(sheet.Commit());
    ExpectReadBack(strPath, L"TestSheet", {{L"A", L"B"}, {L"1", L"2"}});
  }
}

TEST(SpreadSheet, RefusesThe65537thRow) {
  testsupport::TemporaryFolder folder(L"sheet");
  CSpreadSheet sheet(folder / L"tall.xls", L"TestSheet");
  ASSERT_TRUE(sheet.AddHeaders(CTexts{L"h"}));
  // The header is row 1, so these 65,535 rows bring the sheet to 65,536, the most BIFF8 holds.
  for (int r = 1; r < 65536; ++r) ASSERT_TRUE(sheet.AddRow(CTexts{L"v"})) << r;
  EXPECT_FALSE(sheet.AddRow(CTexts{L"v"}));
  // Inserting in the middle would push the last row out, so it is refused like appending.
  // Replacing row 65,536 leaves the count as it is and is accepted.
  EXPECT_FALSE(sheet.AddRow(CTexts{L"v"}, 2, false));
  EXPECT_TRUE(sheet.AddRow(CTexts{L"w"}, 65536, true));
  EXPECT_EQ(65536, sheet.GetTotalRows());
}

TEST(SpreadSheet, RefusesSheetNamesAWorkbookCannotHold) {
  testsupport::TemporaryFolder folder(L"sheet");
  // The last name has 32 characters, one more than allowed; the name of 31 written below is the
  // longest that passes.
  for (const wchar_t* name : {L"", L"a:b", L"a\\b", L"a/b", L"a?b", L"a*b", L"[a]", L"'quoted'",
                              L"12345678901234567890123456789012"}) {
    CSpreadSheet sheet(folder / L"named.xls", name);
    EXPECT_FALSE(sheet.AddHeaders(CTexts{L"A"}));
    EXPECT_FALSE(sheet.Commit());
  }
  // Checked before the valid name is written to the same path, since that write creates the file.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(folder / L"named.xls"));
  WriteSheet(folder / L"named.xls", L"1234567890123456789012345678901", {{L"A"}});
  ExpectReadBack(folder / L"named.xls", L"1234567890123456789012345678901", {{L"A"}});
}

TEST(SpreadSheet, RowsByNumberReplaceOrGoBefore) {
  testsupport::TemporaryFolder folder(L"sheet");
  const CString strPath = folder / L"rows.xls";
  CSpreadSheet sheet(strPath, L"TestSheet");
  EXPECT_FALSE(sheet.AddRow(CTexts{L"no header yet"}));
  ASSERT_TRUE(sheet.AddHeaders(CTexts{L"H"}));
  ASSERT_TRUE(sheet.AddRow(CTexts{L"1"}));
  ASSERT_TRUE(sheet.AddRow(CTexts{L"3"}));
  // Without replacing, the new row goes before the row of that number: H, 1, 3 becomes H, 1, 2, 3.
  // Number 5 is then one past the last row and appends.
  ASSERT_TRUE(sheet.AddRow(CTexts{L"2"}, 3, false));
  ASSERT_TRUE(sheet.AddRow(CTexts{L"4"}, 5, false));
  ASSERT_TRUE(sheet.AddRow(CTexts{L"one"}, 2, true));
  // Replacing the header keeps the rows below it.
  ASSERT_TRUE(sheet.AddHeaders(CTexts{L"Header"}, true));
  ASSERT_TRUE(sheet.Commit());
  ExpectReadBack(strPath, L"TestSheet", {{L"Header"}, {L"one"}, {L"2"}, {L"3"}, {L"4"}});
}

TEST(SpreadSheet, TheFileChangesOnlyAtCommit) {
  testsupport::TemporaryFolder folder(L"sheet");
  const CString strPath = folder / L"kept.xls";
  ASSERT_TRUE(testsupport::WriteWholeFile(strPath, "the workbook agreed to be replaced"));
  {
    // This sheet is destroyed without a Commit, after both accepted and refused calls; neither
    // those calls nor the destructor may touch the file.
    CSpreadSheet sheet(strPath, L"TestSheet");
    ASSERT_TRUE(sheet.AddHeaders(CTexts{L"A"}));
    ASSERT_TRUE(sheet.AddRow(CTexts{L"1"}));
    EXPECT_FALSE(sheet.AddRow(CTexts(1, 40000)));
  }
  EXPECT_TRUE(testsupport::ReadWholeFile(strPath) == "the workbook agreed to be replaced");

  // A file that cannot be replaced (another program holds it, sharing nothing) keeps its
  // contents, and no temporary file stays behind.
  HANDLE hHeld = CreateFileW(strPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, hHeld);
  CSpreadSheet sheet(strPath, L"TestSheet");
  ASSERT_TRUE(sheet.AddHeaders(CTexts{L"A"}));
  // The result is kept so that the handle can be closed before the checks: while it is held with
  // no sharing, the file could not be opened for reading.
  const bool bCommitted = sheet.Commit();
  CloseHandle(hHeld);
  EXPECT_FALSE(bCommitted);
  EXPECT_FALSE(sheet.GetLastError().IsEmpty());
  EXPECT_TRUE(testsupport::ReadWholeFile(strPath) == "the workbook agreed to be replaced");
  // The same object commits again, which shows that a failed Commit keeps the rows for another
  // try.
  ASSERT_TRUE(sheet.Commit());
  ExpectReadBack(strPath, L"TestSheet", {{L"A"}});

  WIN32_FIND_DATAW found{};
  HANDLE hFind = FindFirstFileW(folder / L"*", &found);
  ASSERT_NE(INVALID_HANDLE_VALUE, hFind);
  std::vector<std::wstring> names;
  do {
    // Passes over the "." and ".." entries of the folder.
    if (found.cFileName[0] != L'.') names.push_back(found.cFileName);
  } while (FindNextFileW(hFind, &found));
  FindClose(hFind);
  EXPECT_EQ(std::vector<std::wstring>{L"kept.xls"}, names);
}

TEST(SpreadSheet, WithoutBackupTheFileIsWrittenInPlace) {
  testsupport::TemporaryFolder folder(L"sheet");
  const CString strPath = folder / L"direct.xls";
  ASSERT_TRUE(testsupport::WriteWholeFile(strPath, "old"));
  // The third argument, false, selects writing without a backup. The three old bytes must be
  // replaced by a complete workbook.
  CSpreadSheet sheet(strPath, L"TestSheet", false);
  ASSERT_TRUE(sheet.AddHeaders(CTexts{L"A"}));
  ASSERT_TRUE(sheet.Commit());
  ExpectReadBack(strPath, L"TestSheet", {{L"A"}});
}

}  // namespace
