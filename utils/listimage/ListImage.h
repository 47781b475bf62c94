#pragma once
// CListImage: a list-view control that shows one folder's pictures as thumbnails and follows
// the folder while files appear, change, are renamed or vanish (a worker thread asks it to
// rescan about every 100 ms); the user renames and deletes files in place, and the owner hears
// of every change and click through one callback.

#include <windows.h>

#include <framework/framework.h>

#include <cstdint>
#include <string>
#include <vector>
#include <unordered_set>

#include "utils/FileInformation.h"
#include "utils/ImageConverter.h"
#include "utils/listimage/ImageFilter.h"
#include "utils/listimage/RefreshThread.h"

// The owner's callback: nEvent (the ListImageEvent values), the paths concerned, the old paths
// of a rename (else NULL), and the owner's user value.
typedef void (*ListImageNotify)(int nEvent, CStringArray* pPaths, CStringArray* pOldPaths, void* pUser);

enum ListImageEvent {
  kListImageAdded = 0,        // a file joined the list
  kListImageRemoved = 1,      // a file left the list
  kListImageRenamed = 2,      // a file was renamed: new path, old path
  kListImageUpdated = 3,      // a listed file changed and got a new thumbnail
  kListImageClick = 4,        // a click with at least one item selected: the selected paths
  kListImageDblClick = 5,     // a double click with at least one item selected
  kListImageRightClick = 6,   // a right click with at least one item selected, before the menu
};

// The context menu's commands; commands carry 16-bit ids, so they arrive as their low words.
constexpr UINT kListImageRenameCommand = 9999998;
constexpr UINT kListImageDeleteCommand = 9999999;

// The window message the refresh thread sends ("NotifyDir", registered once per program).
extern const UINT g_nNotifyDirMessage;

class CListImage : public CListCtrl {
 public:
  CListImage();
  ~CListImage() override;

  // Replaces a filter of the same extension, else appends it.
  void AddFilter(const CImageFilter& filter);
  // Shows the folder (a backslash is appended when missing) when it exists and differs from
  // the folder shown; otherwise nothing.
  void SetDir(CString strPath);
  // m_strDir + the text of each selected item, in item order (in m_arrSelected).
  CStringArray* GetSelectedPaths();
  // The shell's folder browser at m_strDir; the folder chosen with a backslash, or m_strDir
  // when cancelled.
  CString ChooseFolder();
  // Compares the folder with the entries shown and brings the items in step; the refresh
  // thread asks for it through g_nNotifyDirMessage.
  void Rescan();

  CString m_strDir;            // the folder shown, always ending in a backslash
  CImageList m_imageList;      // item i shows image i
  int m_nThumbWidth = 160;     // set by the owner before the first folder
  int m_nThumbHeight = 120;
  ListImageNotify m_pfnNotify = nullptr;
  void* m_pNotifyUser = nullptr;
  CArray<CImageFilter> m_arrFilters;
  CStringArray m_arrPaths;     // the paths of m_pFiles, after every rescan
  CStringArray m_arrSelected;  // what GetSelectedPaths gives
  CTypedPtrList<CObList, CFileInformation*>* m_pFiles = nullptr;  // the entries shown
  int m_nBitsPixel;            // the screen's depth, or 32 when it is no multiple of 8
  CImageConverter m_converter;
  CMenu m_menuContext;

  // The mask colour of the thumbnails in the image list.
  static constexpr COLORREF kMaskColor = RGB(16, 0, 0);

 protected:
  void FillList();
  // Every file of m_strDir (one level) that is no folder, temporary, hidden or system file and
  // whose extension is one of the filters'; the list is emptied first.
  void ScanFolder(CTypedPtrList<CObList, CFileInformation*>* pList);
  // A thumbnail of the picture at the path, white where the picture does not cover it.
  BOOL MakeThumbnail(const CString& strPath, CBitmap* pBitmap);
  // Adds thumbnails [nFirst, nFirst + nCount) made already (top-down 32-bit pixels) to the
  // image list in one strip; the index of the first, or -1.
  int AddThumbnailStrip(const std::vector<std::vector<std::uint32_t>>& thumbnails, size_t nFirst, size_t nCount);
  // Whether a filter of the path's extension draws its thumbnails itself.
  BOOL HasThumbnailHooks(const CString& strPath) const;
  void StopRefreshThread();
  BOOL AddItem(const CString& strPath);
  void RemoveItem(const CString& strPath);
  void RenameItem(const CString& strOldPath, const CString& strNewPath);
  BOOL UpdateItem(const CString& strPath);
  // The item whose text is the name (case-sensitive), or -1.
  int FindItemByName(const CString& strName) const;
  BOOL PassesFilters(const CString& strPath) const;
  void Notify(int nEvent, const CString& strPath, const CString* pOldPath = nullptr);
  void NotifySelected(int nEvent);

  afx_msg void OnContextMenu(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnRename();
  afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDeleteFiles();
  afx_msg void OnClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnNotifyDir(WPARAM wParam, LPARAM lParam);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()

 private:
  CRefreshThread m_refresh;  // m_bRefreshing and the two scan events live with the thread
  // Paths shown although they were missing at the last rescan (kept once, removed at the next).
  std::unordered_set<std::wstring> m_missingPaths;
};
