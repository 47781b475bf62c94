// CArchive and CArchiveException.
#include "framework/Archive.h"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {
// Looked up by m_cause, so the order here has to follow the numbering of the cause codes. The file
// name stored in the exception takes the place of %s.
const wchar_t* const kArchiveCauseTexts[] = {
    L"No error occurred.",
    L"An unexpected error occurred while accessing %s.",
    L"Tried to write to an archive opened for loading: %s.",
    L"An attempt was made to access %s past its end.",
    L"Tried to read from an archive opened for storing: %s.",
    L"%s has a bad format.",
    L"%s contained an unexpected object.",
    L"%s contains an incorrect schema.",
};
// The floor for the buffer size also keeps it from being zero or negative; with no room at all,
// the copy loop in Write would never advance.
const UINT kMinBufferSize = 128;
}  // namespace

BOOL CArchiveException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  return AfxFormatCauseMessage(kArchiveCauseTexts, static_cast<int>(std::size(kArchiveCauseTexts)), m_cause, m_strFileName, lpszError, nMaxError,
                               pnHelpContext);
}

void AfxThrowArchiveException(int cause, LPCWSTR lpszArchiveName) { throw CArchiveException(cause, lpszArchiveName); }

// The range m_lpBufCur..m_lpBufMax means two things: unread bytes when loading, free room when
// storing. The file is borrowed: the archive moves its position and later lets go of it, but does
// not delete it.
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_nMode(nMode), m_pFile(pFile), m_bUserBuf(lpBuf != nullptr) {
  if (pFile == nullptr) AfxThrowInvalidArgException();
  m_nBufSize = static_cast<UINT>(std::max(nBufSize, static_cast<int>(kMinBufferSize)));
  m_lpBufStart = m_bUserBuf ? static_cast<BYTE*>(lpBuf) : new BYTE[m_nBufSize];
  m_lpBufCur = m_lpBufStart;
  // Loading starts with an empty buffer; storing with the whole buffer free.
  m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
}

// After an explicit Close or Abort the file pointer is NULL and only the buffer is left to
// release. Otherwise pending bytes are written here, unless bNoFlushOnDelete asks for them to be
// dropped.
CArchive::~CArchive() {
  if (m_pFile != nullptr) {
    if (m_nMode & bNoFlushOnDelete) {
      Abort();
    } else {
      try {
        Close();
      } catch (...) {
        Abort();  // a destructor does not raise; call Close to see the failure
      }
    }
  }
  // A buffer passed in by the caller stays the caller's to free.
  if (!m_bUserBuf) delete[] m_lpBufStart;
}

// The NULL test comes first because the second check asks the file for its path. A closed or
// aborted archive therefore reports genericException, without a name.
void CArchive::CheckStoring() const {
  if (m_pFile == nullptr) AfxThrowArchiveException(CArchiveException::genericException);
  if (IsLoading()) AfxThrowArchiveException(CArchiveException::readOnly, m_pFile->GetFilePath());
}

void CArchive::CheckLoading() const {
  if (m_pFile == nullptr) AfxThrowArchiveException(CArchiveException::genericException);
  if (IsStoring()) AfxThrowArchiveException(CArchiveException::writeOnly, m_pFile->GetFilePath());
}

// Overwrites the whole buffer, so call it only when every loaded byte has been consumed. At the
// end of the file it leaves m_lpBufCur equal to m_lpBufMax, which Read takes as its signal to
// stop.
void CArchive::FillBuffer() {
  const UINT nRead = m_pFile->Read(m_lpBufStart, m_nBufSize);
  m_lpBufCur = m_lpBufStart;
  m_lpBufMax = m_lpBufStart + nRead;
}

