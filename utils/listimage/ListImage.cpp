#include "utils/listimage/ListImage.h"

#include <framework/ReflectedNotify.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "utils/BmpEighth.h"
#include "utils/FolderBrowser.h"
#include "utils/JpegEighth.h"
#include "utils/listimage/RescanPlan.h"
#include "utils/listimage/ThumbnailPlacement.h"

const UINT g_nNotifyDirMessage = ::RegisterWindowMessageW(L"NotifyDir");

namespace {

// The low words of the menu commands, as WM_COMMAND carries them.
constexpr UINT kRenameCommandWord = kListImageRenameCommand & 0xFFFF;
constexpr UINT kDeleteCommandWord = kListImageDeleteCommand & 0xFFFF;

// How long a folder change or the window's end waits for the refresh thread.
constexpr DWORD kStopWaitMs = 500;

// Plain read access: a file another program still holds open for writing cannot be opened so,
// which keeps a picture out of the list until it is written whole.
BOOL CanOpenFile(const CString& strPath) {
  HANDLE file = ::CreateFileW(strPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  ::CloseHandle(file);
  return TRUE;
}

UINT ImageListDepth(int nBitsPixel) {
  switch (nBitsPixel) {
    case 8:
      return ILC_COLOR8;
    case 16:
      return ILC_COLOR16;
    case 24:
      return ILC_COLOR24;
    default:
      return ILC_COLOR32;
  }
}

int ScreenBitsPixel() {
  HDC hScreen = ::GetDC(nullptr);
  const int nBits = hScreen != nullptr ? ::GetDeviceCaps(hScreen, BITSPIXEL) : 32;
  if (hScreen != nullptr) ::ReleaseDC(nullptr, hScreen);
  return nBits > 0 && nBits % 8 == 0 ? nBits : 32;
}

// Puts top-down 32-bit pixels (alpha 0) into a thumbnail bitmap of the screen's depth.
BOOL SetThumbnailPixels(HDC hScreen, HBITMAP hBitmap, int nWidth, int nHeight, const std::vector<std::uint32_t>& pixels) {
  BITMAPINFO format = {};
  format.bmiHeader = {sizeof(BITMAPINFOHEADER), nWidth, -nHeight, 1, 32, BI_RGB};
  return ::SetDIBits(hScreen, hBitmap, 0, static_cast<UINT>(nHeight), pixels.data(), &format, DIB_RGB_COLORS) == nHeight;
}

// A 32-bit thumbnail's alpha bytes as GDI and the converter leave them are mixed: GDI's fill
// leaves 0, the converter's drawing 255, and the image list would take the 0s of the white
// margins for transparency. A thumbnail with no alpha at all is drawn through its mask.
void ClearAlpha(HBITMAP hBitmap, int nWidth, int nHeight) {
  BITMAP info = {};
  if (::GetObjectW(hBitmap, sizeof(info), &info) == 0 || info.bmBitsPixel != 32) return;
  BITMAPINFO format = {};
  format.bmiHeader = {sizeof(BITMAPINFOHEADER), nWidth, -nHeight, 1, 32, BI_RGB};
  std::vector<DWORD> pixels(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight));
  HDC hScreen = ::GetDC(nullptr);
  if (hScreen == nullptr) return;
  if (::GetDIBits(hScreen, hBitmap, 0, static_cast<UINT>(nHeight), pixels.data(), &format, DIB_RGB_COLORS) == nHeight) {
    for (DWORD& pixel : pixels) pixel &= 0x00FFFFFF;
    ::SetDIBits(hScreen, hBitmap, 0, static_cast<UINT>(nHeight), pixels.data(), &format, DIB_RGB_COLORS);
  }
  ::ReleaseDC(nullptr, hScreen);
}

FileStamp StampOf(const CFileInformation& entry) {
  const WIN32_FIND_DATAW& fd = entry.GetFindData();
  return {entry.GetFilePath(), fd.ftCreationTime, fd.ftLastWriteTime, fd.nFileSizeHigh, fd.nFileSizeLow};
}

std::vector<CFileInformation*> EntriesOf(CTypedPtrList<CObList, CFileInformation*>* pList) {
  std::vector<CFileInformation*> entries;
  entries.reserve(static_cast<size_t>(pList->GetCount()));
  for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) entries.push_back(pList->GetNext(pos));
  return entries;
}

