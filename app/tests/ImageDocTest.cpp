// The image document: the result file's path, loading a picture with its result file or
// creating that file (with the pixel size taken from another), a result file that cannot be
// read, the close question, Save through temporary files, the unit and pixel size, and a
// still captured from live video opened with its measurements.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ImageFixture.h"
#include "MainFrameResource.h"
#include "StillVideo.h"
#include "documents/ResultFile.h"
#include "documents/ToolPicture.h"
#include "documents/VideoDoc.h"
#include "settings/LengthUnits.h"
#include "startup/SaveSettings.h"
#include "tools/api/ResultListApi.h"
#include "tools/api/ToolDllApi.h"

namespace {

using larkspire_test::AddHorizontalLine;
using larkspire_test::ImageDocuments;
using larkspire_test::PixelSizeBytes;
using larkspire_test::ReadWholeFile;
using larkspire_test::WriteWholeFile;

// The question is compared character for character with what the program shows, so its spelling
// has to match the program's string. Some tests check that a prompt is not this one, and a text
// that had drifted would let those checks pass without proving anything.
constexpr wchar_t kNoResultFileQuestion[] = L"No asistant file found ! Import label information form other files ?";

// Every message box of the recorder, for a failure's message.
std::wstring PromptTexts(const CPersonRecorder& person) {
  // Stays empty when no box was shown, so an empty text in a failure message means there was no
  // prompt.
  std::wstring texts;
  for (const CPersonRecorder::Prompt& prompt : person.GetPrompts()) {
    texts += L"[" + std::wstring(prompt.strText) + L"] ";
  }
  return texts;
}

// The count as it lies in a result file: the four bytes of an int in the machine's own order,
// straight after the two pixel sizes. Two doubles and the count make 16 + 4 = 20 bytes, which is
// why tests compare substr(0, 20) when they care about the header and not the records.
std::string CountBytes(int nCount) { return std::string(reinterpret_cast<const char*>(&nCount), 4); }

// A result file of the pixel size with one line result, through the program's own writer.
BOOL WriteLineResultFile(const CString& strPath, double dX, double dY) {
  const HTOOLOBJECT hList = QV_ToolDll_CreateResultList();
  AddHorizontalLine(hList, 10, 60, 20, TRUE);
  // The outcome is kept in a variable so that the list is deleted after a failed write as well as
  // after a good one.
  const BOOL bWritten = WriteResultFile(strPath, dX, dY, hList);
  QV_ToolDll_DeleteObject(hList);
  return bWritten;
}

// A dot counts only after the last separator, of either kind: in C:\my.pics\photo the dot belongs
// to the folder, so .grv is appended. Of several dots in the name the last one counts, and a name
// that starts with its only dot is all extension, so .hidden becomes .grv.
TEST(ImageResultFilePath, TheExtensionIsLookedForInTheFileNameOnly) {
  struct Case {
    const wchar_t* picture;
    const wchar_t* result;
  } cases[] = {
      {L"C:\\pic\\a.jpg", L"C:\\pic\\a.grv"},
      {L"C:\\pic\\a.b.bmp", L"C:\\pic\\a.b.grv"},
      {L"C:\\my.pics\\photo", L"C:\\my.pics\\photo.grv"},
      {L"C:\\my.pics\\photo.jpg", L"C:\\my.pics\\photo.grv"},
      {L"C:\\pic\\noext", L"C:\\pic\\noext.grv"},
      {L"C:/my.pics/photo", L"C:/my.pics/photo.grv"},
      {L"a.jpg", L"a.grv"},
      {L"C:\\pic\\.hidden", L"C:\\pic\\.grv"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.result, ResultFilePath(c.picture)) << std::wstring(c.picture);
}

// Four bytes a pixel, with 0 for a size that is refused. 16384 x 8192 x 4 is exactly 2^29 and
// still allowed; one column more gives 536,903,680 and is refused. 46341 x 46341 x 4 would wrap to
// 18,532 in 32 bits, a small and believable size, so the product has to be formed in 64 bits
// before it is compared with the cap.
TEST(ImagePictureBytes, CountedIn64BitsWithACap) {
  struct Case {
    int nWidth, nHeight;
    std::size_t nBytes;
  } cases[] = {
      {641, 480, std::size_t{641} * 480 * 4},
      {16384, 8192, std::size_t{1} << 29},
      {16385, 8192, 0},
      {46341, 46341, 0},  // width x height x 4 past INT_MAX
      {70000, 70000, 0},  // width x height past INT_MAX too
      {0, 480, 0},
      {-5, 480, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.nBytes, ToolPictureBytes(c.nWidth, c.nHeight)) << c.nWidth << "x" << c.nHeight;
}

TEST_F(ImageDocuments, AnExistingResultFileLoadsWithNoQuestion) {
  // A document reads its unit from this table while it is constructed, so the row has to be set
  // before Open.
  Execute(L"UPDATE ImageDocConfig SET nUnit = 1");
  WritePicture(L"a.bmp", 64, 48);
  ASSERT_TRUE(WriteLineResultFile(m_folder / L"a.grv", 2.5, 3.5));
  const std::string picture = FileBytes(L"a.bmp");
  const std::string result = FileBytes(L"a.grv");
  CPersonRecorder person;
  CImageDoc* pDoc = Open(L"a.bmp");
  ASSERT_NE(nullptr, pDoc);
  EXPECT_TRUE(person.GetPrompts().empty());
  EXPECT_TRUE(person.GetFileQuestions().empty());
  EXPECT_DOUBLE_EQ(2.5, pDoc->m_dPerPixX);
  EXPECT_DOUBLE_EQ(3.5, pDoc->m_dPerPixY);
  EXPECT_EQ(1, pDoc->m_nUnit);
  EXPECT_STREQ(L"mm", pDoc->m_strUnit);
  // The pixel sizes stay in micrometres and the scale is what follows the unit: 2.5 micrometres a
  // pixel is 0.0025 mm.
  EXPECT_DOUBLE_EQ(0.0025, pDoc->m_dScaleX);
  EXPECT_DOUBLE_EQ(0.0035, pDoc->m_dScaleY);
  ASSERT_EQ(1, QV_ResultList_GetSize(pDoc->m_hResultList));
  // The line was added from x 10 to x 60 at y 20, so its end comes back from the file as (60, 20).
  EXPECT_EQ(CPoint(60, 20), QV_ResultList_GetAt(pDoc->m_hResultList, 0)->m_arrLines[0].ptEnd);
  EXPECT_FALSE(pDoc->m_bDataModified);
  EXPECT_FALSE(pDoc->IsModified());
  // The document holds the bytes of the picture file itself, not just decoded pixels. That lets a
  // save put back a picture that has vanished from the disk, byte for byte.
  EXPECT_EQ(picture, std::string(pDoc->m_pFileData.begin(), pDoc->m_pFileData.end()));
  EXPECT_EQ(static_cast<int>(picture.size()), pDoc->m_nFileLength);
  // Closing asks nothing and changes no file.
  pDoc->OnCloseDocument();
  testsupport::PumpMessages(0);
  // From here on the pointer is only compared, not followed: MFC documents normally delete
  // themselves when they close.
  EXPECT_FALSE(IsOpen(pDoc));
  EXPECT_TRUE(person.GetPrompts().empty());
  EXPECT_EQ(picture, FileBytes(L"a.bmp"));
  EXPECT_EQ(result, FileBytes(L"a.grv"));
}

TEST_F(ImageDocuments, TheStoredUnitOutsideItsRangeOrMissingIsMicrometres) {
  struct Case {
    const wchar_t* statement;
    int nUnit;
  } cases[] = {{L"UPDATE ImageDocConfig SET nUnit = 2", 2}, {L"UPDATE ImageDocConfig SET nUnit = 5", 0},
               {L"DELETE FROM ImageDocConfig", 0}};
  // The DELETE has to be the last case, because an UPDATE on the emptied table would find no row
  // to change.
  for (const Case& c : cases) {
    Execute(c.statement);
    // A document made without a template or a file is enough here, since the constructor alone
    // settles the unit and its text.
    CImageDoc doc;
    EXPECT_EQ(c.nUnit, doc.m_nUnit) << std::wstring(c.statement);
    EXPECT_STREQ(UnitText(c.nUnit), doc.m_strUnit);
  }
}

TEST_F(ImageDocuments, WithoutAResultFileTheAnswerDecidesThePixelSizeOfTheFileCreatedAtOnce) {
  ASSERT_TRUE(WriteLineResultFile(m_folder / L"other.grv", 4.0, 5.0));
  struct Case {
    const wchar_t* picture;
    int nAnswer;
    const wchar_t* imported;  // the file chosen after Yes; empty: the dialog cancelled
    double dX, dY;
  } cases[] = {
      {L"no.bmp", IDNO, nullptr, 1.0, 1.0},
      {L"yes.bmp", IDYES, L"other.grv", 4.0, 5.0},
      {L"cancelled.bmp", IDYES, L"", 1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::wstring(c.picture));
    WritePicture(c.picture, 40, 30);
    // The picture is a bare name, so the result path is one too: no.bmp gives no.grv, which
    // FileBytes looks up in the test's folder.
    const CString strResult = ResultFilePath(c.picture);
    CPersonRecorder person;
    // Answers are queued before Open because the questions come up inside that call, and nothing
    // could answer them from here while it runs.
    person.QueueAnswer(c.nAnswer);
    // A null pointer queues no file name, since No leads to no file dialog, while the empty string
    // queues an empty name.
    if (c.imported != nullptr) {
      person.QueueFileName(*c.imported != 0 ? CString(m_folder / c.imported) : CString());
    }
    CImageDoc* pDoc = Open(c.picture);
    ASSERT_NE(nullptr, pDoc);
    ASSERT_EQ(1u, person.GetPrompts().size());
    EXPECT_STREQ(kNoResultFileQuestion, person.GetPrompts()[0].strText);
    // The mask drops the icon and default-button bits, leaving just the set of buttons to compare.
    EXPECT_EQ(static_cast<UINT>(MB_YESNO), person.GetPrompts()[0].nType & MB_TYPEMASK);
    if (c.nAnswer == IDYES) {
      ASSERT_EQ(1u, person.GetFileQuestions().size());
      EXPECT_TRUE(person.GetFileQuestions()[0].bOpenFileDialog);
      EXPECT_STREQ(L"asistant file", person.GetFileQuestions()[0].strTitle);
      EXPECT_STREQ(L"GRV Files(*.grv)|*.grv|", person.GetFileQuestions()[0].strFilter);
    } else {
      EXPECT_TRUE(person.GetFileQuestions().empty());
    }
    // Only the two sizes are taken from the other file, never its results.
    EXPECT_EQ(PixelSizeBytes(c.dX, c.dY) + CountBytes(0), FileBytes(strResult));
    EXPECT_DOUBLE_EQ(c.dX, pDoc->m_dPerPixX);
    EXPECT_DOUBLE_EQ(c.dY, pDoc->m_dPerPixY);
    EXPECT_EQ(0, QV_ResultList_GetSize(pDoc->m_hResultList));
    // The file was already written during Open, so the document starts out unmodified even with
    // imported sizes, and closing it has nothing to ask.
    EXPECT_FALSE(pDoc->m_bDataModified);
    pDoc->OnCloseDocument();
    testsupport::PumpMessages(0);
    EXPECT_FALSE(IsOpen(pDoc));
    EXPECT_EQ(1u, person.GetPrompts().size()) << "the close asks nothing";
  }
}

TEST_F(ImageDocuments, AResultFileThatCannotBeReadOpensNothingAndChangesNoFile) {
  // The count promises one record but just four bytes follow it, so the file is 24 bytes long and
  // reading fails inside the record, after both sizes and the count were read properly.
  const std::string cutRecord = PixelSizeBytes(2.0, 2.0) + CountBytes(1) + CountBytes(1);
  struct Case {
    const char* name;
    std::string result;    // a.grv; "<none>" when there is none
    std::string imported;  // other.grv, chosen after Yes when a.grv is missing
  } cases[] = {
      {"three bytes", std::string("\x01\x02\x03", 3), ""},
      {"one size only", PixelSizeBytes(2.0, 2.0).substr(0, 8), ""},
      {"a record cut short", cutRecord, ""},
      {"an imported file too short", "<none>", std::string("\x01\x02\x03\x04", 4)},
  };
  WritePicture(L"a.bmp", 40, 30);
  const std::string picture = FileBytes(L"a.bmp");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::DeleteFileW(m_folder / L"a.grv");
    ::DeleteFileW(m_folder / L"other.grv");
    if (c.result != "<none>") {
      ASSERT_TRUE(larkspire_test::WriteWholeFile(m_folder / L"a.grv", c.result));
    }
    if (!c.imported.empty()) {
      ASSERT_TRUE(larkspire_test::WriteWholeFile(m_folder / L"other.grv", c.imported));
    }
    // The listing taken before Open is compared with the one after it, which also shows up a
    // result file newly created or a temporary one left behind.
    const std::vector<CString> before = FolderNames();
    CPersonRecorder person;
    // The answer and the file name are there for the case without a.grv, which gets as far as
    // importing other.grv and fails on its four bytes.
    person.QueueAnswer(IDYES);
    person.QueueFileName(m_folder / L"other.grv");
    EXPECT_EQ(nullptr, Open(L"a.bmp"));
    // The document that failed to load must not linger in the template's list either.
    EXPECT_EQ(nullptr, m_pImageTemplate->GetFirstDocPosition());
    ASSERT_FALSE(person.GetPrompts().empty());
    // The framework's error message is the last word.
    EXPECT_NE(0u, person.GetPrompts().back().nType & MB_ICONEXCLAMATION) << PromptTexts(person);
    EXPECT_STRNE(kNoResultFileQuestion, person.GetPrompts().back().strText);
    EXPECT_EQ(picture, FileBytes(L"a.bmp"));
    EXPECT_EQ(c.result == "<none>" ? std::string("<missing>") : c.result, FileBytes(L"a.grv"));
    EXPECT_EQ(before, FolderNames());
  }
}

TEST_F(ImageDocuments, AResultFileHeldByAnotherProgramIsNotTakenForAMissingOne) {
  WritePicture(L"a.bmp", 40, 30);
  ASSERT_TRUE(WriteLineResultFile(m_folder / L"a.grv", 2.0, 2.0));
  const std::string result = FileBytes(L"a.grv");
  // Share mode 0 makes every other open of the file fail while this handle lives, although the
  // file is plainly there. If such a failure were taken for a missing file, the user would be
  // asked to import sizes and the existing results could be replaced by an empty file.
  HANDLE hHeld = ::CreateFileW(m_folder / L"a.grv", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, hHeld);
  {
    CPersonRecorder person;
    EXPECT_EQ(nullptr, Open(L"a.bmp"));
    ASSERT_EQ(1u, person.GetPrompts().size()) << PromptTexts(person);
    EXPECT_STRNE(kNoResultFileQuestion, person.GetPrompts()[0].strText);
    EXPECT_NE(0u, person.GetPrompts()[0].nType & MB_ICONEXCLAMATION);
  }
  ::CloseHandle(hHeld);
  // The bytes can be read only now that the handle is closed; before that this read would be
  // refused as well.
  EXPECT_EQ(result, FileBytes(L"a.grv"));
  EXPECT_EQ((std::vector<CString>{L"a.bmp", L"a.grv"}), FolderNames());
}

TEST_F(ImageDocuments, TheCloseQuestionNamesTheFileCancelKeepsItAndYesSavesBothFiles) {
  WritePicture(L"a.bmp", 64, 48);
  ASSERT_TRUE(WriteLineResultFile(m_folder / L"a.grv", 2.0, 2.0));
  const std::string picture = FileBytes(L"a.bmp");
  CImageDoc* pDoc = Open(L"a.bmp");
  ASSERT_NE(nullptr, pDoc);
  AddHorizontalLine(pDoc->m_hResultList, 5, 25, 30, FALSE);
  // Adding to the list is enough to mark the document; the test does not set the flag itself.
  EXPECT_TRUE(pDoc->m_bDataModified);
  EXPECT_FALSE(pDoc->IsModified()) << "the framework's own flag is never set";

  CPersonRecorder person;
  // The answers are used in order: Cancel for the first close, which leaves the document open, and
  // Yes for the second.
  person.QueueAnswer(IDCANCEL);
  person.QueueAnswer(IDYES);
  pDoc->OnCloseDocument();
  testsupport::PumpMessages(0);
  ASSERT_TRUE(IsOpen(pDoc));
  ASSERT_EQ(1u, person.GetPrompts().size());
  EXPECT_STREQ(L"a.bmpFile modified ! Save before exit ?", person.GetPrompts()[0].strText);
  EXPECT_EQ(static_cast<UINT>(MB_YESNOCANCEL), person.GetPrompts()[0].nType & MB_TYPEMASK);

  pDoc->OnCloseDocument();
  testsupport::PumpMessages(0);
  EXPECT_FALSE(IsOpen(pDoc));
  EXPECT_EQ(2u, person.GetPrompts().size());
  EXPECT_EQ(picture, FileBytes(L"a.bmp"));
  const std::string result = FileBytes(L"a.grv");
  // The count is 2: the line loaded from the file and the one added after opening.
  ASSERT_EQ(PixelSizeBytes(2.0, 2.0) + CountBytes(2), result.substr(0, 20));
  EXPECT_EQ((std::vector<CString>{L"a.bmp", L"a.grv"}), FolderNames()) << "no temporary file is left";
}

TEST_F(ImageDocuments, OnlyResultChangesAndThePixelSizeModifyTheDocument) {
  WritePicture(L"a.bmp", 64, 48);
  ASSERT_TRUE(WriteLineResultFile(m_folder / L"a.grv", 1.0, 1.0));
  CImageDoc* pDoc = Open(L"a.bmp");
  ASSERT_NE(nullptr, pDoc);
  const int nID = QV_ResultList_GetAt(pDoc->m_hResultList, 0)->m_nID;
  // Selecting and deselecting go through the same list as real changes but alter nothing that is
  // saved, so neither may mark the document.
  QV_ResultList_SetSelected(pDoc->m_hResultList, nID, FALSE);
  QV_ResultList_SetSelected(pDoc->m_hResultList, nID, TRUE);
  EXPECT_FALSE(pDoc->m_bDataModified);

  pDoc->SetUnit(2);
  EXPECT_FALSE(pDoc->m_bDataModified);
  EXPECT_STREQ(L"mil", pDoc->m_strUnit);
  // One mil is 25.4 micrometres, so a pixel of 1 micrometre is 1 / 25.4 mil. Changing the unit
  // alters how lengths are shown, not what the result file stores, and so the document stays
  // unmodified.
  EXPECT_DOUBLE_EQ(1.0 / 25.4, pDoc->m_dScaleX);
  pDoc->SetPixelSize(2.54, 5.08);
  EXPECT_TRUE(pDoc->m_bDataModified);
  // 2.54 / 25.4 = 0.1 and 5.08 / 25.4 = 0.2: the new sizes are given in micrometres even while the
  // unit is mil.
  EXPECT_DOUBLE_EQ(0.1, pDoc->m_dScaleX);
  EXPECT_DOUBLE_EQ(0.2, pDoc->m_dScaleY);

  // Saving clears the flag, so that the removal below has to set it again by itself.
  Command(ID_SAVE);
  EXPECT_FALSE(pDoc->m_bDataModified);
  EXPECT_EQ(PixelSizeBytes(2.54, 5.08), FileBytes(L"a.grv").substr(0, 16));
  QV_ResultList_RemoveAt(pDoc->m_hResultList, 0);
  EXPECT_TRUE(pDoc->m_bDataModified);
}

TEST_F(ImageDocuments, APictureOrResultFileGoneBehindTheDocumentMakesTheCloseAsk) {
  struct Case {
    const wchar_t* removed;
    int nAnswer;
  } cases[] = {{L"a.grv", IDNO}, {L"a.bmp", IDYES}, {L"a.grv", IDYES}};
  // Each round writes both files afresh, because the round before may have left one of them
  // deleted.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::wstring(c.removed));
    WritePicture(L"a.bmp", 64, 48);
    ASSERT_TRUE(WriteLineResultFile(m_folder / L"a.grv", 1.5, 1.5));
    const std::string picture = FileBytes(L"a.bmp");
    const std::string result = FileBytes(L"a.grv");
    CImageDoc* pDoc = Open(L"a.bmp");
    ASSERT_NE(nullptr, pDoc);
    // The flag is off before the file is removed, so the question that follows comes from the file
    // missing on the disk and not from a change in the document.
    ASSERT_FALSE(pDoc->m_bDataModified);
    ASSERT_TRUE(::DeleteFileW(m_folder / c.removed));
    CPersonRecorder person;
    person.QueueAnswer(c.nAnswer);
    pDoc->OnCloseDocument();
    testsupport::PumpMessages(0);
    EXPECT_FALSE(IsOpen(pDoc));
    ASSERT_EQ(1u, person.GetPrompts().size());
    EXPECT_STREQ(L"a.bmpFile modified ! Save before exit ?", person.GetPrompts()[0].strText);
    if (c.nAnswer == IDYES) {
      // Both come back from what the document holds.
      EXPECT_EQ(picture, FileBytes(L"a.bmp"));
      EXPECT_EQ(result, FileBytes(L"a.grv"));
    } else {
      EXPECT_EQ("<missing>", FileBytes(c.removed));
    }
  }
}

TEST_F(ImageDocuments, ASaveThatCannotReplaceTheResultFileLeavesItAndKeepsTheDocumentOpen) {
  WritePicture(L"a.bmp", 64, 48);
  ASSERT_TRUE(WriteLineResultFile(m_folder / L"a.grv", 1.5, 1.5));
  const std::string picture = FileBytes(L"a.bmp");
  const std::string result = FileBytes(L"a.grv");
  CImageDoc* pDoc = Open(L"a.bmp");
  ASSERT_NE(nullptr, pDoc);
  AddHorizontalLine(pDoc->m_hResultList, 5, 25, 30, TRUE);
  // A folder where the result file was: nothing can take its name.
  ASSERT_TRUE(::DeleteFileW(m_folder / L"a.grv"));
  // A directory of the same name blocks the save at the point where the finished file would take
  // its place.
  ASSERT_TRUE(::CreateDirectoryW(m_folder / L"a.grv", nullptr));

  CPersonRecorder person;
  // One answer for each box in turn: OK to the failed save's message, Yes to the close question,
  // and OK to the message of the save which that Yes starts.
  person.QueueAnswer(IDOK);
  person.QueueAnswer(IDYES);
  person.QueueAnswer(IDOK);
  Command(ID_SAVE);
  ASSERT_EQ(1u, person.GetPrompts().size());
  EXPECT_NE(-1, person.GetPrompts()[0].strText.Find(m_folder / L"a.grv"));
  // A failed save must leave the flag on, or the close below would drop the new line without
  // asking.
  EXPECT_TRUE(pDoc->m_bDataModified);
  pDoc->OnCloseDocument();
  testsupport::PumpMessages(0);
  EXPECT_TRUE(IsOpen(pDoc)) << "Yes with a save that failed keeps the measurements";
  EXPECT_EQ(3u, person.GetPrompts().size());
  EXPECT_EQ(picture, FileBytes(L"a.bmp"));
  // The a.grv listed here is the directory made above; beyond it the failed saves left nothing.
  EXPECT_EQ((std::vector<CString>{L"a.bmp", L"a.grv"}), FolderNames());

  // Once the way is free the same save writes both.
  ASSERT_TRUE(::RemoveDirectoryW(m_folder / L"a.grv"));
  Command(ID_SAVE);
  EXPECT_FALSE(pDoc->m_bDataModified);
  EXPECT_EQ(PixelSizeBytes(1.5, 1.5) + CountBytes(2), FileBytes(L"a.grv").substr(0, 20));
  EXPECT_NE(result, FileBytes(L"a.grv"));
}

// The folder write-protected for the length of a test, as a locked card or a share without the
// right to write is: its read-only attribute, and the host's immutable flag, which holds even
// for a user the Unix side lets write everywhere.
class CWriteProtectedFolder {
public:
  // A failure to protect the folder is not reported from here, so whoever uses the class has to
  // check Protected() before relying on it.
  explicit CWriteProtectedFolder(const CString& strFolder) : m_strFolder(strFolder) {
    ::SetFileAttributesW(m_strFolder, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY);
    // A probe made just before the flag took hold cannot be removed under it: it is removed
    // with the flag off, and the flag set again.
    for (int nTry = 0; nTry < 5; ++nTry) {
      RunOnHost(L"+i", true);
      if (::GetFileAttributesW(Probe()) == INVALID_FILE_ATTRIBUTES) break;
      // RunOnHost would not do here: it waits for Protected() to turn false, but a probe left
      // behind makes CREATE_NEW fail and keeps the answer true. Deleting the probe is itself the
      // sign that the flag is off, tried for up to 100 x 50 ms = 5 seconds.
      StartOnHost(L"-i");
      for (int i = 0; i < 100 && !::DeleteFileW(Probe()); ++i) ::Sleep(50);
    }
  }
  ~CWriteProtectedFolder() {
    // The flag goes first, as an immutable folder refuses changes to its attributes too. The
    // constructor works in the opposite order for the same reason.
    RunOnHost(L"-i", false);
    ::SetFileAttributesW(m_strFolder, FILE_ATTRIBUTE_DIRECTORY);
  }
  // A copy would lift the protection when it was destroyed, while the first object still stood for
  // a protected folder.
  CWriteProtectedFolder(const CWriteProtectedFolder&) = delete;
  CWriteProtectedFolder& operator=(const CWriteProtectedFolder&) = delete;
  // Whether the folder takes no new file now.
  bool Protected() const {
    // CREATE_NEW fails both when the folder takes no file and when a probe is already there, so a
    // true answer means the folder is protected only if no probe was left behind.
    HANDLE hFile = ::CreateFileW(Probe(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return true;
    ::CloseHandle(hFile);
    ::DeleteFileW(Probe());
    return false;
  }

private:
  // The host's program runs apart from Wine's processes: its end is seen in the folder.
  void RunOnHost(LPCWSTR lpszFlag, bool bProtected) const {
    if (!StartOnHost(lpszFlag)) return;
    // Waits until the folder behaves as asked, for 5 seconds at most, and then returns without
    // saying whether it did.
    for (int i = 0; i < 100 && Protected() != bProtected; ++i) ::Sleep(50);
  }
  // True means only that the program was started, not that it has finished or managed to change
  // the flag.
  bool StartOnHost(LPCWSTR lpszFlag) const {
    const std::string strUnix = larkspire_test::UnixPathOf(m_strFolder);
    if (strUnix.empty()) return false;
    // The command is held in a string of its own because CreateProcessW may write into the buffer
    // it is given. The quotes keep a path with spaces together as one argument.
    std::wstring command = std::wstring(L"/usr/bin/chattr ") + lpszFlag + L" \"" + std::wstring(strUnix.begin(), strUnix.end()) + L"\"";
    STARTUPINFOW si{sizeof(si)};
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &process)) return false;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
  }
  CString Probe() const { return m_strFolder + L"\\probe.txt"; }

