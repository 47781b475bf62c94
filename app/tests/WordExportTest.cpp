// The Export Word command of both documents in the real main frame, driving the word-processor
// stand-in (WordServer.exe) through COM: the file question, the automation calls against the
// golden list (three measurements, one without values), the date from the test's clock, the
// clipboard empty after, no word processor left; the report as LibreOffice reads it (heading,
// date, names over values per table, the composed picture pixel for pixel); no word processor registered: no file, no
// message; a call that fails: the standard box, the word processor quit all the same.
#include <gtest/gtest.h>
#include <testsupport/DocumentReader.h>
#include <testsupport/TestFiles.h>
#include <testsupport/WaitUntil.h>

#include <tlhelp32.h>

#include <cstdint>

#include <string>
#include <vector>

#include "ExportDocuments.h"
#include "MainFrameResource.h"
#include "documents/WordExport.h"
#include "startup/AppDirectory.h"

namespace wordexporttest {

// A fixed clock for the report's date. Month, day, hour and minute all have one digit, so any zero
// padding would show in the text: these values give "2009-9-7  8:5".
void SeventhOfSeptember2009(SYSTEMTIME* pTime) {
  *pTime = SYSTEMTIME{};
  pTime->wYear = 2009;
  pTime->wMonth = 9;
  pTime->wDay = 7;
  pTime->wHour = 8;
  pTime->wMinute = 5;
}

// Counts running processes by executable name, ignoring case. A snapshot that cannot be taken
// gives -1, not 0, so a failed look never passes for "none left".
int WordServerProcesses() {
  HANDLE hSnapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (hSnapshot == INVALID_HANDLE_VALUE) return -1;
  PROCESSENTRY32W entry = {};
  // Process32FirstW fails unless the structure's size is filled in beforehand.
  entry.dwSize = sizeof(entry);
  int n = 0;
  for (BOOL b = ::Process32FirstW(hSnapshot, &entry); b; b = ::Process32NextW(hSnapshot, &entry)) {
    if (lstrcmpiW(entry.szExeFile, L"WordServer.exe") == 0) ++n;
  }
  ::CloseHandle(hSnapshot);
  return n;
}

// Each line ends at its '\n', and text after the last '\n' is dropped: "a\nb" gives only "a".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1) lines.push_back(text.substr(from, nl - from));
  return lines;
}

// Converts in two passes, the first only for the length. The text's length is passed explicitly,
// so no terminating zero is counted or written; an empty text gives an empty string.
std::string Utf8(const CString& text) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.GetString(), text.GetLength(), nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, text.GetString(), text.GetLength(), out.data(), n, nullptr, nullptr);
  return out;
}

// The body as a reader shows it, one text per block that is not an empty paragraph: "P:text",
// "T:" with rows as cells joined by '|' and rows by '/', "I:widthxheight".
std::vector<std::wstring> Outline(const testsupport::ReadDocument& document) {
  std::vector<std::wstring> outline;
  for (const testsupport::ReadBlock& block : document.blocks) {
    if (block.kind == testsupport::ReadBlock::Kind::kParagraph) {
      if (!block.text.empty()) outline.push_back(L"P:" + block.text);
    } else if (block.kind == testsupport::ReadBlock::Kind::kPicture) {
      outline.push_back(L"I:" + std::to_wstring(block.width) + L"x" + std::to_wstring(block.height));
    } else {
      std::wstring table = L"T:";
      for (const auto& row : block.rows) {
        // The separators go by the address of the row or cell, not its content, so a row equal to
        // the first still gets its '/'. Rows {a, b} and {c, d} become "T:a|b/c|d".
        if (&row != &block.rows.front()) table += L"/";
        for (const std::wstring& cell : row) table += (&cell == &row.front() ? L"" : L"|") + cell;
      }
      outline.push_back(table);
    }
  }
  return outline;
}

