#pragma once
// CArchive: the framework's binary archive over a CFile, in the class library's byte form:
// little-endian numbers of their own size, raw floats and doubles, CString as FF FE FF and a
// length in one of three forms followed by UTF-16 characters (narrow strings, without the
// FF FE marker, are read through the system code page), and counts in the ReadCount/
// WriteCount form. Every load that runs out of data raises CArchiveException endOfFile, and a
// string length is checked against the data left before anything is allocated.

#include <type_traits>

#include "framework/Exception.h"
#include "framework/File.h"
#include "framework/String.h"

class FRAMEWORK_API CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
public:
  enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };

  explicit CArchiveException(int cause = none, LPCWSTR lpszArchiveName = nullptr)
      : m_cause(cause), m_strFileName(lpszArchiveName) {}

  BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

  int m_cause;
  CString m_strFileName;
};

[[noreturn]] FRAMEWORK_API void AfxThrowArchiveException(int cause, LPCWSTR lpszArchiveName = nullptr);

class FRAMEWORK_API CArchive {
public:
  enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  // pFile stays the caller's; lpBuf, when given, is used as the archive's buffer.
  CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
  ~CArchive();  // closes the archive (a store flushes its buffer) unless bNoFlushOnDelete
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  BOOL IsByteSwapping() const { return FALSE; }
  BOOL IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax; }
  CFile* GetFile() const { return m_pFile; }

  // Reads up to nMax bytes and returns how many were read (fewer only at the end of the data).
  UINT Read(void* lpBuf, UINT nMax);
  // Reads exactly nCount bytes or raises CArchiveException endOfFile.
  void EnsureRead(void* lpBuf, UINT nCount);
  void Write(const void* lpBuf, UINT nMax);
  // Storing: writes the buffer to the file. Loading: gives back the bytes read ahead, so the
  // file stands right after the last byte the archive handed out.
  void Flush();
  void Close();  // flushes and detaches from the file
  void Abort();  // detaches without writing

  // Counts in the class library's form: 16 bits below 0xFFFF; else 0xFFFF and 32 bits below
  // 0xFFFFFFFF; else 0xFFFF, 0xFFFFFFFF and 64 bits.
  void WriteCount(DWORD_PTR dwCount);
  DWORD_PTR ReadCount();

  // Loading: the bytes still to be read (in the buffer and in the file after it).
  ULONGLONG GetBytesRemaining() const;
  // Loading: raises CArchiveException endOfFile when fewer than nBytes remain. Call it before
  // allocating for a count or size read from the data.
  void EnsureBytesRemaining(ULONGLONG nBytes) const;

  CArchive& operator<<(BYTE by);
  CArchive& operator<<(WORD w);
  CArchive& operator<<(LONG l);
  CArchive& operator<<(DWORD dw);
  CArchive& operator<<(float f);
  CArchive& operator<<(double d);
  CArchive& operator<<(LONGLONG dwdw);
  CArchive& operator<<(ULONGLONG dwdw);
  CArchive& operator<<(int i);
  CArchive& operator<<(unsigned int u);
  CArchive& operator<<(short w);
  CArchive& operator<<(char ch);
  CArchive& operator<<(signed char ch);
  CArchive& operator<<(wchar_t ch);
  CArchive& operator<<(bool b);

  CArchive& operator>>(BYTE& by);
  CArchive& operator>>(WORD& w);
  CArchive& operator>>(LONG& l);
  CArchive& operator>>(DWORD& dw);
  CArchive& operator>>(float& f);
  CArchive& operator>>(double& d);
  CArchive& operator>>(LONGLONG& dwdw);
  CArchive& operator>>(ULONGLONG& dwdw);
  CArchive& operator>>(int& i);
  CArchive& operator>>(unsigned int& u);
  CArchive& operator>>(short& w);
  CArchive& operator>>(char& ch);
  CArchive& operator>>(signed char& ch);
  CArchive& operator>>(wchar_t& ch);
  CArchive& operator>>(bool& b);

  // Strings in the archive form described above.
  void WriteString(const CString& s);
  void ReadString(CString& s);

private:
  void CheckStoring() const;
  void CheckLoading() const;
  void FillBuffer();  // loading: reads the next block of the file into the empty buffer
  template <typename T>
  CArchive& Put(T value) {
    Write(&value, sizeof(value));
    return *this;
  }
  template <typename T>
  CArchive& Get(T& value) {
    EnsureRead(&value, sizeof(value));
    return *this;
  }

  UINT m_nMode;
  CFile* m_pFile;
  BYTE* m_lpBufStart;
  BYTE* m_lpBufCur;
  BYTE* m_lpBufMax;
  UINT m_nBufSize;
  BOOL m_bUserBuf;
};

FRAMEWORK_API CArchive& operator<<(CArchive& ar, const CString& s);
FRAMEWORK_API CArchive& operator>>(CArchive& ar, CString& s);
// Points and sizes as two 32-bit integers, rectangles as four.
FRAMEWORK_API CArchive& operator<<(CArchive& ar, POINT point);
FRAMEWORK_API CArchive& operator<<(CArchive& ar, SIZE size);
FRAMEWORK_API CArchive& operator<<(CArchive& ar, const RECT& rect);
FRAMEWORK_API CArchive& operator>>(CArchive& ar, POINT& point);
FRAMEWORK_API CArchive& operator>>(CArchive& ar, SIZE& size);
FRAMEWORK_API CArchive& operator>>(CArchive& ar, RECT& rect);

// Archiving the elements of a collection (CArray, CList). Plain types are archived as their
// bytes; CString in its string form; other types raise CNotSupportedException unless an
// overload of SerializeElements for them is declared beside the type.
template <class TYPE>
void SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount) {
  if constexpr (std::is_trivially_copyable_v<TYPE>) {
    for (INT_PTR i = 0; i < nCount; ++i) {
      if (ar.IsStoring()) {
        ar.Write(pElements + i, sizeof(TYPE));
      } else {
        ar.EnsureRead(pElements + i, sizeof(TYPE));
      }
    }
  } else {
    (void)ar, (void)pElements, (void)nCount;
    AfxThrowNotSupportedException();
  }
}
inline void SerializeElements(CArchive& ar, CString* pElements, INT_PTR nCount) {
  for (INT_PTR i = 0; i < nCount; ++i) {
    if (ar.IsStoring()) {
      ar << pElements[i];
    } else {
      ar >> pElements[i];
    }
  }
}
// Loading a collection: raises CArchiveException endOfFile when nCount elements of TYPE
// cannot be in the data left (each takes at least its size when plain, else one byte).
template <class TYPE>
void AfxEnsureElementsRemaining(CArchive& ar, ULONGLONG nCount) {
  const ULONGLONG nMinSize = std::is_trivially_copyable_v<TYPE> ? sizeof(TYPE) : 1;
  if (nCount > ar.GetBytesRemaining() / nMinSize) AfxThrowArchiveException(CArchiveException::endOfFile);
}
