#pragma once
// Table VideoManager of the installed data source "VideoConfig", as a test changes it: the rows
// it had are noted at construction and put back at destruction, with the table's name and
// without any trigger the test added. Tests that use it hold the resource lock video_config.

#include <framework/framework.h>

#include <vector>

class VideoConfigTable {
public:
  VideoConfigTable();
  ~VideoConfigTable();
  VideoConfigTable(const VideoConfigTable&) = delete;
  VideoConfigTable& operator=(const VideoConfigTable&) = delete;

  // The table holds exactly these strVideoName rows, in this order.
  void SetRows(const std::vector<CString>& names);
  // strVideoName of every row, in row order.
  std::vector<CString> Rows();
  // The table is gone (renamed aside) until the destructor.
  void Hide();
  // Inserting this name fails, as a full disc or a locked file would fail a write.
  void RefuseInsertOf(const CString& name);

private:
  bool Execute(const CString& sql);
  std::vector<CString> m_saved;
  CDatabase m_db;
  bool m_bHidden = false;
  bool m_bTrigger = false;
};
