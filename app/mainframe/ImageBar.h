#pragma once
// CDBarImage: the main frame's image-folder bar (dialog 136). It shows the save folder's
// pictures as thumbnails with the folder's text, lets the user choose another save folder
// ("..."), keeps each picture's result file in step with its renames and deletions, and opens
// a picture on a double click.
#include <framework/framework.h>

#include "utils/listimage/ListImage.h"

class CDBarImage : public CDialogBar {
public:
  CString m_strDir;        // edit 1007
  CListImage m_listImage;  // control 1003

  // Points the bar at the folder: the list shows it (when it exists) and the edit its text.
  void ShowFolder(const CString& strDir);

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg LRESULT OnInitDialog(WPARAM wParam, LPARAM lParam);
  afx_msg void OnBrowse();
  // The bar handles "..." itself, which the frame's idle update would otherwise disable.
  afx_msg void OnUpdateBrowse(CCmdUI* pCmdUI);
  // The list's callback, with the bar as user value.
  static void OnListEvent(int nEvent, CStringArray* pPaths, CStringArray* pOldPaths, void* pUser);
  DECLARE_MESSAGE_MAP()
};