// A camera still needs only an eighth of itself read for its thumbnail (every eighth pixel of
// every eighth row of a BMP, the DC coefficients of a JPEG). False for other pictures and for
// ones too small for that, which are drawn from the whole file.
bool ThumbnailFromFile(const CString& strPath, int nThumbWidth, int nThumbHeight, std::vector<std::uint32_t>* pPixels) {
  try {
    JpegEighth eighth;
    return ReadPictureEighth(strPath, &eighth) && ThumbnailFromEighth(eighth, nThumbWidth, nThumbHeight, pPixels);
  } catch (const std::bad_alloc&) {
    return false;  // a picture too large for memory is left to the whole decoder, which refuses it
  }
}

// How many pictures of a first fill are read ahead at a time: enough to keep every processor
// busy, few enough that their thumbnails wait in little memory.
constexpr size_t kThumbnailBatch = 64;

// The thumbnails of the paths made from the files' eighths on several threads at once: reading
// and decoding the files is most of a first fill, and each file is read on its own, without
// GDI+. A path without one is left empty.
std::vector<std::vector<std::uint32_t>> ThumbnailsFromFiles(const std::vector<CString>& paths, int nThumbWidth,
                                                           int nThumbHeight) {
  std::vector<std::vector<std::uint32_t>> thumbnails(paths.size());
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i = next++; i < paths.size(); i = next++) {
      if (paths[i].IsEmpty() || !ThumbnailFromFile(paths[i], nThumbWidth, nThumbHeight, &thumbnails[i])) {
        thumbnails[i].clear();
      }
    }
  };
  const size_t nThreads = std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), 8) - 1;
  std::vector<std::thread> threads;
  for (size_t i = 0; i < nThreads && i + 1 < paths.size(); ++i) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // the calling thread makes the rest
    }
  }
  work();
  for (std::thread& thread : threads) thread.join();
  return thumbnails;
}

}  // namespace

BEGIN_MESSAGE_MAP(CListImage, CListCtrl)
  ON_NOTIFY_REFLECT(NM_RCLICK, &CListImage::OnContextMenu)
  ON_COMMAND(kRenameCommandWord, &CListImage::OnRename)
  ON_NOTIFY_REFLECT(LVN_ENDLABELEDITW, &CListImage::OnEndLabelEdit)
  ON_COMMAND(kDeleteCommandWord, &CListImage::OnDeleteFiles)
  ON_NOTIFY_REFLECT(NM_CLICK, &CListImage::OnClick)
  ON_NOTIFY_REFLECT(NM_DBLCLK, &CListImage::OnDblClk)
  ON_WM_DESTROY()
  ON_REGISTERED_MESSAGE(g_nNotifyDirMessage, &CListImage::OnNotifyDir)
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CListImage::CListImage() : m_strDir(L"C:\\"), m_nBitsPixel(ScreenBitsPixel()) {
  m_menuContext.CreatePopupMenu();
  m_menuContext.AppendMenu(MF_STRING, kListImageRenameCommand, L"Rename");
  m_menuContext.AppendMenu(MF_STRING, kListImageDeleteCommand, L"Delete");
}

CListImage::~CListImage() {
  // The window goes first, while the object is whole: its end stops the thread, and the
  // control lets go of the image list before the list is destroyed.
  if (m_hWnd != nullptr) DestroyWindow();
  StopRefreshThread();
  if (m_pFiles != nullptr) {
    CFileInformation::RemoveFiles(m_pFiles);
    delete m_pFiles;
  }
  m_menuContext.DestroyMenu();
  m_converter.Release();
  m_imageList.DeleteImageList();
}

void CListImage::AddFilter(const CImageFilter& filter) {
  for (INT_PTR i = m_arrFilters.GetSize() - 1; i >= 0; --i)
    if (m_arrFilters[i].m_strExt == filter.m_strExt) m_arrFilters.RemoveAt(i);
  m_arrFilters.Add(filter);
}

