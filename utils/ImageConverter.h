#pragma once

#include <windows.h>
#include <objidl.h>

#include <framework/framework.h>

#include <memory>

struct JpegEighth;

namespace Gdiplus {
class Image;
}

// JPEG quality of the programs and libraries that save at full quality; Graphlet saves at 80.
inline constexpr LONG kFullJpegQuality = 100;

// One picture held as the bytes of an encoded image file (BMP, JPEG, GIF, PNG, TIFF or any
// other form GDI+ reads). Width and height are learnt at load by decoding the bytes; that
// decoded picture serves the first Draw, SaveToFile or DecodeHeldPicture after the load, and
// every later one decodes the bytes again (a load is mostly followed by one use, and a picture
// is not kept decoded for long). A sequential JPEG file is decoded at load at one eighth of its
// size only (JpegEighth.h), which serves every Draw at that scale or smaller (thumbnails); a
// larger Draw decodes the whole file. The module must have started GDI+ (ImageConverterModule.h).
class CImageConverter {
 public:
  // The quality written into JPEG files is the saving module's choice.
  explicit CImageConverter(LONG nJpegQuality = kFullJpegQuality);
  CImageConverter(const CImageConverter&) = delete;
  CImageConverter& operator=(const CImageConverter&) = delete;
  virtual ~CImageConverter();

  BOOL LoadFromFile(LPCWSTR lpszPath);
  BOOL LoadFromMemory(const BYTE* pData, int nLength);
  // A bottom-up DIB: the 40-byte header with its palette, and the pixel bits.
  BOOL LoadFromDIB(const BITMAPINFO* pInfo, const void* pBits);
  // The encoder is chosen by the exact extension: bmp, jpg, gif, png, tiff (or upper case). The
  // written file is read back: one that does not decode as the held picture's size (an encoder
  // that writes a broken file) is removed, and the save fails.
  BOOL SaveToFile(LPCWSTR lpszPath);
  // Whether SaveToFile has an encoder for the path's extension.
  static BOOL CanWriteExtension(LPCWSTR lpszPath);
  // Whether the file decodes as a picture of that size.
  static BOOL FileDecodesAs(LPCWSTR lpszPath, int nWidth, int nHeight);
  // Draws the source rectangle (picture pixels) scaled into the destination (device pixels).
  BOOL Draw(CDC* pDC, CRect rcSource, CRect rcDest);
  void Release();

  static BOOL GetEncoderClsid(LPCWSTR lpszMimeType, CLSID* pClsid);

  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nSize = 0;
  BOOL m_bValid = FALSE;

 protected:
  // The held picture, decoded (or the load's decoding) for a converter of a library that works
  // on it in a form of its own; the caller deletes it. nullptr when nothing is held or it cannot
  // be decoded.
  Gdiplus::Image* DecodeHeldPicture();

 private:
  // Takes ownership of a block of nSize encoded bytes and decodes it once to learn the size.
  BOOL HoldEncodedBlock(HGLOBAL hBlock, int nSize);
  // Whether the held bytes give a picture; Release when not. The decoded picture is kept for
  // the first use.
  BOOL LearnPictureSize(int nSize);
  // The load's decoded picture when no use has taken it yet, else the held bytes decoded anew.
  std::unique_ptr<Gdiplus::Image> TakeDecodedPicture();

  IStream* m_pStream = nullptr;
  HGLOBAL m_hGlobal = nullptr;
  // Decoded from m_pStream, which it may read from while it lives: released before the stream
  // (and, declared after it, destroyed before it).
  std::unique_ptr<Gdiplus::Image> m_pLoadedPicture;
  // The held JPEG file at one eighth of its size, while a picture is held.
  std::unique_ptr<JpegEighth> m_pEighth;
  LONG m_nJpegQuality;
};
