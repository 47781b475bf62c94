// The click bands of both pages: a click takes the first band of its page that holds it, bands
// and x limits are open intervals, and the places of the buttons.
#include <gtest/gtest.h>

#include "autorun/MenuPages.h"
#include "autorun/ProgramFolder.h"
#include "autorun/resources/resource.h"

namespace {

using autorun::Action;
using autorun::ButtonAt;
using autorun::kFirstPage;
using autorun::kSecondPage;

// Checks the autorun menu through direct calls: ButtonAt is asked which button a point hits,
// PageButtons hands over each page's table, and ProgramFolder and PackagePath give the paths of
// the packages. The tests share no state, so they can run in any order. The expected values are
// written out here instead of being read from the tables, so moving a button or renaming a package
// means changing both places.
TEST(AutorunBands, AClickTakesTheBandThatHoldsItOrNothing) {
  // Hits at x 701 and 859 with misses at 700 and 860 pin the side limits. A band need not start at
  // its button's nTop: the KX210 button has nTop 108, yet y 110 hits nothing and 130 hits it.
  struct Case {
    int nPage, x, y;
    UINT nBitmap;  // 0: nothing
  } cases[] = {
      {kFirstPage, 750, 65, IDB_SETUP_PROGRAM},  {kFirstPage, 750, 110, 0},
      {kFirstPage, 750, 130, IDB_DRIVER_KX210},  {kFirstPage, 750, 160, 0},
      {kFirstPage, 750, 170, IDB_DRIVER_KX310},  {kFirstPage, 750, 230, IDB_DRIVER_KX310C},
      {kFirstPage, 750, 299, IDB_EXIT_FIRST},    {kFirstPage, 750, 300, 0},
      {kFirstPage, 750, 60, 0},                  {kFirstPage, 750, 108, 0},
      {kFirstPage, 700, 65, 0},                  {kFirstPage, 701, 65, IDB_SETUP_PROGRAM},
      {kFirstPage, 859, 65, IDB_SETUP_PROGRAM},  {kFirstPage, 860, 65, 0},
      {kFirstPage, 100, 130, 0},                 {kSecondPage, 750, 65, IDB_SETUP_CHINESE},
      {kSecondPage, 750, 130, 0},                {kSecondPage, 750, 170, IDB_SETUP_ENGLISH},
      {kSecondPage, 750, 230, 0},                {kSecondPage, 750, 280, IDB_EXIT_SECOND},
  };
  for (const Case& c : cases) {
    const autorun::MenuButton* pButton = ButtonAt(c.nPage, c.x, c.y);
    // A null result becomes 0 before the comparison, so misses and hits share one check. EXPECT
    // lets the remaining cases run, and the message names the failing point.
    EXPECT_EQ(c.nBitmap, pButton != nullptr ? pButton->nBitmap : 0u) << "page " << c.nPage << " at " << c.x << ", " << c.y;
  }
}

TEST(AutorunBands, ThePagesPlaceTheirButtonsAndActions) {
  struct Expected {
    int nTop;
    Action action;
    const wchar_t* pszPackage;
  };
  // The rows follow the order of the page's table, since they are compared by index. The tops lie
  // 48 apart; the second page uses every other place: 60, 156, 252.
  const Expected first[] = {{60, Action::ShowSecondPage, nullptr},
                            {108, Action::OpenPackage, L"Drivers\\KX210\\autorun.exe"},
                            {156, Action::OpenPackage, L"Drivers\\KX310\\Setup.exe"},
                            {204, Action::OpenPackage, L"Drivers\\KX310-C\\Setup.exe"},
                            {252, Action::Exit, nullptr}};
  const Expected second[] = {{60, Action::OpenPackage, L"Larkspire\\SetupCH.msi"},
                             {156, Action::OpenPackage, L"Larkspire\\SetupEN.msi"},
                             {252, Action::Exit, nullptr}};
  struct Page {
    int nPage;
    const Expected* pExpected;
    int nCount;
  } pages[] = {{kFirstPage, first, 5}, {kSecondPage, second, 3}};
  for (const Page& page : pages) {
    int nCount = 0;
    const autorun::MenuButton* pButtons = autorun::PageButtons(page.nPage, nCount);
    // This has to be ASSERT: the loop below indexes the expected rows up to nCount, and a sixth
    // button on the first page would read past the end of `first`.
    ASSERT_EQ(page.nCount, nCount);
    for (int i = 0; i < nCount; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(page.pExpected[i].nTop, pButtons[i].nTop);
      EXPECT_EQ(page.pExpected[i].action, pButtons[i].action);
      // EXPECT_STREQ compares the text, not the addresses, and takes two null pointers as equal,
      // so rows without a package are checked as well.
      EXPECT_STREQ(page.pExpected[i].pszPackage, pButtons[i].pszPackage);
    }
  }
}

TEST(AutorunFolder, PackagesLieInTheProgramsOwnFolder) {
  // The call is given one character less than the buffer holds, so the last zero stays and even a
  // path that was cut off is terminated.
  wchar_t self[MAX_PATH + 1] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  CString strExpected(self);
  // The + 1 keeps the trailing backslash: in "C:\t\a.exe" ReverseFind gives 4, and Left(5) gives
  // "C:\t\".
  strExpected = strExpected.Left(strExpected.ReverseFind(L'\\') + 1);
  EXPECT_STREQ(strExpected, autorun::ProgramFolder());
  // The folder is given once without and once with its trailing backslash; both must end up with
  // exactly one separator.
  EXPECT_STREQ(L"C:\\disc\\Larkspire\\SetupEN.msi", autorun::PackagePath(L"C:\\disc", L"Larkspire\\SetupEN.msi"));
  EXPECT_STREQ(L"C:\\disc\\Larkspire\\SetupEN.msi", autorun::PackagePath(L"C:\\disc\\", L"Larkspire\\SetupEN.msi"));
  EXPECT_STREQ(L"", autorun::PackagePath(L"", L"Larkspire\\SetupEN.msi")) << "no folder: nothing to open";
}

}  // namespace