void CListImage::SetDir(CString strPath) {
  if (strPath.IsEmpty() || strPath[strPath.GetLength() - 1] != L'\\') strPath += L'\\';
  const DWORD attributes = ::GetFileAttributesW(strPath);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  if (strPath == m_strDir && m_pFiles != nullptr) return;
  m_strDir = strPath;
  FillList();
}

CStringArray* CListImage::GetSelectedPaths() {
  m_arrSelected.RemoveAll();
  for (POSITION pos = GetFirstSelectedItemPosition(); pos != nullptr;)
    m_arrSelected.Add(m_strDir + GetItemText(GetNextSelectedItem(pos), 0));
  return &m_arrSelected;
}

CString CListImage::ChooseFolder() {
  CString strFolder = BrowseForFolderFrom(m_strDir, L"Select file directories");
  if (strFolder.IsEmpty()) strFolder = m_strDir;
  if (strFolder[strFolder.GetLength() - 1] != L'\\') strFolder += L'\\';
  return strFolder;
}

void CListImage::FillList() {
  StopRefreshThread();
  ::SetWindowLongPtrW(m_hWnd, GWL_STYLE,
                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_ICON | LVS_EDITLABELS | LVS_NOLABELWRAP |
                          LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS);
  SetExtendedStyle(0);
  // The control shares the list (it never destroys it); it lets go of it before it goes.
  SetImageList(nullptr, LVSIL_NORMAL);
  DeleteAllItems();

  if (m_pFiles == nullptr) m_pFiles = new CTypedPtrList<CObList, CFileInformation*>;
  ScanFolder(m_pFiles);
  m_missingPaths.clear();
  m_arrPaths.RemoveAll();
  const std::vector<CFileInformation*> entries = EntriesOf(m_pFiles);
  // Room for every thumbnail of the folder at once: an image list that grows by one copies all
  // its images at every add, which a folder of a thousand stills makes quadratic.
  m_imageList.Create(m_nThumbWidth, m_nThumbHeight, ILC_MASK | ImageListDepth(m_nBitsPixel),
                     static_cast<int>(entries.size()), 1);
  // The control is not redrawn, and its room is made at once, while it is filled: it lays out
  // and repaints all its items at every insert otherwise.
  SendMessage(WM_SETREDRAW, FALSE, 0);
  SendMessage(LVM_SETITEMCOUNT, entries.size(), 0);
  int nItem = 0;
  for (size_t nBatch = 0; nBatch < entries.size(); nBatch += kThumbnailBatch) {
    const size_t nEnd = std::min(entries.size(), nBatch + kThumbnailBatch);
    std::vector<CString> paths;
    for (size_t i = nBatch; i < nEnd; ++i) {
      // A filter's own drawing is the owner's, made on this thread (an empty path makes none).
      paths.push_back(HasThumbnailHooks(entries[i]->GetFilePath()) ? CString() : entries[i]->GetFilePath());
    }
    const std::vector<std::vector<std::uint32_t>> thumbnails = ThumbnailsFromFiles(paths, m_nThumbWidth, m_nThumbHeight);
    for (size_t i = nBatch; i < nEnd;) {
      // A run of thumbnails made already goes into the image list in one strip.
      size_t nRun = 0;
      while (i + nRun < nEnd && !thumbnails[i + nRun - nBatch].empty()) ++nRun;
      int nImage = nRun > 0 ? AddThumbnailStrip(thumbnails, i - nBatch, nRun) : -1;
      if (nRun == 0) {
        CBitmap thumbnail;
        MakeThumbnail(entries[i]->GetFilePath(), &thumbnail);
        nImage = m_imageList.Add(&thumbnail, kMaskColor);
        nRun = 1;
      }
      for (size_t k = 0; k < nRun; ++k, ++i) {
        InsertItem(nItem++, entries[i]->GetFileName(), nImage < 0 ? -1 : nImage + static_cast<int>(k));
        m_arrPaths.Add(entries[i]->GetFilePath());
      }
    }
  }
  SendMessage(WM_SETREDRAW, TRUE, 0);
  SetImageList(&m_imageList, LVSIL_NORMAL);
  Invalidate(FALSE);
  if (!m_refresh.IsRefreshing()) m_refresh.Start(m_hWnd, g_nNotifyDirMessage);
}

