/*
 * Keeps one picture as 24-bit pixels and paints it stretched over the control. A file or a
 * device-independent bitmap takes the same path: it is drawn into a temporary screen-compatible
 * bitmap, read back as 32-bit pixels and repacked into the stored layout. The stored block and the
 * sides in its header change together and only after every step has succeeded, so a failure keeps
 * the old picture. Painting and copying read just that block and header.
 */
#include "imagecombo/StaticShowImage.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "imagecombo/combine/ImageCombination.h"
#include "utils/ImageConverter.h"

namespace {

// Room for the 40-byte header and one colour entry.
constexpr size_t kShowImageInfoBytes = sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD);

// The absolute value of a header's side, or 0 when it has none that fits an int.
int AbsoluteSide(LONG nSide) {
  // The widening matters for the lowest LONG: -2147483648 has no positive counterpart in 32 bits.
  // In 64 bits it becomes 2147483648, which the next line turns into 0.
  const std::int64_t n = std::llabs(static_cast<std::int64_t>(nSide));
  return n > 0 && n <= INT32_MAX ? static_cast<int>(n) : 0;
}

}  // namespace

BITMAPINFO DibHeader(int nWidth, int nHeight, WORD nBitCount) {
  // The braces zero the remaining fields; a biSizeImage of 0 is valid for BI_RGB.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = nWidth;
  info.bmiHeader.biHeight = nHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = nBitCount;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

BEGIN_MESSAGE_MAP(CStaticShowImage, CStatic)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CStaticShowImage::CStaticShowImage() {
  // The block is allocated as bytes because it is sized by hand, and the trailing parentheses zero
  // it, colour entry included.
  m_pInfo = reinterpret_cast<BITMAPINFO*>(new BYTE[kShowImageInfoBytes]());
  // Only the two sides change later; depth and compression stay as set here.
  m_pInfo->bmiHeader = DibHeader(0, 0, 24).bmiHeader;
}

CStaticShowImage::~CStaticShowImage() {
  delete[] m_pBits;
  // The cast back is needed: the block was made as a BYTE array and must be deleted as one.
  delete[] reinterpret_cast<BYTE*>(m_pInfo);
}

BOOL CStaticShowImage::ShowFile(const CString& strPath) {
  CImageConverter converter;
  if (!converter.LoadFromFile(strPath)) return FALSE;
  const int nWidth = converter.m_nWidth;
  const int nHeight = converter.m_nHeight;
  // The callback runs before TakeFromScreenBitmap returns, so capturing the local converter by
  // reference is sound.
  return TakeFromScreenBitmap(nWidth, nHeight, [&](HDC hDC) {
    CDC dc;
    dc.Attach(hDC);
    const BOOL bDrawn = converter.Draw(&dc, CRect(0, 0, nWidth, nHeight), CRect(0, 0, nWidth, nHeight));
    // Without Detach the CDC destructor would delete the memory DC, which TakeFromScreenBitmap
    // still uses and deletes itself.
    dc.Detach();
    return bDrawn;
  });
}

// The caller must supply as many pixel bytes as the header describes, since no length is passed to
// check against.
BOOL CStaticShowImage::ShowDIB(const void* pBits, const BITMAPINFO* pInfo) {
  if (pBits == nullptr || pInfo == nullptr) return FALSE;
  if (pInfo->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return FALSE;
  // The absolute sides size the bitmap, while pInfo keeps its sign for StretchDIBits. A height of
  // -80 thus gives 80 rows, read top row first.
  const int nWidth = AbsoluteSide(pInfo->bmiHeader.biWidth);
  const int nHeight = AbsoluteSide(pInfo->bmiHeader.biHeight);
  return TakeFromScreenBitmap(nWidth, nHeight, [&](HDC hDC) {
    return ::StretchDIBits(hDC, 0, 0, nWidth, nHeight, 0, 0, nWidth, nHeight, pBits, pInfo, DIB_RGB_COLORS,
                           SRCCOPY) != 0;
  });
}

void CStaticShowImage::CopyDIB(int* pWidth, int* pHeight, BYTE** ppBits) const {
  *pWidth = 0;
  *pHeight = 0;
  *ppBits = nullptr;
  if (m_pBits == nullptr) return;
  const int nWidth = AbsoluteSide(m_pInfo->bmiHeader.biWidth);
  const int nHeight = AbsoluteSide(m_pInfo->bmiHeader.biHeight);
  const std::uint64_t nBytes = mosaicor::PictureBytes24(nWidth, nHeight);
  // A failed allocation returns with the outputs still 0, 0 and null, the same as an empty
  // control.
  BYTE* pCopy = nBytes != 0 ? new (std::nothrow) BYTE[static_cast<size_t>(nBytes)] : nullptr;
  if (pCopy == nullptr) return;
  memcpy(pCopy, m_pBits, static_cast<size_t>(nBytes));
  *pWidth = nWidth;
  *pHeight = nHeight;
  *ppBits = pCopy;
}

template <class Draw>
BOOL CStaticShowImage::TakeFromScreenBitmap(int nWidth, int nHeight, Draw draw) {
  const std::uint64_t nBytes = mosaicor::PictureBytes24(nWidth, nHeight);
  // Refuses a side of 0, which AbsoluteSide gives for unusable values, and blocks over the cap,
  // before any GDI object is made.
  if (nBytes == 0) return FALSE;
  const std::uint64_t nStride = mosaicor::RowStride24(nWidth);
  // The bitmap is read back as 32-bit pixels, top row first, whatever the screen's depth; the
  // first three bytes of each are its blue, green and red.
  const std::uint64_t nReadBytes = static_cast<std::uint64_t>(nWidth) * static_cast<std::uint64_t>(nHeight) * 4;

  HDC hScreen = ::GetDC(nullptr);
  HDC hMemory = ::CreateCompatibleDC(hScreen);
  HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, nWidth, nHeight);
  ::ReleaseDC(nullptr, hScreen);
  std::unique_ptr<BYTE[]> read;
  std::unique_ptr<BYTE[]> stored;
  BOOL bRead = FALSE;
  if (hMemory != nullptr && hBitmap != nullptr) {
    // The old bitmap is selected back right after drawing, because GetDIBits requires that the
    // bitmap is not selected into a device context.
    const HGDIOBJ hOld = ::SelectObject(hMemory, hBitmap);
    const BOOL bDrawn = draw(hMemory);
    ::SelectObject(hMemory, hOld);
    if (bDrawn) {
      read.reset(new (std::nothrow) BYTE[static_cast<size_t>(nReadBytes)]);
      // Zeroed, so the row padding that the copy loop skips has a fixed value.
      stored.reset(new (std::nothrow) BYTE[static_cast<size_t>(nBytes)]());
    }
    if (read != nullptr && stored != nullptr) {
      BITMAPINFO readInfo = DibHeader(nWidth, -nHeight, 32);
      // GetDIBits returns the number of rows copied; fewer than all counts as a failure.
      bRead = ::GetDIBits(hMemory, hBitmap, 0, static_cast<UINT>(nHeight), read.get(), &readInfo, DIB_RGB_COLORS) ==
              nHeight;
    }
  }
  if (hBitmap != nullptr) ::DeleteObject(hBitmap);
  if (hMemory != nullptr) ::DeleteDC(hMemory);
  if (!bRead) return FALSE;

  // Screen row y (from the top) becomes stored row h - 1 - y.
  for (std::uint64_t y = 0; y < static_cast<std::uint64_t>(nHeight); ++y) {
    const BYTE* pSource = read.get() + y * static_cast<std::uint64_t>(nWidth) * 4;
    // For 5 x 3 with a stride of 16, screen row 0 goes to offset 32 and screen row 2 to offset 0.
    BYTE* pTarget = stored.get() + (static_cast<std::uint64_t>(nHeight) - 1 - y) * nStride;
    for (int x = 0; x < nWidth; ++x) {
      pTarget[x * 3] = pSource[x * 4];
      pTarget[x * 3 + 1] = pSource[x * 4 + 1];
      pTarget[x * 3 + 2] = pSource[x * 4 + 2];
    }
  }
  // From here nothing can fail, so the old block can go.
  delete[] m_pBits;
  m_pBits = stored.release();
  m_pInfo->bmiHeader.biWidth = nWidth;
  m_pInfo->bmiHeader.biHeight = nHeight;
  // A picture may be set before the window exists; the first paint then shows it.
  if (GetSafeHwnd() != nullptr) Invalidate(TRUE);
  return TRUE;
}

void CStaticShowImage::OnPaint() {
  CPaintDC dc(this);
  CRect rcClient;
  GetClientRect(&rcClient);
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* pOldPen = dc.SelectObject(&pen);
  // The null brush keeps Rectangle from filling the inside.
  CGdiObject* pOldBrush = dc.SelectStockObject(NULL_BRUSH);
  dc.Rectangle(&rcClient);
  dc.SelectObject(pOldBrush);
  // The pen is destroyed before dc, so it must be out of the device context by then.
  dc.SelectObject(pOldPen);
  if (m_pBits == nullptr) return;
  // The picture covers the frame and does not keep its proportions.
  dc.SetStretchBltMode(COLORONCOLOR);
  ::StretchDIBits(dc, 0, 0, rcClient.Width(), rcClient.Height(), 0, 0, m_pInfo->bmiHeader.biWidth,
                  m_pInfo->bmiHeader.biHeight, m_pBits, m_pInfo, DIB_RGB_COLORS, SRCCOPY);
}
