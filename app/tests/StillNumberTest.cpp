// The number of the next still: only <n>.bmp, <n>.jpg, <n>.BMP, <n>.JPG and the result file
// <n>.grv directly in the save folder take a number.
#include <gtest/gtest.h>

#include <vector>

#include "LensmateFixture.h"
#include "documents/StillNumber.h"

namespace {

using larkspire_test::TemporaryFolder;
using larkspire_test::WriteWholeFile;

TEST(StillNumber, OnlyTheStillSuffixesAndResultFilesDirectlyInTheFolderCount) {
  struct Case {
    std::vector<const wchar_t*> files;  // "sub\\0.bmp" lies in a sub-folder
    int nExpected;
  } cases[] = {
      {{L"0.bmp", L"1.JPG", L"3.jpg"}, 2},
      {{}, 0},
      {{L"0.png"}, 0},
      {{L"0.Jpg"}, 0},
      {{L"0.bmp.txt", L"00.bmp", L"x0.bmp", L"00.grv"}, 0},
      // A result file takes its number whatever picture it belongs to.
      {{L"0.png", L"0.grv"}, 1},
      {{L"0.GRV", L"1.bmp", L"3.grv"}, 2},
      {{L"sub\\0.bmp", L"sub\\1.jpg"}, 0},
      {{L"0.BMP", L"sub\\1.jpg"}, 1},
  };
  for (const Case& c : cases) {
    TemporaryFolder folder(L"stillnumber");
    ASSERT_TRUE(::CreateDirectoryW(folder / L"sub", nullptr));
    CString strListed;
    for (const wchar_t* name : c.files) {
      ASSERT_TRUE(WriteWholeFile(folder / name, "still"));
      strListed += CString(name) + L" ";
    }
    SCOPED_TRACE(AfxWideToNarrow(strListed, strListed.GetLength()));
    EXPECT_EQ(NextStillNumber(folder.Path() + L"\\"), c.nExpected);
  }
}

}  // namespace
