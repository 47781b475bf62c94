#pragma once
// The camera's last snapshot as the driver leaves it in <WorkingFolder>\Resource\Image.DAT: a
// 16-bit width, a 16-bit height (little-endian), width x height x 3 pixel bytes (B, G, R,
// bottom row first, rows not padded), then the end marker FF D9. A file whose sizes are out of
// range, whose length is not exactly what its sizes make, or whose marker is missing counts as
// one the driver is still writing.

#include <framework/framework.h>

#include <vector>

// The largest snapshot the drivers write.
constexpr int kMaxSnapshotWidth = 4000;
constexpr int kMaxSnapshotHeight = 3000;
constexpr ULONGLONG kSnapshotHeaderBytes = 4;
constexpr ULONGLONG kSnapshotMarkerBytes = 2;

// A bottom-up 24-bit picture as a DIB wants it: the header and rows padded to four bytes.
class CSnapshotPicture {
public:
  CSnapshotPicture() { Clear(); }

  BOOL IsEmpty() const { return m_bits.empty(); }
  int Width() const { return m_header.biWidth; }
  int Height() const { return m_header.biHeight; }
  const BITMAPINFOHEADER& Header() const { return m_header; }
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(&m_header); }
  const BYTE* Bits() const { return m_bits.data(); }
  // Bytes of one row in Bits() (width x 3 rounded up to four).
  ULONGLONG RowBytes() const;
  ULONGLONG ImageBytes() const { return m_bits.size(); }

  void Clear();
  // Takes the width, height and unpadded pixel rows of a snapshot; FALSE (and empty) when the
  // sizes are out of range or pPixels holds fewer than width x height x 3 bytes.
  BOOL Assign(int nWidth, int nHeight, const BYTE* pPixels, ULONGLONG nPixelBytes);

private:
  BITMAPINFOHEADER m_header;
  std::vector<BYTE> m_bits;
};

enum class SnapshotRead {
  kNotOpened,   // the file cannot be opened for reading
  kIncomplete,  // sizes out of range, wrong length or no end marker: still being written
  kComplete,
};

// The file length a snapshot of these sizes has, header and marker included.
ULONGLONG SnapshotFileBytes(ULONGLONG nWidth, ULONGLONG nHeight);
// Parses a whole snapshot file held in memory.
SnapshotRead ParseSnapshot(const BYTE* pBytes, ULONGLONG nBytes, CSnapshotPicture* pPicture);
// Reads and parses the file; the picture is empty unless the result is kComplete. The driver
// may be rewriting the file meanwhile, so it is opened with every sharing allowed. pLength,
// when given, receives the file's length as found (0 when it could not be opened).
SnapshotRead ReadSnapshotFile(const CString& strPath, CSnapshotPicture* pPicture, ULONGLONG* pLength = nullptr);
