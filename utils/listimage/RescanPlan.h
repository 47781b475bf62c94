#pragma once
// The comparison at the heart of a thumbnail list's rescan: which files were added, removed,
// renamed or changed since the last scan, and which entries the list holds afterwards. Plain
// data in, plain data out, so that every case can be checked by a table.

#include <windows.h>

#include <framework/framework.h>

#include <vector>

// What a rescan knows of one file: its full path and the stamp that tells whether it changed.
struct FileStamp {
  CString strPath;
  FILETIME ftCreationTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
};

// A file the list shows. bMissing: it was not in the folder at the last rescan; it is kept
// once, so that a file an editor replaces by way of a temporary file keeps its item.
struct ShownFile {
  FileStamp stamp;
  bool bMissing;
};

// Equal times (creation and last write) and size: the same contents, as far as a rescan tells.
bool HasSameStamp(const FileStamp& a, const FileStamp& b);

struct RescanStep {
  enum Kind {
    kUpdate,       // the shown file changed: a new thumbnail (can fail)
    kRename,       // the shown file is gone and a new one has its stamp: the item takes its name
    kRemove,       // the shown file was missing at the last rescan and still is
    kKeepMissing,  // the shown file is missing for the first time: its item stays as it is
    kAdd,          // a new file: a new item (can fail)
  };
  Kind kind;
  int nShown;    // index into the shown files, or -1 (kAdd)
  int nScanned;  // index into the scanned files, or -1 (kRemove, kKeepMissing)
};

// The steps of a rescan, in the order they run: each shown file in turn (unchanged files give
// no step), then the new files that took no shown file's name. A shown file that is gone takes
// as its new name the first new file (in scan order) with the same stamp that no other gone
// file took before it. Paths are compared case-sensitively.
std::vector<RescanStep> PlanRescan(const std::vector<ShownFile>& shown,
                                   const std::vector<FileStamp>& scanned);

// Where an entry of the list after a rescan comes from.
struct RescanKeep {
  bool bFromShown;  // true: the shown entry with its old stamp; false: the scanned entry
  int nIndex;
  bool bMissing;    // kept although it is not in the folder (kKeepMissing)
};

// The list after the steps ran; succeeded[k] tells whether step k did (only adds and updates
// fail). First the shown entries that stay with their old data, in their order: a failed
// update (so that the change is seen again at the next rescan) and a file missing for the
// first time. Then the scanned entries, in scan order, except the failed adds (retried at the
// next rescan) and the files of failed updates.
std::vector<RescanKeep> SettleRescan(const std::vector<ShownFile>& shown,
                                     const std::vector<FileStamp>& scanned,
                                     const std::vector<RescanStep>& steps,
                                     const std::vector<bool>& succeeded);