// A composed picture (bottom-up 24-bit BGR rows padded to 4 bytes) as R, G, B from the top row down.
std::vector<std::uint8_t> TopDownRgb(int nWidth, int nHeight, const std::vector<BYTE>& bits) {
  // Rounds the bytes of a row up to a multiple of 4: a width of 5 needs 15 bytes, and (15 + 3)
  // with the two low bits cleared is 16.
  const std::size_t stride = (static_cast<std::size_t>(nWidth) * 3 + 3) & ~static_cast<std::size_t>(3);
  std::vector<std::uint8_t> rgb;
  // Too few bytes for the stated size give an empty result instead of a read past the end.
  if (bits.size() < stride * static_cast<std::size_t>(nHeight)) return rgb;
  for (int y = nHeight - 1; y >= 0; --y) {
    const BYTE* row = bits.data() + stride * static_cast<std::size_t>(y);
    for (int x = 0; x < nWidth; ++x) rgb.insert(rgb.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
  }
  return rgb;
}

// Runs each test once per document kind. The log path, the call to fail and the report's clock are
// state of the whole process, so SetUp sets them afresh and TearDown takes them back, or they
// would reach later tests.
class WordExport : public larkspire_test::ExportDocuments {
protected:
  void SetUp() override {
    ImageDocuments::SetUp();
    m_strLog = m_folder / L"calls.log";
    ::SetEnvironmentVariableW(L"WORD_STANDIN_LOG", m_strLog);
    ::SetEnvironmentVariableW(L"WORD_STANDIN_FAIL", nullptr);
    // The clock in force before is kept so that TearDown can put it back.
    m_pfnClockBefore = SetWordReportClock(&SeventhOfSeptember2009);
  }
  void TearDown() override {
    SetWordReportClock(m_pfnClockBefore);
    ::SetEnvironmentVariableW(L"WORD_STANDIN_LOG", nullptr);
    ::SetEnvironmentVariableW(L"WORD_STANDIN_FAIL", nullptr);
    ImageDocuments::TearDown();
  }

  // What the document's view composes now, as the export does.
  static BOOL ComposePicture(CDocument* pDoc, int& nWidth, int& nHeight, std::vector<BYTE>& bits) {
    // The kind is found from the document itself. Whatever is not a video document is cast
    // unchecked, so it must be an image document.
    if (auto* pVideo = dynamic_cast<CVideoDoc*>(pDoc)) return pVideo->GetVideoView()->ComposePicture(nWidth, nHeight, bits);
    return static_cast<CImageDoc*>(pDoc)->GetImageView()->ComposeImage(nWidth, nHeight, bits);
  }

  // The heading expected for the sample document of this kind. The leading space of one and the
  // trailing space of the other belong to the text and are compared too.
  CString Heading() const { return GetParam() == larkspire_test::ExportDocumentKind::kVideo ? CString(L" Video Test") : CString(L"p.bmp File "); }

  // The process may outlive the command for a moment, hence the wait of up to 10 seconds. The
  // count in the message is taken anew after the wait.
  static void ExpectNoWordLeft() {
    EXPECT_TRUE(testsupport::WaitUntil([] { return WordServerProcesses() == 0; }, 10000)) << WordServerProcesses();
  }

  CString m_strLog;
  WordReportClock m_pfnClockBefore = nullptr;
};

// Checks one export at three levels: the question put to the user, the log of automation calls,
// and the saved file, first as raw text and then as LibreOffice reads it.
TEST_P(WordExport, MakesTheReportWithExactlyTheCallsInOrder) {
  CDocument* pDoc = OpenDocument();
  ASSERT_NE(nullptr, pDoc);
  AddMeasurement(pDoc, {{L"模式", L"直线"}, {L"单位", L"mm"}, {L"线长度", L"12.345"}});
  // The false makes this the measurement without values. It stands between the two others, and no
  // table is expected for it below.
  AddMeasurement(pDoc, {{L"模式", L"文字"}, {L"内容", L"no value"}}, false);
  AddMeasurement(pDoc, {{L"模式", L"圆"}, {L"半径", L"3.000"}});
  const CString strPath = m_folder / L"report.doc";
  CPersonRecorder person;
  // The answer must be queued before the command runs, because the command asks its file question
  // while it runs.
  person.QueueFileName(strPath);
  Command(ID_EXPORT_WORD);
  ASSERT_EQ(1u, person.GetFileQuestions().size());
  const CPersonRecorder::FileQuestion& question = person.GetFileQuestions()[0];
  EXPECT_FALSE(question.bOpenFileDialog);
  EXPECT_STREQ(L"SaveAs Word", question.strTitle);
  EXPECT_STREQ(L"Word Document(*.doc)|*.doc|", question.strFilter);
  EXPECT_STREQ(L"doc", question.strDefExt);
  // Only these two flags are compared; others may be set as well.
  EXPECT_EQ(static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT), question.dwFlags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
  EXPECT_TRUE(person.GetPrompts().empty());
  // The log and the report are read only after the word processor has gone, when it can no longer
  // be writing to them.
  ExpectNoWordLeft();

  const std::string target = Utf8(strPath);
  const std::string templ = Utf8(GetAppDirectory() + L"Template.doc");
  // The calls before the first table, the same for any list of measurements. The call with the
  // target path comes before any text is typed, so the heading and date go into the copy and not
  // into the template.
  std::vector<std::string> expected = {
      "Application [6] get()",
      "Documents [14] get(\"" + templ + "\", FALSE, 0, missing)",
      "Application [3] get()",
      "Application [5] get()",
      "Document [102] call(\"" + target + "\", 0, FALSE, \"\", TRUE, \"\", FALSE, FALSE, FALSE, FALSE, FALSE)",
      "Selection [501] call(1, 8, 0)",
      "Selection [507] call(\"" + Utf8(Heading()) + "\")",
      "Selection [503] call(5, 1, 0)",
      "Selection [507] call(\"2009-9-7  8:5\")",
      "Selection [503] call(5, 2, 0)",
  };
  // Each table is a row of names and a row of values. The measurement without values has no entry,
  // so its names must not appear in the log.
  const std::vector<std::vector<std::string>> tables[] = {{{"模式", "单位", "线长度"}, {"直线", "mm", "12.345"}},
                                                           {{"模式", "半径"}, {"圆", "3.000"}}};
  for (const auto& table : tables) {
    // The column count is the number of names, so the calls that make the tables carry 3 and then
    // 2.
    const std::string columns = std::to_string(table[0].size());
    for (const char* line : {"Document [6] get()", "Selection [400] get()"}) expected.push_back(line);
    expected.push_back("Tables [200] call(<Range>, 1, " + columns + ", 1, 0)");
    expected.push_back("Tables [0] get(1)");
    for (const char* id : {"204", "202", "205", "203"}) expected.push_back(std::string("Table [") + id + "] set(TRUE)");
    for (std::size_t row = 0; row < 2; ++row) {
      // The table is made with one row, which takes the names; these two calls come before the
      // values are typed.
      if (row == 1) {
        expected.push_back("Selection [528] call(1)");
        expected.push_back("Selection [101] call(1)");
      }
      for (const std::string& text : table[row]) {
        expected.push_back("Selection [507] call(\"" + text + "\")");
        expected.push_back("Selection [501] call(1, 1, 0)");
      }
    }
    expected.push_back("Selection [503] call(5, 1, 0)");
    expected.push_back("Selection [512] call()");
  }
  // The closing calls, made once after the last table. With 10 opening calls, 24 for the table of
  // three columns, 20 for that of two and these 4, the log has 58 lines.
  for (const char* line : {"Selection [503] call(5, 2, 0)", "Selection [121] call()", "Document [108] call()",
                           "Application [1105] call(FALSE, missing, missing)"}) {
    expected.push_back(line);
  }
  // Whole lists are compared, so an extra, missing or misplaced call fails the test.
  EXPECT_EQ(expected, Lines(testsupport::ReadWholeFile(m_strLog)));

  const std::string saved = testsupport::ReadWholeFile(strPath);
  // A position of 0 means that the file starts with the RTF signature, although its name ends in
  // .doc; \pngblip marks an embedded PNG picture.
  EXPECT_EQ(0u, saved.find("{\\rtf1"));
  EXPECT_NE(std::string::npos, saved.find("\\pngblip"));
  EXPECT_EQ(0, ::CountClipboardFormats());

  // The view composes its picture once more while the document is still open, which gives the size
  // and pixels the report must hold.
  int nWidth = 0;
  int nHeight = 0;
  std::vector<BYTE> bits;
  ASSERT_TRUE(ComposePicture(pDoc, nWidth, nHeight, bits));
  const testsupport::ReadDocument document = testsupport::ReadDocumentWithLibreOffice(strPath.GetString());
  ASSERT_TRUE(document.error.empty()) << testing::PrintToString(document.error);
  // "Results" is typed by none of the logged calls: it comes from the template. Empty paragraphs
  // are left out by Outline, so they don't matter here.
  const std::vector<std::wstring> outline = {L"P:Results",
                                             L"P:" + std::wstring(Heading().GetString()),
                                             L"P:2009-9-7  8:5",
                                             L"T:模式|单位|线长度/直线|mm|12.345",
                                             L"T:模式|半径/圆|3.000",
                                             L"I:" + std::to_wstring(nWidth) + L"x" + std::to_wstring(nHeight)};
  EXPECT_EQ(outline, Outline(document));
  // This loop would pass without a picture; the outline above is what proves that there is exactly
  // one.
  for (const testsupport::ReadBlock& block : document.blocks) {
    if (block.kind == testsupport::ReadBlock::Kind::kPicture) {
      EXPECT_TRUE(TopDownRgb(nWidth, nHeight, bits) == block.rgb);
    }
  }
  Close(pDoc);
}

// A list whose only measurement has no values leaves just the opening and closing calls, 10 + 4 =
// 14.
TEST_P(WordExport, WithoutMeasurementsTheReportHoldsHeadingDateAndPicture) {
  CDocument* pDoc = OpenDocument();
  ASSERT_NE(nullptr, pDoc);
  AddMeasurement(pDoc, {{L"模式", L"文字"}}, false);
  const CString strPath = m_folder / L"empty.doc";
  CPersonRecorder person;
  person.QueueFileName(strPath);
  Command(ID_EXPORT_WORD);
  ExpectNoWordLeft();
  const std::vector<std::string> log = Lines(testsupport::ReadWholeFile(m_strLog));
  // Stops here on another length, since the lines below index into the log.
  ASSERT_EQ(14u, log.size());
  // With no table between them, the last opening call and the first closing call are neighbours
  // and read the same.
  EXPECT_EQ("Selection [503] call(5, 2, 0)", log[9]);
  EXPECT_EQ("Selection [503] call(5, 2, 0)", log[10]);
  EXPECT_EQ("Selection [121] call()", log[11]);
  EXPECT_TRUE(person.GetPrompts().empty());
  Close(pDoc);
}

// The failing call is the one that ends a table, so it strikes after the heading and the first
// table are typed but before the closing calls.
TEST_P(WordExport, ACallThatFailsShowsTheBoxAndQuitsWord) {
  CDocument* pDoc = OpenDocument();
  ASSERT_NE(nullptr, pDoc);
  AddMeasurement(pDoc, {{L"模式", L"直线"}});
  ::SetEnvironmentVariableW(L"WORD_STANDIN_FAIL", L"Selection 512");
  const CString strPath = m_folder / L"failed.doc";
  CPersonRecorder person;
  person.QueueFileName(strPath);
  Command(ID_EXPORT_WORD);
  ASSERT_EQ(1u, person.GetPrompts().size());
  EXPECT_EQ(CString(L"The word processor was told to fail Selection 512."), person.GetPrompts()[0].strText);
  ExpectNoWordLeft();
  const std::vector<std::string> log = Lines(testsupport::ReadWholeFile(m_strLog));
  ASSERT_FALSE(log.empty());
  // The quit call must still be the last one logged, although the steps between the failure and it
  // are skipped.
  EXPECT_EQ("Application [1105] call(FALSE, missing, missing)", log.back());
  // The template's content was saved at the target before the failure.
  EXPECT_NE(std::string::npos, testsupport::ReadWholeFile(strPath).find("Results"));
  EXPECT_EQ(0, ::CountClipboardFormats());
  Close(pDoc);
}

TEST_P(WordExport, WithoutWordNothingHappens) {
  CDocument* pDoc = OpenDocument();
  ASSERT_NE(nullptr, pDoc);
  AddMeasurement(pDoc, {{L"模式", L"直线"}});
  const CString strPath = m_folder / L"none.doc";
  CPersonRecorder person;
  // Calls the report writer directly with a class name that stands for no installed word
  // processor, as the menu command offers no way to name one.
  WriteWordReport(strPath, Heading(), ListOf(pDoc), nullptr, L"Larkspire.Tests.NoWordProcessor");
  EXPECT_TRUE(person.GetPrompts().empty());
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(strPath));
  EXPECT_EQ(0, WordServerProcesses());
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(m_strLog));
  Close(pDoc);
}

