// The rescan's comparison by a table: shown files against a fresh scan, the steps in order,
// failed adds and updates, and the entries the list keeps.
#include "utils/listimage/RescanPlan.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// A file by name, with a stamp made of one number (both times) and a size.
FileStamp Stamp(const wchar_t* name, DWORD time, DWORD size, DWORD sizeHigh = 0) {
  // Both times take the number as their first member and differ in the second, 1 and 2, so the two
  // times of one stamp are never equal. Stamps made with the same time and size differ by path
  // alone, which is what the rename cases rely on.
  return {CString(name), {time, 1}, {time, 2}, sizeHigh, size};
}
// With bMissing set, the entry stands for a file that an earlier rescan already failed to find, so
// one more miss removes it.
ShownFile Shown(const wchar_t* name, DWORD time, DWORD size, bool bMissing = false) {
  return {Stamp(name, time, size), bMissing};
}

// Cuts each wide character to its low byte, which loses nothing for the ASCII names in the table
// and lets them be compared and printed as std::string.
std::string Narrow(const CString& text) {
  std::string narrow;
  for (int i = 0; i < text.GetLength(); ++i) narrow += static_cast<char>(text[i]);
  return narrow;
}

// One folder change: the list before it, the fresh scan, the operations that fail, and what must
// come out of the two stages, first the planned steps and then the kept entries. The order within
// steps and within kept is part of the expectation.
struct RescanCase {
  const char* name;
  std::vector<ShownFile> shown;
  std::vector<FileStamp> scanned;
  std::set<std::string> failing;  // paths whose add or update fails
  std::vector<std::string> steps;
  std::vector<std::string> kept;  // "name" from the scan, "name (old)" or "name (missing)" kept as shown
};

// Turns steps into short phrases so that a mismatch prints readably. A negative index means that
// the step has no file on that side, and it becomes an empty name instead of an access outside the
// vector. An update must name the same path on both sides, which is checked here because its
// phrase shows only one.
std::vector<std::string> Describe(const std::vector<RescanStep>& steps, const RescanCase& c) {
  std::vector<std::string> text;
  for (const RescanStep& step : steps) {
    const std::string shown = step.nShown >= 0 ? Narrow(c.shown[step.nShown].stamp.strPath) : "";
    const std::string scanned = step.nScanned >= 0 ? Narrow(c.scanned[step.nScanned].strPath) : "";
    switch (step.kind) {
      case RescanStep::kUpdate:
        EXPECT_EQ(shown, scanned);
        text.push_back("update " + scanned);
        break;
      case RescanStep::kRename:
        text.push_back("rename " + shown + " " + scanned);
        break;
      case RescanStep::kRemove:
        text.push_back("remove " + shown);
        break;
      case RescanStep::kKeepMissing:
        text.push_back("keep " + shown);
        break;
      case RescanStep::kAdd:
        text.push_back("add " + scanned);
        break;
    }
  }
  return text;
}