void CListImage::ScanFolder(CTypedPtrList<CObList, CFileInformation*>* pList) {
  CFileInformation::RemoveFiles(pList);
  WIN32_FIND_DATAW fd{};
  HANDLE search = ::FindFirstFileW(m_strDir + L"*.*", &fd);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    auto* pEntry = new CFileInformation(fd, m_strDir);
    const bool bTaken = !(fd.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                                                 FILE_ATTRIBUTE_SYSTEM)) &&
                        !pEntry->IsCurrentDir() && !pEntry->IsParentDir() && !pEntry->IsTemporaryFile() &&
                        PassesFilters(pEntry->GetFilePath());
    if (bTaken) {
      pList->AddTail(pEntry);
    } else {
      delete pEntry;
    }
  } while (::FindNextFileW(search, &fd));
  ::FindClose(search);
}

BOOL CListImage::PassesFilters(const CString& strPath) const {
  const CString strExt = CFileInformation::GetSuffixFromPath(strPath);
  for (INT_PTR i = 0; i < m_arrFilters.GetSize(); ++i)
    if (m_arrFilters[i].m_strExt == strExt) return TRUE;
  return FALSE;
}

BOOL CListImage::HasThumbnailHooks(const CString& strPath) const {
  const CString strExt = CFileInformation::GetSuffixFromPath(strPath);
  for (INT_PTR i = 0; i < m_arrFilters.GetSize(); ++i) {
    const CImageFilter& filter = m_arrFilters[i];
    if (filter.m_strExt == strExt && filter.m_pfnGetSize != nullptr && filter.m_pfnDrawThumb != nullptr) return TRUE;
  }
  return FALSE;
}

int CListImage::AddThumbnailStrip(const std::vector<std::vector<std::uint32_t>>& thumbnails, size_t nFirst,
                                  size_t nCount) {
  const int nStripWidth = m_nThumbWidth * static_cast<int>(nCount);
  std::vector<std::uint32_t> strip(static_cast<size_t>(nStripWidth) * static_cast<size_t>(m_nThumbHeight));
  for (size_t k = 0; k < nCount; ++k) {
    const std::vector<std::uint32_t>& thumbnail = thumbnails[nFirst + k];
    for (int y = 0; y < m_nThumbHeight; ++y) {
      std::copy_n(thumbnail.data() + static_cast<size_t>(y) * m_nThumbWidth, m_nThumbWidth,
                  strip.data() + static_cast<size_t>(y) * nStripWidth + k * m_nThumbWidth);
    }
  }
  HDC hScreen = ::GetDC(nullptr);
  if (hScreen == nullptr) return -1;
  CBitmap bitmap;
  const BOOL bMade = bitmap.CreateCompatibleBitmap(CDC::FromHandle(hScreen), nStripWidth, m_nThumbHeight) &&
                     SetThumbnailPixels(hScreen, bitmap, nStripWidth, m_nThumbHeight, strip);
  ::ReleaseDC(nullptr, hScreen);
  return bMade ? m_imageList.Add(&bitmap, kMaskColor) : -1;
}

