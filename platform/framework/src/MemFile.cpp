// CMemFile: a growable file in memory.
#include "framework/MemFile.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Holds a file's bytes in one memory block with a position, a length and a capacity, the capacity
// often being larger than the length. Read and Write work at the position and move it on, while
// Seek may put it past the end. Growth goes through GrowFile, which rounds up to whole multiples
// of m_nGrowBytes and refuses when that is zero. m_bAutoDelete tells who owns the block: an
// attached one stays the caller's until growth moves the file into memory of its own.
IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(nullptr),
      m_bAutoDelete(TRUE) {}

// The delegated constructor sets every member first, because Attach begins with Close, which reads
// the buffer pointer and the ownership flag.
CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : CMemFile(nGrowBytes) {
  Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() { Close(); }

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
  Close();
  if (lpBuffer == nullptr && nBufferSize != 0) AfxThrowInvalidArgException();
  m_nGrowBytes = nGrowBytes;
  m_nPosition = 0;
  m_nBufferSize = nBufferSize;
  // A fixed buffer is taken as a file already full of data. A growable one starts empty, so its
  // old bytes cannot be read and are overwritten from offset 0.
  m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
  m_lpBuffer = lpBuffer;
  m_bAutoDelete = FALSE;
}

// Ownership passes to the caller, so the object forgets the block without freeing it. A block the
// file allocated came from Alloc and has to be released to match.
BYTE* CMemFile::Detach() {
  BYTE* lpBuffer = m_lpBuffer;
  m_lpBuffer = nullptr;
  m_nFileSize = 0;
  m_nBufferSize = 0;
  m_nPosition = 0;
  m_bAutoDelete = TRUE;
  return lpBuffer;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
  LONGLONG lBase = 0;
  switch (nFrom) {
    case begin: lBase = 0; break;
    case current: lBase = static_cast<LONGLONG>(m_nPosition); break;
    case end: lBase = static_cast<LONGLONG>(m_nFileSize); break;
    default: AfxThrowFileException(CFileException::badSeek);
  }
  // Checked before adding, so the sum can neither fall below zero nor overflow. From position 10,
  // an offset of -11 throws, while -10 gives 0.
  if ((lOff < 0 && -lOff > lBase) || (lOff > 0 && lOff > LLONG_MAX - lBase)) {
    AfxThrowFileException(CFileException::badSeek);
  }
  m_nPosition = static_cast<ULONGLONG>(lBase + lOff);
  return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG dwNewLen) {
  if (dwNewLen > m_nBufferSize) GrowFile(dwNewLen);
  // Bytes past the old end may be left over from a longer file, so they are cleared before they
  // become readable.
  if (dwNewLen > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, static_cast<size_t>(dwNewLen - m_nFileSize));
  if (dwNewLen < m_nPosition) m_nPosition = dwNewLen;
  m_nFileSize = static_cast<SIZE_T>(dwNewLen);
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0 || m_nPosition >= m_nFileSize) return 0;
  if (lpBuf == nullptr) AfxThrowInvalidArgException();
  const ULONGLONG nLeft = m_nFileSize - m_nPosition;
  const UINT nRead = nCount < nLeft ? nCount : static_cast<UINT>(nLeft);
  std::memcpy(lpBuf, m_lpBuffer + m_nPosition, nRead);
  m_nPosition += nRead;
  return nRead;
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (lpBuf == nullptr) AfxThrowInvalidArgException();
  const ULONGLONG nEnd = m_nPosition + nCount;
  if (nEnd > m_nBufferSize) GrowFile(nEnd);
  // A seek past the end leaves a gap that must read as zeros. With length 10 and position 20,
  // writing 5 bytes clears 10 to 19 and makes the length 25.
  if (m_nPosition > m_nFileSize) {
    std::memset(m_lpBuffer + m_nFileSize, 0, static_cast<size_t>(m_nPosition - m_nFileSize));
  }
  std::memmove(m_lpBuffer + m_nPosition, lpBuf, nCount);
  m_nPosition = nEnd;
  if (nEnd > m_nFileSize) m_nFileSize = static_cast<SIZE_T>(nEnd);
}

void CMemFile::Close() {
  if (m_lpBuffer != nullptr && m_bAutoDelete) Free(m_lpBuffer);
  m_lpBuffer = nullptr;
  m_nBufferSize = 0;
  m_nFileSize = 0;
  m_nPosition = 0;
  m_bAutoDelete = TRUE;
}

BOOL CMemFile::Open(LPCWSTR, UINT, CFileException*) { AfxThrowNotSupportedException(); }

BYTE* CMemFile::Alloc(SIZE_T nBytes) { return static_cast<BYTE*>(std::malloc(nBytes)); }

BYTE* CMemFile::Realloc(BYTE* lpMem, SIZE_T nBytes) { return static_cast<BYTE*>(std::realloc(lpMem, nBytes)); }

void CMemFile::Free(BYTE* lpMem) { std::free(lpMem); }

void CMemFile::GrowFile(ULONGLONG dwNewLen) {
  if (dwNewLen <= m_nBufferSize) return;
  if (m_nGrowBytes == 0) AfxThrowMemoryException();  // a fixed buffer cannot grow
  // Rounds up to whole steps: with steps of 1024, a need for 1500 bytes gives 2 steps and a
  // capacity of 2048.
  const ULONGLONG nSteps = (dwNewLen + m_nGrowBytes - 1) / m_nGrowBytes;
  const ULONGLONG nNewSize = nSteps * m_nGrowBytes;
  if (nNewSize > static_cast<ULONGLONG>(PTRDIFF_MAX)) AfxThrowMemoryException();
  BYTE* lpNew = nullptr;
  if (m_lpBuffer != nullptr && m_bAutoDelete) {
    lpNew = Realloc(m_lpBuffer, static_cast<SIZE_T>(nNewSize));
  } else {
    // The caller's buffer (or none) is left as it is; the file moves into its own memory.
    lpNew = Alloc(static_cast<SIZE_T>(nNewSize));
    if (lpNew != nullptr && m_nFileSize > 0) std::memcpy(lpNew, m_lpBuffer, m_nFileSize);
  }
  // The members are still untouched here, so after a failed allocation the file keeps its old
  // block and contents.
  if (lpNew == nullptr) AfxThrowMemoryException();
  m_lpBuffer = lpNew;
  m_nBufferSize = static_cast<SIZE_T>(nNewSize);
  m_bAutoDelete = TRUE;
}