// Runs each case through PlanRescan, then plays the part of the list by reporting which steps
// succeeded, and checks what SettleRescan keeps.
TEST(RescanPlan, StepsAndKeptEntriesFollowTheFolder) {
  // In the last case a has a new time, b is gone but its stamp 2, 20 reappears as d, g is missing
  // for the second time, h has a new time and e is new. Steps follow the shown order, with the add
  // at the end. As the update of h and the add of e fail, h stays with its old stamp ahead of the
  // scanned entries and e is absent.
  const RescanCase cases[] = {
      {"first scan adds every file in scan order",
       {}, {Stamp(L"b", 1, 10), Stamp(L"a", 2, 20)}, {}, {"add b", "add a"}, {"b", "a"}},
      {"an unchanged file gives no step", {Shown(L"a", 1, 10)}, {Stamp(L"a", 1, 10)}, {}, {}, {"a"}},
      {"a new time is an update", {Shown(L"a", 1, 10)}, {Stamp(L"a", 2, 10)}, {}, {"update a"}, {"a"}},
      {"a new size in the high word is an update",
       {Shown(L"a", 1, 10)}, {Stamp(L"a", 1, 10, 1)}, {}, {"update a"}, {"a"}},
      {"a failed update keeps the old entry, so that it is tried again",
       {Shown(L"a", 1, 10)}, {Stamp(L"a", 2, 10)}, {"a"}, {"update a"}, {"a (old)"}},
      {"a file gone with its stamp under a new name is renamed",
       {Shown(L"a", 1, 10)}, {Stamp(L"b", 1, 10)}, {}, {"rename a b"}, {"b"}},
      {"names differing in case are two paths",
       {Shown(L"A.jpg", 1, 10)}, {Stamp(L"a.jpg", 1, 10)}, {}, {"rename A.jpg a.jpg"}, {"a.jpg"}},
      {"the first new file with the stamp takes the name; the other is added",
       {Shown(L"a", 1, 10)}, {Stamp(L"c", 1, 10), Stamp(L"b", 1, 10)}, {}, {"rename a c", "add b"}, {"c", "b"}},
      {"two gone files of one stamp take the new names in turn",
       {Shown(L"a", 1, 10), Shown(L"b", 1, 10)}, {Stamp(L"d", 1, 10), Stamp(L"c", 1, 10)}, {},
       {"rename a d", "rename b c"}, {"d", "c"}},
      {"a shown file is no new name for a gone one",
       {Shown(L"a", 1, 10), Shown(L"b", 1, 10)}, {Stamp(L"b", 1, 10)}, {}, {"keep a"}, {"a (missing)", "b"}},
      {"a file missing once keeps its item", {Shown(L"a", 1, 10)}, {}, {}, {"keep a"}, {"a (missing)"}},
      {"a file missing at two rescans is removed", {Shown(L"a", 1, 10, true)}, {}, {}, {"remove a"}, {}},
      {"a missing file back with new contents is updated",
       {Shown(L"a", 1, 10, true)}, {Stamp(L"a", 2, 12)}, {}, {"update a"}, {"a"}},
      {"a missing file back unchanged gives no step", {Shown(L"a", 1, 10, true)}, {Stamp(L"a", 1, 10)}, {}, {}, {"a"}},
      {"a missing file may still be renamed",
       {Shown(L"a", 1, 10, true)}, {Stamp(L"b", 1, 10)}, {}, {"rename a b"}, {"b"}},
      {"a failed add is left out, to be added at the next rescan",
       {}, {Stamp(L"a", 1, 10), Stamp(L"b", 1, 10)}, {"a"}, {"add a", "add b"}, {"b"}},
      {"updates, renames, removals and adds together",
       {Shown(L"a", 1, 10), Shown(L"b", 2, 20), Shown(L"c", 3, 30), Shown(L"g", 4, 40, true), Shown(L"h", 5, 50)},
       {Stamp(L"e", 6, 60), Stamp(L"a", 7, 10), Stamp(L"c", 3, 30), Stamp(L"d", 2, 20), Stamp(L"h", 8, 50)},
       {"e", "h"},
       {"update a", "rename b d", "remove g", "update h", "add e"},
       {"h (old)", "a", "c", "d"}},
  };
  for (const RescanCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<RescanStep> steps = PlanRescan(c.shown, c.scanned);
    EXPECT_EQ(Describe(steps, c), c.steps);
    std::vector<bool> succeeded;
    for (const RescanStep& step : steps) {
      // Only adds and updates are made to fail. The kind is tested before the path is looked up,
      // because a removal or a keep may have no scanned index.
      const bool canFail = step.kind == RescanStep::kAdd || step.kind == RescanStep::kUpdate;
      succeeded.push_back(!(canFail && c.failing.count(Narrow(c.scanned[step.nScanned].strPath))));
    }
    std::vector<std::string> kept;
    // The results are passed beside the steps, one flag for each step in the same order.
    for (const RescanKeep& keep : SettleRescan(c.shown, c.scanned, steps, succeeded)) {
      // nIndex counts in the shown list or in the scan, depending on bFromShown. A shown entry
      // that is not missing can only be expected after a failed update, hence the "(old)".
      if (keep.bFromShown) {
        kept.push_back(Narrow(c.shown[keep.nIndex].stamp.strPath) + (keep.bMissing ? " (missing)" : " (old)"));
      } else {
        // An entry taken from the scan was just found in the folder, so it cannot be marked
        // missing.
        EXPECT_FALSE(keep.bMissing);
        kept.push_back(Narrow(c.scanned[keep.nIndex].strPath));
      }
    }
    EXPECT_EQ(kept, c.kept);
  }
}

}  // namespace
