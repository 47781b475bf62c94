/*
 * Works out what a rescan has to do and what the list holds afterwards, in two halves around the
 * caller's work: PlanRescan turns the differences between shown and scanned files into steps, the
 * caller runs them, and SettleRescan turns the steps and their outcomes into the next list. Both
 * need the same two vectors in the same order, since steps name files by index. Paths are matched
 * first; stamps pair only files whose paths have no match.
 */
#include "utils/listimage/RescanPlan.h"

#include <deque>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

namespace {

using StampKey = std::tuple<DWORD, DWORD, DWORD, DWORD, DWORD, DWORD>;

// The path stays out of the key, so a file renamed outside the list still has the key it had under
// its old name.
StampKey KeyOf(const FileStamp& stamp) {
  return {stamp.ftCreationTime.dwHighDateTime,  stamp.ftCreationTime.dwLowDateTime,
          stamp.ftLastWriteTime.dwHighDateTime, stamp.ftLastWriteTime.dwLowDateTime,
          stamp.nFileSizeHigh,                  stamp.nFileSizeLow};
}

// Index of each path; a folder holds each name once, so the first index is the only one.
std::unordered_map<std::wstring, int> IndexByPath(const std::vector<FileStamp>& files) {
  std::unordered_map<std::wstring, int> index;
  index.reserve(files.size());
  for (int i = 0; i < static_cast<int>(files.size()); ++i)
    index.emplace(std::wstring(files[i].strPath.GetString()), i);
  return index;
}

}  // namespace

bool HasSameStamp(const FileStamp& a, const FileStamp& b) { return KeyOf(a) == KeyOf(b); }

std::vector<RescanStep> PlanRescan(const std::vector<ShownFile>& shown,
                                   const std::vector<FileStamp>& scanned) {
  std::vector<FileStamp> shownStamps;
  shownStamps.reserve(shown.size());
  for (const ShownFile& file : shown) shownStamps.push_back(file.stamp);
  const std::unordered_map<std::wstring, int> shownByPath = IndexByPath(shownStamps);
  const std::unordered_map<std::wstring, int> scannedByPath = IndexByPath(scanned);

  // The new files by stamp, each queue in scan order, for the renames.
  std::map<StampKey, std::deque<int>> freshByStamp;
  std::vector<bool> isFresh(scanned.size(), false);
  for (int i = 0; i < static_cast<int>(scanned.size()); ++i) {
    if (shownByPath.count(std::wstring(scanned[i].strPath.GetString()))) continue;
    isFresh[i] = true;
    freshByStamp[KeyOf(scanned[i])].push_back(i);
  }

  std::vector<RescanStep> steps;
  for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
    const auto present = scannedByPath.find(std::wstring(shown[i].stamp.strPath.GetString()));
    if (present != scannedByPath.end()) {
      if (!HasSameStamp(shown[i].stamp, scanned[present->second]))
        steps.push_back({RescanStep::kUpdate, i, present->second});
      continue;
    }
    const auto sameStamp = freshByStamp.find(KeyOf(shown[i].stamp));
    // The queue can be there but used up: with a and b both gone, one stamp between them and only
    // x new, a takes x and b finds an empty queue, so b is handled as missing.
    if (sameStamp != freshByStamp.end() && !sameStamp->second.empty()) {
      const int target = sameStamp->second.front();
      sameStamp->second.pop_front();
      isFresh[target] = false;
      steps.push_back({RescanStep::kRename, i, target});
    } else {
      // bMissing comes from the last rescan, so a file goes only when a second rescan misses it
      // too.
      steps.push_back({shown[i].bMissing ? RescanStep::kRemove : RescanStep::kKeepMissing, i, -1});
    }
  }
  for (int i = 0; i < static_cast<int>(scanned.size()); ++i)
    if (isFresh[i]) steps.push_back({RescanStep::kAdd, -1, i});
  return steps;
}

std::vector<RescanKeep> SettleRescan(const std::vector<ShownFile>& shown,
                                     const std::vector<FileStamp>& scanned,
                                     const std::vector<RescanStep>& steps,
                                     const std::vector<bool>& succeeded) {
  std::vector<bool> keepShown(shown.size(), false);
  std::vector<bool> missingShown(shown.size(), false);
  std::vector<bool> dropScanned(scanned.size(), false);
  for (size_t k = 0; k < steps.size(); ++k) {
    const RescanStep& step = steps[k];
    // A step beyond the end of succeeded counts as failed.
    const bool ok = k < succeeded.size() && succeeded[k];
    switch (step.kind) {
      case RescanStep::kUpdate:
        if (!ok) {
          keepShown[step.nShown] = true;
          // The old entry stays in its place; keeping both would list one path twice.
          dropScanned[step.nScanned] = true;
        }
        break;
      case RescanStep::kKeepMissing:
        keepShown[step.nShown] = true;
        missingShown[step.nShown] = true;
        break;
      case RescanStep::kAdd:
        if (!ok) dropScanned[step.nScanned] = true;
        break;
      // Nothing to mark: a rename leaves only the scanned entry, which has the new path, and a
      // removed file has no scanned entry.
      case RescanStep::kRename:
      case RescanStep::kRemove:
        break;
    }
  }
  std::vector<RescanKeep> kept;
  for (int i = 0; i < static_cast<int>(shown.size()); ++i)
    if (keepShown[i]) kept.push_back({true, i, missingShown[i]});
  for (int i = 0; i < static_cast<int>(scanned.size()); ++i)
    if (!dropScanned[i]) kept.push_back({false, i, false});
  return kept;
}
