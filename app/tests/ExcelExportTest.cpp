// The Export Excel command of both documents in the real main frame: the file question, the
// workbook as python3-xlrd reads it (one sheet "TestSheet", the headers, the measurements with
// values in list order) and LibreOffice Calc agreeing with it, nothing for an empty list or on
// Cancel, and an existing file kept as it was when the workbook refuses a row or the header row,
// or when it cannot be written (the framework's file error then comes first).
#include <gtest/gtest.h>
#include <testsupport/TestFiles.h>
#include <testsupport/WorkbookReader.h>

#include <memory>
#include <string>
#include <vector>

#include "ExportDocuments.h"
#include "MainFrameResource.h"
#include "documents/ExcelExport.h"
#include "documents/VideoDoc.h"
#include "tools/api/ResultListApi.h"
#include "video/interface/tests/RecordingVideo.h"

namespace excelexporttest {

using Rows = std::vector<std::vector<std::wstring>>;

// Every TEST_P on this fixture runs twice, once for each document kind named in the instantiation
// at the end. The base opens the document and adds measurements; this class adds the check of the
// workbook they produce.
class ExcelExport : public larkspire_test::ExportDocuments {
protected:
  // The workbook as xlrd reads it, and LibreOffice reading the same.
  static void ExpectWorkbook(const CString& strPath, const Rows& rows) {
    // A failed ASSERT in this helper returns from the helper alone, so the calling test still goes
    // on to close its document. The checks on error and sheet count come first because sheets[0]
    // may be read only when a sheet exists.
    const testsupport::ReadWorkbook book = testsupport::ReadWorkbookWithXlrd(strPath.GetString());
    ASSERT_TRUE(book.error.empty()) << testing::PrintToString(book.error);
    ASSERT_EQ(1u, book.sheets.size());
    EXPECT_EQ(L"TestSheet", book.sheets[0].name);
    EXPECT_EQ(rows, book.sheets[0].rows);
    // The second reader is compared with the first and not with the given rows, so a failure here
    // means that the two programs read one file differently.
    const testsupport::ReadWorkbook office = testsupport::ReadWorkbookWithLibreOffice(strPath.GetString());
    ASSERT_TRUE(office.error.empty()) << testing::PrintToString(office.error);
    ASSERT_EQ(1u, office.sheets.size());
    EXPECT_EQ(book.sheets[0].name, office.sheets[0].name);
    EXPECT_EQ(book.sheets[0].rows, office.sheets[0].rows);
  }

};

// Of four measurements the second has no value, so three rows are expected and its name 内容 gets no
// column. Columns follow the first appearance of a name: three come from the first measurement, 半径
// is added fourth by the circle, and the circle's empty name becomes the fifth, hence Column(5). A
// measurement lacking a name leaves that cell empty.
TEST_P(ExcelExport, WritesTheMeasurementsWithValuesInListOrder) {
  CDocument* pDoc = OpenDocument();
  ASSERT_NE(nullptr, pDoc);
  AddMeasurement(pDoc, {{L"模式", L"直线"}, {L"单位", L"mm"}, {L"线长度", L"12.345"}});
  AddMeasurement(pDoc, {{L"模式", L"文字"}, {L"内容", L"no value"}}, false);
  AddMeasurement(pDoc, {{L"模式", L"圆"}, {L"单位", L"mm"}, {L"半径", L"3.000"}, {L"", L"x"}});
  AddMeasurement(pDoc, {{L"模式", L"直线"}, {L"单位", L"μm"}, {L"线长度", L"7.000"}});
  const CString strPath = m_folder / L"results.xls";
  CPersonRecorder person;
  // The answer must be queued before the command runs, since the export asks for the file while
  // Command is still at work.
  person.QueueFileName(strPath);
  Command(ID_EXPORT_EXCEL);
  ASSERT_EQ(1u, person.GetFileQuestions().size());
  const CPersonRecorder::FileQuestion& question = person.GetFileQuestions()[0];
  EXPECT_FALSE(question.bOpenFileDialog);
  EXPECT_STREQ(L"Save Excel", question.strTitle);
  EXPECT_STREQ(L"Excel Files(*.xls)|*.xls|", question.strFilter);
  EXPECT_STREQ(L"xls", question.strDefExt);
  EXPECT_STREQ(L"", question.strFileName);
  // The mask limits the comparison to these two flags; further flags in the question do not fail
  // the test.
  EXPECT_EQ(static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT),
            question.dwFlags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
  EXPECT_TRUE(person.GetPrompts().empty());
  ExpectWorkbook(strPath, {{L"模式", L"单位", L"线长度", L"半径", L"Column(5)"},
                           {L"直线", L"mm", L"12.345", L"", L""},
                           {L"圆", L"mm", L"", L"3.000", L"x"},
                           {L"直线", L"μm", L"7.000", L"", L""}});
  // Find gives 0 when the name begins with "sav"; both -1 and a later position pass.
  for (const CString& name : FolderNames()) EXPECT_NE(0, name.Find(L"sav")) << name.GetString();  // no temporary file left
  Close(pDoc);
}

// Three states of one list are tried in turn: empty, holding a measurement without values, and
// holding one with a value. The first two must end before the file question; the third gets the
// question, which is then cancelled.
TEST_P(ExcelExport, NothingForAnEmptyListOrOnCancel) {
  CDocument* pDoc = OpenDocument();
  ASSERT_NE(nullptr, pDoc);
  {
    // A recorder of its own for each step keeps the questions counted to that step.
    CPersonRecorder person;
    Command(ID_EXPORT_EXCEL);
    EXPECT_TRUE(person.GetFileQuestions().empty());
  }
  AddMeasurement(pDoc, {{L"模式", L"文字"}}, false);
  {
    // Measurements, none with values: no column, so no question either.
    CPersonRecorder person;
    // Called directly and not through the menu command, because the command gives the test no
    // return value to check.
    EXPECT_FALSE(ExportResultListToExcel(ListOf(pDoc)));
    EXPECT_TRUE(person.GetFileQuestions().empty());
  }
  AddMeasurement(pDoc, {{L"模式", L"直线"}});
  const CString strPath = m_folder / L"kept.xls";
  ASSERT_TRUE(testsupport::WriteWholeFile(strPath, "old workbook"));
  CPersonRecorder person;
  // An empty file name plays the cancelled dialog, so the question is counted once and the export
  // returns FALSE.
  person.QueueFileName(L"");
  EXPECT_FALSE(ExportResultListToExcel(ListOf(pDoc)));
  EXPECT_EQ(1u, person.GetFileQuestions().size());
  EXPECT_EQ("old workbook", testsupport::ReadWholeFile(strPath));
  Close(pDoc);
}

// What the workbook refuses, given to a document that holds one good measurement first.
struct SRefusal {
  const char* name;
  // A plain function pointer, so the lambdas in the table must capture nothing; one that needs the
  // fixture's members would not convert. AddMeasurement can be called there because it is static.
  void (*add)(CDocument*);
};

// Each refusal is tried on two paths: an existing file, whose text must survive, and a new name,
// which must not appear on the disk. The existing file is written afresh for each case.
TEST_P(ExcelExport, ARefusalLeavesTheChosenFileAsItWas) {
  const SRefusal refusals[] = {
      {"a value over 32,767 characters",
       [](CDocument* pDoc) {
         // 32,768 characters, one more than a cell may hold.
         AddMeasurement(pDoc, {{L"模式", CString(std::wstring(32768, L'长').c_str())}});
       }},
      {"a header over 32,767 characters",
       [](CDocument* pDoc) { AddMeasurement(pDoc, {{CString(std::wstring(32768, L'h').c_str()), L"1"}}); }},
      {"257 columns",
       [](CDocument* pDoc) {
         std::vector<std::pair<CString, CString>> rows;
         // The names 名0 to 名256 all differ, so each needs its own column and none share a cell. An
         // .xls sheet has room for 256 columns.
         for (int i = 0; i < 257; ++i) {
           CString name;
           name.Format(L"名%d", i);
           rows.emplace_back(name, L"1");
         }
         AddMeasurement(pDoc, rows);
       }},
  };
  for (const SRefusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    CDocument* pDoc = OpenDocument();
    ASSERT_NE(nullptr, pDoc);
    // The good measurement stands first in the list, so the export has an acceptable row beside
    // the one it must refuse.
    AddMeasurement(pDoc, {{L"模式", L"直线"}});
    refusal.add(pDoc);
    const CString strKept = m_folder / L"kept.xls";
    ASSERT_TRUE(testsupport::WriteWholeFile(strKept, "the workbook agreed to be overwritten"));
    const CString strNew = m_folder / L"new.xls";
    for (const CString& strPath : {strKept, strNew}) {
      CPersonRecorder person;
      person.QueueFileName(strPath);
      EXPECT_FALSE(ExportResultListToExcel(ListOf(pDoc)));
      // A refusal by the workbook is told by the return value alone, unlike the file error in the
      // next test, which shows a message.
      EXPECT_TRUE(person.GetPrompts().empty());
    }
    EXPECT_EQ("the workbook agreed to be overwritten", testsupport::ReadWholeFile(strKept));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(strNew));
    Close(pDoc);
  }
}

