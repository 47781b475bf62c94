#pragma once
// CDib: one device-independent bitmap read from or written to a BMP file.

#include <framework/framework.h>

class CDib : public CObject {
  DECLARE_DYNAMIC(CDib)
public:
  CDib();
  ~CDib() override;
  CDib(const CDib&) = delete;
  CDib& operator=(const CDib&) = delete;

  // Reads the file from its current position; everything held before is dropped first. Any
  // failure shows "Read error" and gives FALSE, holding nothing.
  BOOL Read(CFile* pFile);
  // Writes the held bitmap as a BMP file; any failure shows "write error" and gives FALSE.
  BOOL Write(CFile* pFile) const;
  // Read or Write by the archive's direction, on the archive's file.
  void Serialize(CArchive& ar) override;

  BOOL IsEmpty() const { return m_pBMI == nullptr; }
  // The info header followed by the palette, or NULL.
  const BITMAPINFO* GetInfo() const { return reinterpret_cast<const BITMAPINFO*>(m_pBMI); }
  const BYTE* GetBits() const { return m_pBits; }
  DWORD GetBitsSize() const { return m_dwBitsSize; }
  int GetColorCount() const { return m_nNumColors; }
  const RGBQUAD* GetColors() const { return m_pRGB; }
  HPALETTE GetPalette() const { return m_hPalette; }
  LONG Width() const { return m_pBMI ? m_pBMI->biWidth : 0; }
  LONG Height() const { return m_pBMI ? m_pBMI->biHeight : 0; }
  WORD BitCount() const { return m_pBMI ? m_pBMI->biBitCount : 0; }

  // Bytes of one pixel row, padded to 4 bytes; 0 when the width or depth is out of range.
  static UINT64 RowBytes(LONG nWidth, WORD nBitCount);

private:
  void Free();
  BOOL ReadFailed();
  BOOL MakePalette();

  BITMAPINFOHEADER* m_pBMI;  // the info header with the palette after it (owned)
  RGBQUAD* m_pRGB;           // the palette entries inside m_pBMI, or NULL
  BYTE* m_pBits;             // the pixel bits (owned)
  int m_nNumColors;
  DWORD m_dwBitsSize;
  HPALETTE m_hPalette;
};