BOOL CListImage::MakeThumbnail(const CString& strPath, CBitmap* pBitmap) {
  HDC hScreen = ::GetDC(nullptr);
  if (hScreen == nullptr) return FALSE;
  CDC memory;
  const BOOL bMade = memory.CreateCompatibleDC(CDC::FromHandle(hScreen)) &&
                     pBitmap->CreateCompatibleBitmap(CDC::FromHandle(hScreen), m_nThumbWidth, m_nThumbHeight);
  ::ReleaseDC(nullptr, hScreen);
  if (!bMade) return FALSE;
  CBitmap* pOld = memory.SelectObject(pBitmap);
  memory.FillSolidRect(0, 0, m_nThumbWidth, m_nThumbHeight, RGB(255, 255, 255));
  std::vector<std::uint32_t> pixels;  // made from the picture's eighth, put in at the end
  const CString strExt = CFileInformation::GetSuffixFromPath(strPath);
  for (INT_PTR i = 0; i < m_arrFilters.GetSize(); ++i) {
    const CImageFilter& filter = m_arrFilters[i];
    if (filter.m_strExt != strExt) continue;
    if (filter.m_pfnGetSize != nullptr && filter.m_pfnDrawThumb != nullptr) {
      int nWidth = 0, nHeight = 0;
      if (!filter.m_pfnGetSize(strPath, &nWidth, &nHeight, filter.m_pGetSizeData)) continue;
      const RECT source = {0, 0, nWidth, nHeight};
      const CRect dest = PlaceInThumbnail(nWidth, nHeight, m_nThumbWidth, m_nThumbHeight);
      filter.m_pfnDrawThumb(memory, &source, &dest, filter.m_pDrawThumbData);
    } else if (ThumbnailFromFile(strPath, m_nThumbWidth, m_nThumbHeight, &pixels)) {
      // put in at the end
    } else if (m_converter.LoadFromFile(strPath)) {
      const int nWidth = m_converter.m_nWidth, nHeight = m_converter.m_nHeight;
      m_converter.Draw(&memory, CRect(0, 0, nWidth, nHeight),
                       PlaceInThumbnail(nWidth, nHeight, m_nThumbWidth, m_nThumbHeight));
      m_converter.Release();  // the encoded file is not kept between thumbnails
    }
  }
  memory.SelectObject(pOld);
  if (!pixels.empty()) {
    hScreen = ::GetDC(nullptr);
    if (hScreen == nullptr) return FALSE;
    SetThumbnailPixels(hScreen, *pBitmap, m_nThumbWidth, m_nThumbHeight, pixels);
    ::ReleaseDC(nullptr, hScreen);
  } else {
    ClearAlpha(*pBitmap, m_nThumbWidth, m_nThumbHeight);
  }
  return TRUE;
}

void CListImage::StopRefreshThread() { m_refresh.Stop(kStopWaitMs); }

LRESULT CListImage::OnNotifyDir(WPARAM, LPARAM) {
  m_refresh.ScanStarted();
  // A request still on its way when the thread was stopped (a folder change, the window's
  // end) finds nothing to do.
  if (m_refresh.IsRefreshing()) Rescan();
  m_refresh.ScanDone();
  return 0;
}

void CListImage::Rescan() {
  if (m_pFiles == nullptr) return;
  CTypedPtrList<CObList, CFileInformation*> scannedList;
  ScanFolder(&scannedList);
  const std::vector<CFileInformation*> shownEntries = EntriesOf(m_pFiles);
  const std::vector<CFileInformation*> scannedEntries = EntriesOf(&scannedList);
  m_pFiles->RemoveAll();
  scannedList.RemoveAll();

  std::vector<ShownFile> shown;
  shown.reserve(shownEntries.size());
  for (const CFileInformation* pEntry : shownEntries) {
    const FileStamp stamp = StampOf(*pEntry);
    shown.push_back({stamp, m_missingPaths.count(std::wstring(stamp.strPath.GetString())) != 0});
  }
  std::vector<FileStamp> scanned;
  scanned.reserve(scannedEntries.size());
  for (const CFileInformation* pEntry : scannedEntries) scanned.push_back(StampOf(*pEntry));

  const std::vector<RescanStep> steps = PlanRescan(shown, scanned);
  std::vector<bool> succeeded(steps.size(), true);
  for (size_t k = 0; k < steps.size(); ++k) {
    const RescanStep& step = steps[k];
    switch (step.kind) {
      case RescanStep::kUpdate:
        succeeded[k] = UpdateItem(scanned[step.nScanned].strPath) != FALSE;
        break;
      case RescanStep::kRename:
        RenameItem(shown[step.nShown].stamp.strPath, scanned[step.nScanned].strPath);
        break;
      case RescanStep::kRemove:
        RemoveItem(shown[step.nShown].stamp.strPath);
        break;
      case RescanStep::kKeepMissing:
        break;
      case RescanStep::kAdd:
        succeeded[k] = AddItem(scanned[step.nScanned].strPath) != FALSE;
        break;
    }
  }

  std::vector<bool> keptShown(shownEntries.size(), false), keptScanned(scannedEntries.size(), false);
  m_missingPaths.clear();
  m_arrPaths.RemoveAll();
  for (const RescanKeep& keep : SettleRescan(shown, scanned, steps, succeeded)) {
    CFileInformation* pEntry = keep.bFromShown ? shownEntries[keep.nIndex] : scannedEntries[keep.nIndex];
    (keep.bFromShown ? keptShown : keptScanned)[keep.nIndex] = true;
    m_pFiles->AddTail(pEntry);
    m_arrPaths.Add(pEntry->GetFilePath());
    if (keep.bMissing) m_missingPaths.insert(std::wstring(pEntry->GetFilePath().GetString()));
  }
  for (size_t i = 0; i < shownEntries.size(); ++i)
    if (!keptShown[i]) delete shownEntries[i];
  for (size_t i = 0; i < scannedEntries.size(); ++i)
    if (!keptScanned[i]) delete scannedEntries[i];
}

