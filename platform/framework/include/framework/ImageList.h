#pragma once
// CImageList: the system's image list of equal-sized pictures, each with its mask when the
// list was made with ILC_MASK: pictures added from icons or bitmaps, replaced and removed by
// index. The object owns the list it made and destroys it with itself.

#include "framework/Object.h"

#include <commctrl.h>

class CBitmap;

class FRAMEWORK_API CImageList : public CObject {
  DECLARE_DYNAMIC(CImageList)
public:
  CImageList() = default;
  ~CImageList() override;
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  // cx x cy pictures; nFlags: the ILC_COLOR depth, with ILC_MASK for masks. A list already
  // made is destroyed first.
  BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
  BOOL DeleteImageList();

  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  operator HIMAGELIST() const { return m_hImageList; }
  int GetImageCount() const { return m_hImageList != nullptr ? ImageList_GetImageCount(m_hImageList) : 0; }

  // The index of the new picture, or -1. The list keeps copies: the icon and bitmaps stay the
  // caller's.
  int Add(HICON hIcon);
  int Add(CBitmap* pbmImage, CBitmap* pbmMask);
  // The parts of pbmImage in crMask become transparent.
  int Add(CBitmap* pbmImage, COLORREF crMask);
  BOOL Replace(int nImage, HICON hIcon);
  BOOL Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask);
  // As Add with a mask colour, in place of picture nImage.
  BOOL Replace(int nImage, CBitmap* pbmImage, COLORREF crMask);
  // nImage -1 removes every picture.
  BOOL Remove(int nImage);

  HIMAGELIST m_hImageList = nullptr;
};
