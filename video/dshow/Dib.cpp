// CDib: reading and writing BMP files, with every offset and size taken from the file checked
// against the file's own length before it is used.
#include "video/dshow/Dib.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

IMPLEMENT_DYNAMIC(CDib, CObject)

namespace {

constexpr UINT kFileHeaderBytes = sizeof(BITMAPFILEHEADER);  // 14
constexpr UINT kInfoHeaderBytes = sizeof(BITMAPINFOHEADER);  // 40
constexpr WORD kBmpMagic = 0x4D42;                            // "BM"
// A logical palette of GDI holds at most this many entries that matter for a bitmap.
constexpr int kMaxPaletteEntries = 256;

// Palette entries that follow the info header: the colours used, or the full table of a
// depth of 8 bits or fewer.
UINT64 PaletteEntries(const BITMAPINFOHEADER& header) {
  if (header.biClrUsed != 0) return header.biClrUsed;
  switch (header.biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

BOOL IsUncompressedLayout(DWORD biCompression) {
  return biCompression == BI_RGB || biCompression == BI_BITFIELDS;
}

}  // namespace

CDib::CDib()
    : m_pBMI(nullptr), m_pRGB(nullptr), m_pBits(nullptr), m_nNumColors(0), m_dwBitsSize(0), m_hPalette(nullptr) {}

CDib::~CDib() { Free(); }

void CDib::Free() {
  delete[] reinterpret_cast<BYTE*>(m_pBMI);
  delete[] m_pBits;
  if (m_hPalette != nullptr) ::DeleteObject(m_hPalette);
  m_pBMI = nullptr;
  m_pRGB = nullptr;
  m_pBits = nullptr;
  m_nNumColors = 0;
  m_dwBitsSize = 0;
  m_hPalette = nullptr;
}

UINT64 CDib::RowBytes(LONG nWidth, WORD nBitCount) {
  switch (nBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return 0;
  }
  if (nWidth <= 0) return 0;
  return ((static_cast<UINT64>(nBitCount) * static_cast<UINT64>(nWidth) - 1) / 32 + 1) * 4;
}

BOOL CDib::ReadFailed() {
  Free();
  AfxMessageBox(L"Read error");
  return FALSE;
}

BOOL CDib::Read(CFile* pFile) {
  Free();
  if (pFile == nullptr) return ReadFailed();
  try {
    const UINT64 nStart = pFile->GetPosition();
    const UINT64 nLength = pFile->GetLength();
    if (nStart > nLength) return ReadFailed();
    const UINT64 nAvailable = nLength - nStart;

    BITMAPFILEHEADER fileHeader = {};
    if (pFile->Read(&fileHeader, kFileHeaderBytes) != kFileHeaderBytes || fileHeader.bfType != kBmpMagic) {
      return ReadFailed();
    }
    // The info header and the palette lie between the file header and the bits.
    const UINT64 nOffBits = fileHeader.bfOffBits;
    if (nOffBits < kFileHeaderBytes + kInfoHeaderBytes || nOffBits > nAvailable) return ReadFailed();
    const UINT nHeaderBlock = static_cast<UINT>(nOffBits - kFileHeaderBytes);
    std::unique_ptr<BYTE[]> header(new BYTE[nHeaderBlock]);
    if (pFile->Read(header.get(), nHeaderBlock) != nHeaderBlock) return ReadFailed();
    BITMAPINFOHEADER info;
    std::memcpy(&info, header.get(), kInfoHeaderBytes);
    if (info.biSize != kInfoHeaderBytes) return ReadFailed();

    const UINT64 nRowBytes = RowBytes(info.biWidth, info.biBitCount);
    if (nRowBytes == 0 || info.biHeight <= 0) return ReadFailed();
    const UINT64 nRowsBytes = nRowBytes * static_cast<UINT64>(info.biHeight);
    UINT64 nBitsSize = info.biSizeImage != 0 ? info.biSizeImage : nRowsBytes;
    // Rows that the header promises must be in the file, or a reader of the rows would run
    // past the bits.
    if (IsUncompressedLayout(info.biCompression) && nBitsSize < nRowsBytes) return ReadFailed();
    if (nBitsSize > nAvailable - nOffBits || nBitsSize > std::numeric_limits<UINT>::max()) return ReadFailed();

    const UINT64 nEntries = PaletteEntries(info);
    if (nEntries * sizeof(RGBQUAD) > nHeaderBlock - kInfoHeaderBytes) return ReadFailed();

    std::unique_ptr<BYTE[]> bits(new BYTE[nBitsSize]);
    if (pFile->Read(bits.get(), static_cast<UINT>(nBitsSize)) != nBitsSize) return ReadFailed();

    m_pBMI = reinterpret_cast<BITMAPINFOHEADER*>(header.release());
    m_pBits = bits.release();
    m_dwBitsSize = static_cast<DWORD>(nBitsSize);
    m_nNumColors = static_cast<int>(nEntries);
    m_pRGB = nEntries != 0 ? reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(m_pBMI) + kInfoHeaderBytes) : nullptr;
    if (m_nNumColors != 0 && !MakePalette()) return ReadFailed();
    return TRUE;
  } catch (CFileException&) {
    return ReadFailed();
  } catch (std::bad_alloc&) {
    return ReadFailed();
  }
}

BOOL CDib::MakePalette() {
  const int nEntries = std::min(m_nNumColors, kMaxPaletteEntries);
  std::unique_ptr<BYTE[]> block(new BYTE[sizeof(LOGPALETTE) + nEntries * sizeof(PALETTEENTRY)]);
  LOGPALETTE* pLog = reinterpret_cast<LOGPALETTE*>(block.get());
  pLog->palVersion = 0x300;
  pLog->palNumEntries = static_cast<WORD>(nEntries);
  for (int i = 0; i < nEntries; ++i) {
    pLog->palPalEntry[i].peRed = m_pRGB[i].rgbRed;
    pLog->palPalEntry[i].peGreen = m_pRGB[i].rgbGreen;
    pLog->palPalEntry[i].peBlue = m_pRGB[i].rgbBlue;
    pLog->palPalEntry[i].peFlags = 0;
  }
  m_hPalette = ::CreatePalette(pLog);
  return m_hPalette != nullptr;
}

BOOL CDib::Write(CFile* pFile) const {
  if (pFile == nullptr || m_pBMI == nullptr) {
    AfxMessageBox(L"write error");
    return FALSE;
  }
  const UINT nPaletteBytes = static_cast<UINT>(m_nNumColors) * sizeof(RGBQUAD);
  BITMAPFILEHEADER fileHeader = {};
  fileHeader.bfType = kBmpMagic;
  fileHeader.bfSize = 0;
  fileHeader.bfOffBits = kFileHeaderBytes + kInfoHeaderBytes + nPaletteBytes;
  try {
    pFile->Write(&fileHeader, kFileHeaderBytes);
    pFile->Write(m_pBMI, kInfoHeaderBytes + nPaletteBytes);
    pFile->Write(m_pBits, m_dwBitsSize);
  } catch (CFileException&) {
    AfxMessageBox(L"write error");
    return FALSE;
  }
  return TRUE;
}

void CDib::Serialize(CArchive& ar) {
  // The bitmap goes straight to the file: the archive's buffer must not hold bytes around it.
  ar.Flush();
  if (ar.IsStoring()) {
    Write(ar.GetFile());
  } else {
    Read(ar.GetFile());
  }
}