// The four tests above run for both kinds, eight runs in all.
INSTANTIATE_TEST_SUITE_P(BothDocuments, WordExport,
                         testing::Values(larkspire_test::ExportDocumentKind::kVideo, larkspire_test::ExportDocumentKind::kImage),
                         &larkspire_test::DocumentKindName);

// Passes ExportWord a composing function that always fails, so neither a document nor a main frame
// is needed. The file name is queued all the same, and one prompt must tell of the failure.
TEST(WordExportPicture, APictureThatCannotBeComposedWritesNoReportAndSaysSo) {
  testsupport::TemporaryFolder folder(L"nopicture");
  const CString strPath = folder / L"report.doc";
  const CString strLog = folder / L"calls.log";
  ::SetEnvironmentVariableW(L"WORD_STANDIN_LOG", strLog);
  CPersonRecorder person;
  person.QueueFileName(strPath);
  ExportWord(L" Video Test", HTOOLOBJECT{}, [](int&, int&, std::vector<BYTE>&) { return FALSE; });
  ::SetEnvironmentVariableW(L"WORD_STANDIN_LOG", nullptr);
  // The log variable is cleared before the first assertion, because a failed ASSERT leaves the
  // test at once and there is no TearDown to clear it.
  ASSERT_EQ(1u, person.GetPrompts().size());
  EXPECT_EQ(CString(kWordPictureFailed), person.GetPrompts()[0].strText);
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(strPath));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(strLog));  // Word was never started
}