int CListImage::FindItemByName(const CString& strName) const {
  const int nCount = GetItemCount();
  for (int i = 0; i < nCount; ++i)
    if (GetItemText(i, 0) == strName) return i;
  return -1;
}

BOOL CListImage::AddItem(const CString& strPath) {
  if (!CanOpenFile(strPath) || !PassesFilters(strPath)) return FALSE;
  CBitmap thumbnail;
  if (!MakeThumbnail(strPath, &thumbnail)) return FALSE;
  const int nImage = m_imageList.Add(&thumbnail, kMaskColor);
  if (nImage < 0) return FALSE;
  if (InsertItem(GetItemCount(), CFileInformation::GetNameFromPath(strPath), nImage) < 0) {
    m_imageList.Remove(nImage);
    return FALSE;
  }
  Notify(kListImageAdded, strPath);
  Invalidate(FALSE);
  Scroll(CSize(0, 100000));
  return TRUE;
}

void CListImage::RemoveItem(const CString& strPath) {
  const int nItem = FindItemByName(CFileInformation::GetNameFromPath(strPath));
  if (nItem >= 0) {
    m_imageList.Remove(nItem);
    // The names (with their selection) move up one place instead of the items, so that item i
    // keeps showing image i; the selection goes with its file, so that the next Delete takes
    // what the user chose.
    const UINT nStateMask = LVIS_SELECTED | LVIS_FOCUSED;
    const int nCount = GetItemCount();
    for (int i = nItem + 1; i < nCount; ++i) {
      SetItemText(i - 1, 0, GetItemText(i, 0));
      SetItemState(i - 1, GetItemState(i, nStateMask), nStateMask);
    }
    DeleteItem(nCount - 1);
  }
  Notify(kListImageRemoved, strPath);
}

void CListImage::RenameItem(const CString& strOldPath, const CString& strNewPath) {
  const int nItem = FindItemByName(CFileInformation::GetNameFromPath(strOldPath));
  if (nItem >= 0) SetItemText(nItem, 0, CFileInformation::GetNameFromPath(strNewPath));
  Notify(kListImageRenamed, strNewPath, &strOldPath);
  Invalidate(FALSE);
}

BOOL CListImage::UpdateItem(const CString& strPath) {
  if (!CanOpenFile(strPath) || !PassesFilters(strPath)) return FALSE;
  const int nItem = FindItemByName(CFileInformation::GetNameFromPath(strPath));
  CBitmap thumbnail;
  if (nItem >= 0) {
    if (!MakeThumbnail(strPath, &thumbnail) || !m_imageList.Replace(nItem, &thumbnail, kMaskColor)) return FALSE;
  }
  Notify(kListImageUpdated, strPath);
  Invalidate(FALSE);
  return TRUE;
}