TEST_P(ExcelExport, AFileThatCannotBeWrittenGetsTheFileErrorAndStays) {
  CDocument* pDoc = OpenDocument();
  ASSERT_NE(nullptr, pDoc);
  AddMeasurement(pDoc, {{L"模式", L"直线"}});
  const CString strPath = m_folder / L"held.xls";
  ASSERT_TRUE(testsupport::WriteWholeFile(strPath, "held by another program"));
  // A share mode of 0 denies every other open of the file while this handle lives, which makes the
  // export's write fail although the file exists and its name is valid.
  HANDLE hHeld = ::CreateFileW(strPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, hHeld);
  CPersonRecorder person;
  person.QueueFileName(strPath);
  // The result is kept in a variable so that the handle is closed before any check. A failing
  // ASSERT would otherwise leave it open, and the file could not be read back below while it is
  // held.
  const BOOL bExported = ExportResultListToExcel(ListOf(pDoc));
  ::CloseHandle(hHeld);
  EXPECT_FALSE(bExported);
  ASSERT_EQ(1u, person.GetPrompts().size());
  EXPECT_NE(-1, person.GetPrompts()[0].strText.Find(L"held.xls")) << person.GetPrompts()[0].strText.GetString();
  EXPECT_EQ("held by another program", testsupport::ReadWholeFile(strPath));
  Close(pDoc);
}

// DocumentKindName supplies the last part of each test's name, so a failure shows whether the
// video or the image document was open.
INSTANTIATE_TEST_SUITE_P(BothDocuments, ExcelExport,
                         testing::Values(larkspire_test::ExportDocumentKind::kVideo, larkspire_test::ExportDocumentKind::kImage),
                         &larkspire_test::DocumentKindName);

}  // namespace excelexporttest
