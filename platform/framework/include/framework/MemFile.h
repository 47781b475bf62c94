#pragma once
// CMemFile: a file in memory. It grows in steps of nGrowBytes as it is written; it can be
// attached to a caller's buffer (Attach, or the buffer constructor) and hand its buffer back
// (Detach). The memory comes from malloc, so a detached buffer is released with free().

#include "framework/File.h"

class FRAMEWORK_API CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)
public:
  explicit CMemFile(UINT nGrowBytes = 1024);
  // Attaches lpBuffer as by Attach.
  CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  ~CMemFile() override;

  // nGrowBytes 0: the file is the nBufferSize bytes of lpBuffer, readable and writable in
  // place, and it cannot grow (a write past the end raises CMemoryException).
  // nGrowBytes > 0: the file starts empty in lpBuffer; when it outgrows the buffer it moves
  // into memory of its own (the caller's buffer is left as it is).
  void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  // Hands the buffer to the caller (who frees it when it is the file's own memory) and
  // leaves the file empty.
  BYTE* Detach();

  ULONGLONG GetPosition() const override { return m_nPosition; }
  // Positions past the end are allowed (a write there fills the gap with zeros); a negative
  // position raises CFileException badSeek.
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  void SetLength(ULONGLONG dwNewLen) override;
  ULONGLONG GetLength() const override { return m_nFileSize; }
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  void Flush() override {}
  void Close() override;
  void Abort() override { Close(); }
  BOOL Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;

protected:
  virtual BYTE* Alloc(SIZE_T nBytes);
  virtual BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes);
  virtual void Free(BYTE* lpMem);
  // Makes the buffer hold at least dwNewLen bytes (rounded up to the grow step).
  virtual void GrowFile(ULONGLONG dwNewLen);

  UINT m_nGrowBytes;
  ULONGLONG m_nPosition;
  SIZE_T m_nBufferSize;
  SIZE_T m_nFileSize;
  BYTE* m_lpBuffer;
  BOOL m_bAutoDelete;  // the buffer is the file's own memory
};