// Copies what is buffered, then refills until the request is met: with 30 bytes left and 100
// wanted, it takes 30, refills and takes 70. A result below nMax means the data ended; that is not
// raised as an error here.
UINT CArchive::Read(void* lpBuf, UINT nMax) {
  CheckLoading();
  BYTE* pOut = static_cast<BYTE*>(lpBuf);
  UINT nDone = 0;
  while (nDone < nMax) {
    if (m_lpBufCur == m_lpBufMax) {
      FillBuffer();
      if (m_lpBufCur == m_lpBufMax) break;  // end of the data
    }
    const UINT nChunk = std::min(nMax - nDone, static_cast<UINT>(m_lpBufMax - m_lpBufCur));
    std::memcpy(pOut + nDone, m_lpBufCur, nChunk);
    m_lpBufCur += nChunk;
    nDone += nChunk;
  }
  return nDone;
}

// When this throws, the bytes that were available have already been copied to lpBuf and consumed.
void CArchive::EnsureRead(void* lpBuf, UINT nCount) {
  if (Read(lpBuf, nCount) != nCount) AfxThrowArchiveException(CArchiveException::endOfFile, m_pFile->GetFilePath());
}

// A full buffer is flushed only when more bytes arrive. With a 128-byte buffer, 300 bytes go out
// as two blocks of 128 and 44 stay pending, so the file is complete only after Flush or Close.
void CArchive::Write(const void* lpBuf, UINT nMax) {
  CheckStoring();
  const BYTE* pIn = static_cast<const BYTE*>(lpBuf);
  while (nMax > 0) {
    if (m_lpBufCur == m_lpBufMax) Flush();
    const UINT nChunk = std::min(nMax, static_cast<UINT>(m_lpBufMax - m_lpBufCur));
    std::memcpy(m_lpBufCur, pIn, nChunk);
    m_lpBufCur += nChunk;
    pIn += nChunk;
    nMax -= nChunk;
  }
}

// Brings the file position in line with what the archive's user has seen. Storing writes out the
// pending bytes. Loading seeks back over those read ahead: with 128 loaded and 100 consumed, it
// moves back 28 and marks the buffer empty, so the next Read starts there.
void CArchive::Flush() {
  if (m_pFile == nullptr) return;
  if (IsStoring()) {
    if (m_lpBufCur != m_lpBufStart) m_pFile->Write(m_lpBufStart, static_cast<UINT>(m_lpBufCur - m_lpBufStart));
    m_lpBufCur = m_lpBufStart;
  } else {
    if (m_lpBufCur != m_lpBufMax) m_pFile->Seek(-static_cast<LONGLONG>(m_lpBufMax - m_lpBufCur), CFile::current);
    m_lpBufCur = m_lpBufMax;
  }
}

// If Flush throws, the file stays attached, so the failure reaches the caller and the destructor
// still has an archive to deal with. The CFile itself is not closed.
void CArchive::Close() {
  Flush();
  m_pFile = nullptr;
}

// Lets go of the file without flushing: pending output is lost, and when loading the file position
// stays past the bytes read ahead.
void CArchive::Abort() { m_pFile = nullptr; }

// The file position is already past the buffered bytes, so they are added back. For a 1000-byte
// file with 128 loaded and 100 consumed, that is 28 + 872 = 900.
ULONGLONG CArchive::GetBytesRemaining() const {
  CheckLoading();
  const ULONGLONG nLength = m_pFile->GetLength();
  const ULONGLONG nPosition = m_pFile->GetPosition();
  return static_cast<ULONGLONG>(m_lpBufMax - m_lpBufCur) + (nLength > nPosition ? nLength - nPosition : 0);
}

void CArchive::EnsureBytesRemaining(ULONGLONG nBytes) const {
  if (GetBytesRemaining() < nBytes) AfxThrowArchiveException(CArchiveException::endOfFile, m_pFile->GetFilePath());
}