  CString m_strFolder;
};

// A picture without a result file in a folder that takes no file opens, with its measurements
// kept in the document; Save says why it cannot write them there and offers Save As, which
// puts the picture and its results in another folder, where the document goes on.
TEST_F(ImageDocuments, APictureInAWriteProtectedFolderOpensAndSaveOffersSaveAs) {
  WritePicture(L"a.bmp", 64, 48);
  const std::string picture = FileBytes(L"a.bmp");
  larkspire_test::TemporaryFolder elsewhere(L"imagedoc_elsewhere");
  // Declared outside the block because the document outlives the protection: the checks after the
  // block look at it once the folder is writable again.
  CImageDoc* pDoc = nullptr;
  {
    CWriteProtectedFolder locked(m_folder.Path());
    ASSERT_TRUE(locked.Protected());
    CPersonRecorder person;
    person.QueueAnswer(IDNO);
    pDoc = Open(L"a.bmp");
    ASSERT_NE(nullptr, pDoc) << PromptTexts(person);
    // The one prompt is the question about the result file. That the file could not be created
    // raises no message while opening.
    ASSERT_EQ(1u, person.GetPrompts().size()) << PromptTexts(person);
    EXPECT_STREQ(kNoResultFileQuestion, person.GetPrompts()[0].strText);
    EXPECT_EQ("<missing>", FileBytes(L"a.grv"));
    AddHorizontalLine(pDoc->m_hResultList, 5, 25, 30, FALSE);
    ASSERT_TRUE(pDoc->m_bDataModified);

    // No turns down the offer of Save As, so the document must keep both its line and its modified
    // flag for the next try.
    person.QueueAnswer(IDNO);
    Command(ID_SAVE);
    ASSERT_EQ(2u, person.GetPrompts().size());
    const CString strSaid = person.GetPrompts()[1].strText;
    EXPECT_NE(-1, strSaid.Find(m_folder / L"a.grv")) << std::wstring(strSaid);
    EXPECT_NE(-1, strSaid.Find(L"read-only")) << std::wstring(strSaid);
    EXPECT_EQ(static_cast<UINT>(MB_YESNO), person.GetPrompts()[1].nType & MB_TYPEMASK);
    EXPECT_TRUE(pDoc->m_bDataModified);
    EXPECT_EQ(1, QV_ResultList_GetSize(pDoc->m_hResultList));

    person.QueueAnswer(IDYES);
    person.QueueFileName(elsewhere / L"b.bmp");
    Command(ID_SAVE);
    EXPECT_EQ(3u, person.GetPrompts().size()) << PromptTexts(person);
    ASSERT_EQ(1u, person.GetFileQuestions().size());
    EXPECT_FALSE(person.GetFileQuestions()[0].bOpenFileDialog);
    EXPECT_EQ((std::vector<CString>{L"a.bmp"}), FolderNames());
  }
  EXPECT_FALSE(pDoc->m_bDataModified);
  EXPECT_EQ(elsewhere / L"b.bmp", pDoc->m_strFilePath);
  EXPECT_EQ(picture, ReadWholeFile(elsewhere / L"b.bmp"));
  // The sizes are the 1.0 that the No at opening left in place, and the count is the single line
  // added while the folder was protected.
  EXPECT_EQ(PixelSizeBytes(1.0, 1.0) + CountBytes(1), ReadWholeFile(elsewhere / L"b.grv").substr(0, 20));
  CPersonRecorder person;
  pDoc->OnCloseDocument();
  testsupport::PumpMessages(0);
  EXPECT_FALSE(IsOpen(pDoc));
  EXPECT_TRUE(person.GetPrompts().empty()) << PromptTexts(person);
}

// A picture whose result file another picture of its name uses too says so once, as it opens;
// a picture alone with its results says nothing.
TEST_F(ImageDocuments, APictureSharingItsResultFileWithAnotherSaysSoOnce) {
  WritePicture(L"a.bmp", 40, 30);
  ASSERT_TRUE(WriteWholeFile(m_folder / L"a.png", FileBytes(L"a.bmp")));
  ASSERT_TRUE(WriteLineResultFile(m_folder / L"a.grv", 2.0, 2.0));
  WritePicture(L"b.bmp", 40, 30);
  // This file shares the name b but is no picture, so it must not count as another user of b.grv.
  ASSERT_TRUE(WriteWholeFile(m_folder / L"b.txt", "no picture"));
  ASSERT_TRUE(WriteLineResultFile(m_folder / L"b.grv", 2.0, 2.0));
  CPersonRecorder person;
  // b.bmp is opened first, while the recorder is still empty; the single prompt counted later can
  // then come only from a.bmp.
  ASSERT_NE(nullptr, Open(L"b.bmp"));
  EXPECT_TRUE(person.GetPrompts().empty()) << PromptTexts(person);
  CImageDoc* pDoc = Open(L"a.bmp");
  ASSERT_NE(nullptr, pDoc);
  ASSERT_EQ(1u, person.GetPrompts().size());
  const CString strSaid = person.GetPrompts()[0].strText;
  EXPECT_NE(-1, strSaid.Find(L"a.png")) << std::wstring(strSaid);
  EXPECT_NE(-1, strSaid.Find(L"a.grv")) << std::wstring(strSaid);
  EXPECT_EQ(1, QV_ResultList_GetSize(pDoc->m_hResultList));
  EXPECT_FALSE(pDoc->m_bDataModified);
}

TEST_F(ImageDocuments, TheSharedResultFileWriterReplacesAFileWholeOrLeavesIt) {
  // The video document's captures write through the same writer.
  const CString strPath = m_folder / L"kept.grv";
  ASSERT_TRUE(WriteLineResultFile(strPath, 3.0, 4.0));
  const HTOOLOBJECT hList = QV_ToolDll_CreateResultList();
  EXPECT_TRUE(WriteResultFile(strPath, 9.0, 9.0, hList));
  // The old file held a line record after its header. Equality with just 20 bytes shows that the
  // shorter content replaced it whole and no old tail remains.
  EXPECT_EQ(PixelSizeBytes(9.0, 9.0) + CountBytes(0), larkspire_test::ReadWholeFile(strPath));
  // A folder where the file is to go can never be replaced.
  ASSERT_TRUE(::CreateDirectoryW(m_folder / L"folder.grv", nullptr));
  EXPECT_FALSE(WriteResultFile(m_folder / L"folder.grv", 1.0, 1.0, hList));
  QV_ToolDll_DeleteObject(hList);
  EXPECT_EQ((std::vector<CString>{L"folder.grv", L"kept.grv"}), FolderNames()) << "no temporary file is left";
}

TEST_F(ImageDocuments, AStillCapturedFromLiveVideoOpensWithItsMeasurements) {
  const CString strSavedDirectory = g_strSaveDirectory;
  const int nSavedType = g_nSaveType;
  g_strSaveDirectory = m_folder.Path() + L"\\";
  // With this type set, the first capture into the empty folder is the file opened below as 0.bmp.
  g_nSaveType = 0;
  // The table is emptied first so that 10x is its one scale. Both tables have to be set before the
  // video document opens, as the still's pixel sizes are expected to come from this row.
  Execute(L"DELETE FROM CalibConfig");
  Execute(L"INSERT INTO CalibConfig (strScaleName, dPerPixX, dPerPixY) VALUES ('10x', 1.25, 2.5)");
  Execute(L"UPDATE VideoDocConfig SET strScaleName = '10x'");
  larkspire_test::CStillVideo video(L"Still camera", 640, 480);
  // The application gets only a pointer to this local object, so it has to outlive the video
  // document that is opened and closed below.
  m_app.m_pCurrentVideo = &video;
  auto* pVideoDoc = static_cast<CVideoDoc*>(m_pVideoTemplate->OpenDocumentFile(nullptr));
  testsupport::PumpMessages(0);
  ASSERT_NE(nullptr, pVideoDoc);
  AddHorizontalLine(pVideoDoc->m_hResultList, 100, 300, 200, TRUE);
  ASSERT_TRUE(pVideoDoc->CaptureStill());
  pVideoDoc->OnCloseDocument();
  testsupport::PumpMessages(0);

  CPersonRecorder person;
  CImageDoc* pDoc = Open(L"0.bmp");
  // The globals are put back before the checks that follow, so a failed assertion there cannot
  // carry this folder and type into other tests.
  g_strSaveDirectory = strSavedDirectory;
  g_nSaveType = nSavedType;
  ASSERT_NE(nullptr, pDoc);
  // No question comes up because the capture wrote its result file beside the picture.
  EXPECT_TRUE(person.GetPrompts().empty());
  EXPECT_DOUBLE_EQ(1.25, pDoc->m_dPerPixX);
  EXPECT_DOUBLE_EQ(2.5, pDoc->m_dPerPixY);
  ASSERT_EQ(1, QV_ResultList_GetSize(pDoc->m_hResultList));
  const CObjectResult* pResult = QV_ResultList_GetAt(pDoc->m_hResultList, 0);
  // The line drawn on the video from x 100 to x 300 at y 200 keeps its pixel coordinates, which
  // fit because the still has the video's 640 x 480 size.
  EXPECT_EQ(CPoint(100, 200), pResult->m_arrLines[0].ptStart);
  EXPECT_EQ(CPoint(300, 200), pResult->m_arrLines[0].ptEnd);
  CImageView* pView = ViewOf(pDoc);
  ASSERT_NE(nullptr, pView);
  EXPECT_EQ(640, pView->m_nImageWidth);
  EXPECT_EQ(480, pView->m_nImageHeight);
}

}  // namespace