void CListImage::Notify(int nEvent, const CString& strPath, const CString* pOldPath) {
  if (m_pfnNotify == nullptr) return;
  CStringArray paths, oldPaths;
  paths.Add(strPath);
  if (pOldPath != nullptr) oldPaths.Add(*pOldPath);
  m_pfnNotify(nEvent, &paths, pOldPath != nullptr ? &oldPaths : nullptr, m_pNotifyUser);
}

void CListImage::NotifySelected(int nEvent) {
  CStringArray* pSelected = GetSelectedPaths();
  if (pSelected->GetSize() == 0 || m_pfnNotify == nullptr) return;
  m_pfnNotify(nEvent, pSelected, nullptr, m_pNotifyUser);
}

void CListImage::OnContextMenu(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  NotifySelected(kListImageRightClick);
  const UINT nSelected = GetSelectedCount();
  m_menuContext.EnableMenuItem(kListImageRenameCommand, MF_BYCOMMAND | (nSelected == 1 ? MF_ENABLED : MF_GRAYED));
  m_menuContext.EnableMenuItem(kListImageDeleteCommand, MF_BYCOMMAND | (nSelected >= 1 ? MF_ENABLED : MF_GRAYED));
  POINT cursor = {};
  ::GetCursorPos(&cursor);
  m_menuContext.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
}

void CListImage::OnRename() {
  POSITION pos = GetFirstSelectedItemPosition();
  if (pos == nullptr) return;
  SetFocus();
  EditLabel(GetNextSelectedItem(pos));
}

void CListImage::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
  // The control never takes the text: the file is renamed, and the next rescan shows it.
  *pResult = 0;
  const NMLVDISPINFOW* pInfo = reinterpret_cast<const NMLVDISPINFOW*>(pNMHDR);
  if (pInfo->item.pszText == nullptr) return;  // the edit was cancelled
  const CString strName = pInfo->item.pszText;
  if (strName.IsEmpty()) {
    MessageBox(L"File name can't be NULL !");
    return;
  }
  if (strName.FindOneOf(L"\\/?<>*\"|") >= 0) {
    MessageBox(L"File names can't contain characters like\\/?<>*\"| !");
    return;
  }
  if (strName[0] == L'.') {
    MessageBox(L"File name can't start with '.' !");
    return;
  }
  const int nSameName = FindItemByName(strName);
  if (nSameName >= 0) {
    if (nSameName != pInfo->item.iItem) MessageBox(L"File name already exists !");
    return;
  }
  const CString strOldPath = m_strDir + GetItemText(pInfo->item.iItem, 0);
  const CString strNewPath = m_strDir + strName;
  if (CFileInformation::GetSuffixFromPath(strOldPath) != CFileInformation::GetSuffixFromPath(strNewPath) &&
      MessageBox(L"Change suffix name ?", L"", MB_YESNO) != IDYES) {
    return;
  }
  try {
    CFile::Rename(strOldPath, strNewPath);
  } catch (CFileException& e) {
    e.ReportError();
  }
}

void CListImage::OnDeleteFiles() {
  if (GetSelectedCount() == 0) return;
  if (MessageBox(L"Delete file ? Deletion can't be restored !", nullptr, MB_YESNO) != IDYES) return;
  // The selection as it stands after the question: a rescan may have run while it was asked.
  CStringArray selected;
  selected.Append(*GetSelectedPaths());
  for (INT_PTR i = 0; i < selected.GetSize(); ++i) {
    try {
      CFile::Remove(selected[i]);
    } catch (CFileException& e) {
      e.ReportError();
    }
  }
}

void CListImage::OnClick(NMHDR*, LRESULT* pResult) {
  NotifySelected(kListImageClick);
  *pResult = 0;
}

void CListImage::OnDblClk(NMHDR*, LRESULT* pResult) {
  NotifySelected(kListImageDblClick);
  *pResult = 0;
}

void CListImage::OnDestroy() {
  StopRefreshThread();
  CListCtrl::OnDestroy();
}

void CListImage::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_DELETE) {
    OnDeleteFiles();
    return;
  }
  CListCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}