// The largest value of each width is the escape to the next one and cannot be a count in that
// width. 65534 takes 2 bytes; 65535 takes 6, the WORD 0xFFFF and then a DWORD.
void CArchive::WriteCount(DWORD_PTR dwCount) {
  if (dwCount < 0xFFFF) {
    *this << static_cast<WORD>(dwCount);
    return;
  }
  *this << static_cast<WORD>(0xFFFF);
  if (dwCount < 0xFFFFFFFF) {
    *this << static_cast<DWORD>(dwCount);
    return;
  }
  *this << static_cast<DWORD>(0xFFFFFFFF) << static_cast<ULONGLONG>(dwCount);
}

// Must mirror WriteCount step by step, since each escape value decides how many more bytes belong
// to the count.
DWORD_PTR CArchive::ReadCount() {
  WORD wCount;
  *this >> wCount;
  if (wCount != 0xFFFF) return wCount;
  DWORD dwCount;
  *this >> dwCount;
  if (dwCount != 0xFFFFFFFF) return dwCount;
  ULONGLONG qwCount;
  *this >> qwCount;
  return static_cast<DWORD_PTR>(qwCount);
}

CArchive& CArchive::operator<<(BYTE by) { return Put(by); }
CArchive& CArchive::operator<<(WORD w) { return Put(w); }
CArchive& CArchive::operator<<(LONG l) { return Put(l); }
CArchive& CArchive::operator<<(DWORD dw) { return Put(dw); }
CArchive& CArchive::operator<<(float f) { return Put(f); }
CArchive& CArchive::operator<<(double d) { return Put(d); }
CArchive& CArchive::operator<<(LONGLONG dwdw) { return Put(dwdw); }
CArchive& CArchive::operator<<(ULONGLONG dwdw) { return Put(dwdw); }
// Types whose C++ name differs from the stored one are cast to a fixed-width type, which sets the
// number of bytes in the archive.
CArchive& CArchive::operator<<(int i) { return Put(static_cast<LONG>(i)); }
CArchive& CArchive::operator<<(unsigned int u) { return Put(static_cast<DWORD>(u)); }
CArchive& CArchive::operator<<(short w) { return Put(w); }
CArchive& CArchive::operator<<(char ch) { return Put(ch); }
CArchive& CArchive::operator<<(signed char ch) { return Put(ch); }
CArchive& CArchive::operator<<(wchar_t ch) { return Put(static_cast<WORD>(ch)); }
CArchive& CArchive::operator<<(bool b) { return Put(static_cast<BYTE>(b ? 1 : 0)); }

CArchive& CArchive::operator>>(BYTE& by) { return Get(by); }
CArchive& CArchive::operator>>(WORD& w) { return Get(w); }
CArchive& CArchive::operator>>(LONG& l) { return Get(l); }
CArchive& CArchive::operator>>(DWORD& dw) { return Get(dw); }
CArchive& CArchive::operator>>(float& f) { return Get(f); }
CArchive& CArchive::operator>>(double& d) { return Get(d); }
CArchive& CArchive::operator>>(LONGLONG& dwdw) { return Get(dwdw); }
CArchive& CArchive::operator>>(ULONGLONG& dwdw) { return Get(dwdw); }
CArchive& CArchive::operator>>(int& i) { return Get(i); }
CArchive& CArchive::operator>>(unsigned int& u) { return Get(u); }
CArchive& CArchive::operator>>(short& w) { return Get(w); }
CArchive& CArchive::operator>>(char& ch) { return Get(ch); }
CArchive& CArchive::operator>>(signed char& ch) { return Get(ch); }

CArchive& CArchive::operator>>(wchar_t& ch) {
  WORD w;
  Get(w);
  ch = static_cast<wchar_t>(w);
  return *this;
}

CArchive& CArchive::operator>>(bool& b) {
  BYTE by;
  Get(by);
  b = by != 0;
  return *this;
}