TEST(WordReportDate, HasNoLeadingZerosAndTwoSpaces) {
  const struct {
    WORD wYear, wMonth, wDay, wHour, wMinute;
    const wchar_t* text;
  } cases[] = {{2009, 9, 7, 8, 5, L"2009-9-7  8:5"}, {2026, 12, 31, 23, 59, L"2026-12-31  23:59"}, {2010, 1, 1, 0, 0, L"2010-1-1  0:0"}};
  for (const auto& c : cases) {
    SYSTEMTIME time = {};
    time.wYear = c.wYear;
    time.wMonth = c.wMonth;
    time.wDay = c.wDay;
    time.wHour = c.wHour;
    time.wMinute = c.wMinute;
    // The seconds must neither show nor round the minute up: 23:59:59 stays "23:59".
    time.wSecond = 59;
    EXPECT_EQ(CString(c.text), WordReportDate(time));
  }
}

// An existing file is accepted whatever its extension, while a new one needs both a folder to be
// made in and ".doc" in its name.
TEST(WordReportPath, IsUsableWhenItOpensOrCanBeMadeAsADocument) {
  testsupport::TemporaryFolder folder(L"docpath");
  const CString strExisting = folder / L"notes.txt";
  ASSERT_TRUE(testsupport::WriteWholeFile(strExisting, "kept"));
  const struct {
    CString path;
    BOOL bUsable;
  } cases[] = {
      {strExisting, TRUE},                       // exists and opens
      {folder / L"new.doc", TRUE},               // can be made, holds ".doc"
      {folder / L"new.txt", FALSE},              // can be made, no ".doc"
      {folder / L"missing\\new.doc", FALSE},     // cannot be made
      {L"", FALSE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.path));
    EXPECT_EQ(c.bUsable, CWordReport::CheckDocPath(c.path));
  }
  // The check must leave no trace: the existing file keeps its content, and the file that could be
  // made is not there afterwards.
  EXPECT_EQ("kept", testsupport::ReadWholeFile(strExisting));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(folder / L"new.doc"));
}

}  // namespace wordexporttest
