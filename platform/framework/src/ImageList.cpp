// CImageList: the ImageList_ functions over the list the object owns.
#include "framework/ImageList.h"

#include "framework/GdiObject.h"

IMPLEMENT_DYNAMIC(CImageList, CObject)

namespace {
HBITMAP BitmapHandle(CBitmap* pBitmap) { return pBitmap != nullptr ? static_cast<HBITMAP>(*pBitmap) : nullptr; }
}  // namespace

CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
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
  if (m_hImageList == nullptr || hIcon == nullptr || nImage < 0 || nImage >= GetImageCount()) return FALSE;
  return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon) == nImage;
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask) {
  if (m_hImageList == nullptr || BitmapHandle(pbmImage) == nullptr || nImage < 0 || nImage >= GetImageCount()) {
    return FALSE;
  }
  return ImageList_Replace(m_hImageList, nImage, BitmapHandle(pbmImage), BitmapHandle(pbmMask));
}

BOOL CImageList::Remove(int nImage) {
  if (m_hImageList == nullptr || nImage < -1 || nImage >= GetImageCount()) return FALSE;
  return ImageList_Remove(m_hImageList, nImage);
}