// The length counts characters, not bytes: "abc" becomes FF FE FF 03 and six bytes of text. A
// length of 0xFFFE already takes the DWORD form, because that WORD is the wide marker.
void CArchive::WriteString(const CString& s) {
  const ULONGLONG nLength = static_cast<ULONGLONG>(s.GetLength());
  *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFE);  // wide characters follow
  if (nLength < 0xFF) {
    *this << static_cast<BYTE>(nLength);
  } else if (nLength < 0xFFFE) {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(nLength);
  } else if (nLength < 0xFFFFFFFF) {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(nLength);
  } else {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(0xFFFFFFFF) << nLength;
  }
  Write(s.GetString(), static_cast<UINT>(nLength * sizeof(wchar_t)));
}

void CArchive::ReadString(CString& s) {
  // The length in the class library's forms; FF FE FF before it marks wide characters.
  bool bWide = false;
  ULONGLONG nLength = 0;
  BYTE bLength;
  *this >> bLength;
  WORD wLength = 0;
  if (bLength < 0xFF) {
    nLength = bLength;
  } else {
    *this >> wLength;
    if (wLength == 0xFFFE) {
      bWide = true;
      *this >> bLength;
      if (bLength < 0xFF) {
        nLength = bLength;
      } else {
        *this >> wLength;
      }
    }
    // Serves both forms: bLength is 0xFF here either from the narrow length or from the second
    // length byte after the marker, and wLength then holds the WORD that followed it.
    if (bLength == 0xFF) {
      if (wLength < 0xFFFF) {
        nLength = wLength;
      } else {
        DWORD dwLength;
        *this >> dwLength;
        nLength = dwLength;
        if (dwLength == 0xFFFFFFFF) *this >> nLength;
      }
    }
  }
  const ULONGLONG nCharSize = bWide ? sizeof(wchar_t) : 1;
  // Checked before any allocation, so a damaged length cannot ask for more than the archive holds.
  // Dividing the remainder avoids the overflow that multiplying a 64-bit length could cause.
  if (nLength > GetBytesRemaining() / nCharSize) AfxThrowArchiveException(CArchiveException::endOfFile, m_pFile->GetFilePath());
  // Keeps the length within int and the doubled byte count within UINT: 0x3FFFFFFF characters are
  // 0x7FFFFFFE bytes.
  if (nLength > 0x3FFFFFFF) AfxThrowArchiveException(CArchiveException::genericException, m_pFile->GetFilePath());
  if (bWide) {
    LPWSTR pBuffer = s.GetBufferSetLength(static_cast<int>(nLength));
    EnsureRead(pBuffer, static_cast<UINT>(nLength * sizeof(wchar_t)));
    s.ReleaseBufferSetLength(static_cast<int>(nLength));
  } else {
    // Without the marker the text is stored in single bytes, which are read whole and then
    // converted.
    std::vector<char> narrow(static_cast<size_t>(nLength));
    EnsureRead(narrow.data(), static_cast<UINT>(nLength));
    s = AfxNarrowToWide(narrow.data(), static_cast<int>(nLength));
  }
}

CArchive& operator<<(CArchive& ar, const CString& s) {
  ar.WriteString(s);
  return ar;
}

CArchive& operator>>(CArchive& ar, CString& s) {
  ar.ReadString(s);
  return ar;
}

// These fix the stored order of the members; each reading operator below must take them back in
// the same order.
CArchive& operator<<(CArchive& ar, POINT point) { return ar << point.x << point.y; }
CArchive& operator<<(CArchive& ar, SIZE size) { return ar << size.cx << size.cy; }
CArchive& operator<<(CArchive& ar, const RECT& rect) { return ar << rect.left << rect.top << rect.right << rect.bottom; }
CArchive& operator>>(CArchive& ar, POINT& point) { return ar >> point.x >> point.y; }
CArchive& operator>>(CArchive& ar, SIZE& size) { return ar >> size.cx >> size.cy; }
CArchive& operator>>(CArchive& ar, RECT& rect) { return ar >> rect.left >> rect.top >> rect.right >> rect.bottom; }
