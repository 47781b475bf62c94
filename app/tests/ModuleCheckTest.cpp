// The start's check of the libraries' module names.
#include <gtest/gtest.h>

#include <vector>

#include "startup/ModuleCheck.h"

namespace {

// One row of the table below. The lists field must hold three inner vectors, because the test
// indexes 0 to 2 unchecked; an inner vector may be of any length.
struct ModuleCase {
  const char* pszName;
  std::vector<std::vector<const wchar_t*>> lists;  // video manager, image analysis, tools
  BOOL bPasses;
};

// The cases show that order and grouping do not matter, as 3+2+1 and 2+1+3 names both pass, while
// the total must be six: 3+1+1 and 3+2+2 fail. Names are compared whole, so a different language
// suffix, version digit or letter case is enough to fail.
TEST(ModuleCheck, ReportedListsAgainstTheExpectedNames) {
  const ModuleCase cases[] = {
      {"the six in order",
       {{L"Feedwright_EN 1.4.5.1", L"Framelet_EN 1.3.0.1", L"Graphlet_EN 1.4.0.1"},
        {L"Grainlyze_EN 1.3.0.1", L"Mosaicor_EN 1.3.0.1"},
        {L"Measurix_EN 1.7.18.1"}},
       TRUE},
      {"the six in another order",
       {{L"Graphlet_EN 1.4.0.1", L"Feedwright_EN 1.4.5.1"},
        {L"Mosaicor_EN 1.3.0.1"},
        {L"Measurix_EN 1.7.18.1", L"Framelet_EN 1.3.0.1", L"Grainlyze_EN 1.3.0.1"}},
       TRUE},
      {"a Chinese build",
       {{L"Feedwright_EN 1.4.5.1", L"Framelet_EN 1.3.0.1", L"Graphlet_EN 1.4.0.1"},
        {L"Grainlyze_EN 1.3.0.1", L"Mosaicor_EN 1.3.0.1"},
        {L"Measurix_CH 1.7.18.1"}},
       FALSE},
      {"another version",
       {{L"Feedwright_EN 1.4.5.1", L"Framelet_EN 1.3.0.1", L"Graphlet_EN 1.4.0.2"},
        {L"Grainlyze_EN 1.3.0.1", L"Mosaicor_EN 1.3.0.1"},
        {L"Measurix_EN 1.7.18.1"}},
       FALSE},
      {"case differs",
       {{L"feedwright_EN 1.4.5.1", L"Framelet_EN 1.3.0.1", L"Graphlet_EN 1.4.0.1"},
        {L"Grainlyze_EN 1.3.0.1", L"Mosaicor_EN 1.3.0.1"},
        {L"Measurix_EN 1.7.18.1"}},
       FALSE},
      {"five names",
       {{L"Feedwright_EN 1.4.5.1", L"Framelet_EN 1.3.0.1", L"Graphlet_EN 1.4.0.1"},
        {L"Grainlyze_EN 1.3.0.1"},
        {L"Measurix_EN 1.7.18.1"}},
       FALSE},
      {"seven names",
       {{L"Feedwright_EN 1.4.5.1", L"Framelet_EN 1.3.0.1", L"Graphlet_EN 1.4.0.1"},
        {L"Grainlyze_EN 1.3.0.1", L"Mosaicor_EN 1.3.0.1"},
        {L"Measurix_EN 1.7.18.1", L"Measurix_EN 1.7.18.1"}},
       FALSE},
      {"six with one twice and one missing",
       {{L"Feedwright_EN 1.4.5.1", L"Feedwright_EN 1.4.5.1", L"Graphlet_EN 1.4.0.1"},
        {L"Grainlyze_EN 1.3.0.1", L"Mosaicor_EN 1.3.0.1"},
        {L"Measurix_EN 1.7.18.1"}},
       TRUE},  // only reported names are looked up, not the reverse
  };
  for (const ModuleCase& c : cases) {
    // All cases share the same expectations, so the trace tells which one failed.
    SCOPED_TRACE(c.pszName);
    // Fresh arrays for each case; names left from the previous one would change the total.
    CStringArray arrays[3];
    for (size_t i = 0; i < 3; ++i) {
      for (const wchar_t* pszName : c.lists[i]) arrays[i].Add(pszName);
    }
    EXPECT_EQ(ModuleNamesMatch({&arrays[0], &arrays[1], &arrays[2]}), c.bPasses);
    // The libraries' arrays are only read.
    EXPECT_EQ(arrays[0].GetSize(), static_cast<INT_PTR>(c.lists[0].size()));
  }
  // Null arrays cannot be written as a row of the table, so they are tried separately: the check
  // must answer FALSE instead of reading through them.
  EXPECT_FALSE(ModuleNamesMatch({nullptr, nullptr, nullptr}));
}

}  // namespace
