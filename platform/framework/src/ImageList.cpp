// CImageList: the ImageList_ functions over the list the object owns.
#include "framework/ImageList.h"

#include "framework/GdiObject.h"

// Owns one image list and forwards to the ImageList_ functions after checking the handle and the
// arguments, so a call on an object without a list fails with -1 or FALSE. Create replaces a list
// already held, and the destructor destroys the last one. The library copies the pictures it is
// given, so the bitmaps and icons stay the caller's. Replacing by a mask colour takes more work:
// it builds a mask and an altered copy with GDI, then uses the same library call as the two-bitmap
// form.
IMPLEMENT_DYNAMIC(CImageList, CObject)

namespace {
// Gives null for a null pointer, so the mask may be left out and the picture can be tested in one
// expression.
HBITMAP BitmapHandle(CBitmap* pBitmap) { return pBitmap != nullptr ? static_cast<HBITMAP>(*pBitmap) : nullptr; }
}  // namespace

CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
  // The old list goes first, so a failed creation leaves the object empty.
  DeleteImageList();
  m_hImageList = ImageList_Create(cx, cy, nFlags, nInitial, nGrow);
  return m_hImageList != nullptr;
}

BOOL CImageList::DeleteImageList() {
  if (m_hImageList == nullptr) return FALSE;
  const BOOL bDestroyed = ImageList_Destroy(m_hImageList);
  m_hImageList = nullptr;
  return bDestroyed;
}

int CImageList::Add(HICON hIcon) {
  if (m_hImageList == nullptr || hIcon == nullptr) return -1;
  // Index -1 makes ImageList_ReplaceIcon append the icon and return its new index.
  return ImageList_ReplaceIcon(m_hImageList, -1, hIcon);
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask) {
  if (m_hImageList == nullptr || BitmapHandle(pbmImage) == nullptr) return -1;
  return ImageList_Add(m_hImageList, BitmapHandle(pbmImage), BitmapHandle(pbmMask));
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
  if (m_hImageList == nullptr || BitmapHandle(pbmImage) == nullptr) return -1;
  return ImageList_AddMasked(m_hImageList, BitmapHandle(pbmImage), crMask);
}

BOOL CImageList::Replace(int nImage, HICON hIcon) {
  // The lower bound matters: -1 would append an icon instead of replacing one.
  if (m_hImageList == nullptr || hIcon == nullptr || nImage < 0 || nImage >= GetImageCount()) return FALSE;
  return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon) == nImage;
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask) {
  if (m_hImageList == nullptr || BitmapHandle(pbmImage) == nullptr || nImage < 0 || nImage >= GetImageCount()) {
    return FALSE;
  }
  return ImageList_Replace(m_hImageList, nImage, BitmapHandle(pbmImage), BitmapHandle(pbmMask));
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, COLORREF crMask) {
  if (m_hImageList == nullptr || BitmapHandle(pbmImage) == nullptr || nImage < 0 || nImage >= GetImageCount()) {
    return FALSE;
  }
  // The system replaces by an image and a mask bitmap only: the mask is made from the colour
  // as ImageList_AddMasked makes it (1 where the colour is), and the masked parts of a copy of
  // the picture turn black so that drawing through the mask leaves them transparent.
  BITMAP info = {};
  if (::GetObjectW(BitmapHandle(pbmImage), sizeof(info), &info) == 0) return FALSE;
  HDC hScreen = ::GetDC(nullptr);
  HDC hSource = ::CreateCompatibleDC(hScreen);
  HDC hCopy = ::CreateCompatibleDC(hScreen);
  HDC hMask = ::CreateCompatibleDC(hScreen);
  // Made from the screen's context because a new memory context holds a monochrome bitmap, and a
  // bitmap compatible with it would lose the colours.
  HBITMAP hCopyBitmap = ::CreateCompatibleBitmap(hScreen, info.bmWidth, info.bmHeight);
  HBITMAP hMaskBitmap = ::CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr);
  ::ReleaseDC(nullptr, hScreen);
  BOOL bReplaced = FALSE;
  // If one of the five objects is missing, the drawing is skipped but the cleanup below still
  // runs.
  if (hSource != nullptr && hCopy != nullptr && hMask != nullptr && hCopyBitmap != nullptr && hMaskBitmap != nullptr) {
    HGDIOBJ hOldSource = ::SelectObject(hSource, BitmapHandle(pbmImage));
    HGDIOBJ hOldCopy = ::SelectObject(hCopy, hCopyBitmap);
    HGDIOBJ hOldMask = ::SelectObject(hMask, hMaskBitmap);
    ::BitBlt(hCopy, 0, 0, info.bmWidth, info.bmHeight, hSource, 0, 0, SRCCOPY);
    ::SetBkColor(hCopy, crMask);
    ::BitBlt(hMask, 0, 0, info.bmWidth, info.bmHeight, hCopy, 0, 0, SRCCOPY);
    ::SetBkColor(hCopy, RGB(255, 255, 255));
    ::SetTextColor(hCopy, RGB(0, 0, 0));
    // Keeps the destination where the source is black and clears it where the source is white. The
    // colours just set turn mask bit 0 into black and bit 1 into white, so just the pixels of
    // crMask become black.
    constexpr DWORD kDestAndNotSource = 0x00220326;
    ::BitBlt(hCopy, 0, 0, info.bmWidth, info.bmHeight, hMask, 0, 0, kDestAndNotSource);
    ::SelectObject(hSource, hOldSource);
    ::SelectObject(hCopy, hOldCopy);
    ::SelectObject(hMask, hOldMask);
    // The bitmaps are out of their contexts by now, as the library needs in order to select them
    // itself.
    bReplaced = ImageList_Replace(m_hImageList, nImage, hCopyBitmap, hMaskBitmap);
  }
  if (hCopyBitmap != nullptr) ::DeleteObject(hCopyBitmap);
  if (hMaskBitmap != nullptr) ::DeleteObject(hMaskBitmap);
  if (hSource != nullptr) ::DeleteDC(hSource);
  if (hCopy != nullptr) ::DeleteDC(hCopy);
  if (hMask != nullptr) ::DeleteDC(hMask);
  return bReplaced;
}

BOOL CImageList::Remove(int nImage) {
  // -1 is let through because ImageList_Remove takes it as all images.
  if (m_hImageList == nullptr || nImage < -1 || nImage >= GetImageCount()) return FALSE;
  return ImageList_Remove(m_hImageList, nImage);
}
