// CFile over real files, CMemFile in memory, and CFileException's causes.
#include <gtest/gtest.h>

#include <cstring>

#include "TestSupport.h"

namespace {

// Gives a path in the temporary folder at which no file exists. With 0 as its number
// GetTempFileNameW creates the file to reserve the name, so it is deleted again before the path is
// returned.
CString TempPath(LPCWSTR lpszPrefix) {
  wchar_t folder[MAX_PATH], path[MAX_PATH];
  ::GetTempPathW(MAX_PATH, folder);
  ::GetTempFileNameW(folder, lpszPrefix, 0, path);
  ::DeleteFileW(path);
  return CString(path);
}

TEST(CFile, WritesSeeksAndReads) {
  const CString path = TempPath(L"fil");
  {
    CFile file(path, CFile::modeCreate | CFile::modeReadWrite);
    file.Write("0123456789", 10);
    EXPECT_EQ(10u, file.GetLength());
    EXPECT_EQ(10u, file.GetPosition());
    EXPECT_EQ(3u, file.Seek(3, CFile::begin));
    // One byte more than is read and zeroed, so the three characters end in a null for the string
    // comparison.
    char buf[4] = {};
    EXPECT_EQ(3u, file.Read(buf, 3));
    EXPECT_STREQ("345", buf);
    // The read left the position at 6, and two further is 8.
    EXPECT_EQ(8u, file.Seek(2, CFile::current));
    EXPECT_EQ(7u, file.Seek(-3, CFile::end));
    EXPECT_EQ(10u, file.SeekToEnd());
    // Reading at the end returns 0 and does not throw.
    EXPECT_EQ(0u, file.Read(buf, 3));
    // Cuts the file to "0123"; the next block finds these 4 bytes after reopening.
    file.SetLength(4);
    EXPECT_EQ(4u, file.GetLength());
    EXPECT_EQ(path.Mid(path.ReverseFind(L'\\') + 1), file.GetFileName());
    EXPECT_EQ(path, file.GetFilePath());
    file.Close();
    EXPECT_EQ(CFile::hFileNull, file.m_hFile);
  }
  {
    CFile file;
    // modeNoTruncate makes modeCreate keep an existing file's content. Without it, as in the block
    // after this, the file is emptied.
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
    EXPECT_EQ(4u, file.GetLength());  // kept
  }
  {
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(0u, file.GetLength());  // truncated
  }
  CFile::Remove(path);
}

TEST(CFile, ReportsFailuresWithTheirCauses) {
  const CString missing = TempPath(L"mis");
  CFileException error;
  CFile file;
  // Open reports a failure through its return value and the exception object passed in, whereas
  // the constructor and Remove below throw.
  EXPECT_FALSE(file.Open(missing, CFile::modeRead, &error));
  EXPECT_EQ(CFileException::fileNotFound, error.m_cause);
  EXPECT_EQ(static_cast<LONG>(ERROR_FILE_NOT_FOUND), error.m_lOsError);
  EXPECT_EQ(missing, error.m_strFileName);
  wchar_t text[512];
  ASSERT_TRUE(error.GetErrorMessage(text, 512));
  EXPECT_EQ(missing + L" was not found.", CString(text));

  try {
    CFile opened(missing, CFile::modeRead);
    // Reached only if the constructor did not throw.
    ADD_FAILURE() << "opened a missing file";
  } catch (CFileException& e) {
    EXPECT_EQ(CFileException::fileNotFound, e.m_cause);
  }
  try {
    CFile::Remove(missing);
    ADD_FAILURE() << "removed a missing file";
  } catch (CFileException& e) {
    EXPECT_EQ(CFileException::fileNotFound, e.m_cause);
  }
  EXPECT_FALSE(file.Open(L"Q:\\no\\such\\folder\\x.grv", CFile::modeRead, &error));
  // Either cause is accepted, because the error can depend on what the drive letter stands for on
  // the machine.
  EXPECT_TRUE(error.m_cause == CFileException::badPath || error.m_cause == CFileException::fileNotFound);

  const CString path = TempPath(L"ro");
  { CFile created(path, CFile::modeCreate | CFile::modeWrite); }
  {
    CFile readOnly(path, CFile::modeRead);
    try {
      readOnly.Write("x", 1);
      ADD_FAILURE() << "wrote to a file opened for reading";
    } catch (CFileException& e) {
      EXPECT_EQ(CFileException::accessDenied, e.m_cause);
    }
    try {
      // Would put the position at -1.
      readOnly.Seek(-1, CFile::begin);
      ADD_FAILURE() << "seeked before the start";
    } catch (CFileException& e) {
      EXPECT_EQ(CFileException::badSeek, e.m_cause);
    }
    CFile second;
    // readOnly still holds the file open, so a second handle that asks for exclusive use is
    // refused.
    EXPECT_FALSE(second.Open(path, CFile::modeWrite | CFile::shareExclusive, &error));
    EXPECT_EQ(CFileException::sharingViolation, error.m_cause);
  }
  const CString renamed = path + L".new";
  // Comes after the block above has closed its handle. The Remove that follows would throw if the
  // rename had not produced the new name.
  CFile::Rename(path, renamed);
  CFile::Remove(renamed);
}

TEST(CFileException, MapsWindowsErrors) {
  struct Case {
    LONG lOsError;
    int nCause;
  };
  // Each Windows error has its own cause except the last, which stands for codes without a match
  // and becomes genericException.
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
      {ERROR_PATH_NOT_FOUND, CFileException::badPath},
      {ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
      {ERROR_ACCESS_DENIED, CFileException::accessDenied},
      {ERROR_INVALID_HANDLE, CFileException::invalidFile},
      {ERROR_CURRENT_DIRECTORY, CFileException::removeCurrentDir},
      {ERROR_CANNOT_MAKE, CFileException::directoryFull},
      {ERROR_NEGATIVE_SEEK, CFileException::badSeek},
      {ERROR_CRC, CFileException::hardIO},
      {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
      {ERROR_LOCK_VIOLATION, CFileException::lockViolation},
      {ERROR_DISK_FULL, CFileException::diskFull},
      {ERROR_HANDLE_EOF, CFileException::endOfFile},
      {ERROR_NOT_ENOUGH_MEMORY, CFileException::genericException},
  };
  // The error code is printed with a failure to show which row it came from.
  for (const Case& c : cases) EXPECT_EQ(c.nCause, CFileException::OsErrorToException(c.lOsError)) << c.lOsError;
}

TEST(CMemFile, GrowsAsItIsWritten) {
  // Grows in steps of 16 bytes, so the 100 writes of 4 bytes below have to enlarge it many times.
  CMemFile file(16);
  for (int i = 0; i < 100; ++i) file.Write(&i, sizeof(i));
  EXPECT_EQ(400u, file.GetLength());
  file.SeekToBegin();
  int n = -1;
  // The value 42 starts at byte 168, four bytes for each integer before it.
  file.Seek(4 * 42, CFile::begin);
  EXPECT_EQ(sizeof(n), file.Read(&n, sizeof(n)));
  EXPECT_EQ(42, n);
  file.SeekToEnd();
  EXPECT_EQ(0u, file.Read(&n, sizeof(n)));
  file.Seek(-2, CFile::end);
  // A short read returns what was there. Just two bytes of n are overwritten, so its value is not
  // checked.
  EXPECT_EQ(2u, file.Read(&n, sizeof(n)));  // only two bytes left
}

TEST(CMemFile, SeeksPastTheEndAndFillsTheGap) {
  CMemFile file;
  file.Write("ab", 2);
  // From position 2 to 6, beyond the length of 2. The write that follows puts "c" at index 6,
  // makes the length 7 and leaves zeros in bytes 2 to 5.
  EXPECT_EQ(6u, file.Seek(4, CFile::current));
  file.Write("c", 1);
  ASSERT_EQ(7u, file.GetLength());
  BYTE bytes[7];
  file.SeekToBegin();
  file.Read(bytes, 7);
  // Compared as memory, since a string comparison would stop at the first zero.
  EXPECT_EQ(0, std::memcmp(bytes, "ab\0\0\0\0c", 7));
  try {
    // 7 - 8 is before the start, so the seek is refused and the position stays at 7.
    file.Seek(-8, CFile::end);
    ADD_FAILURE() << "seeked before the start";
  } catch (CFileException& e) {
    EXPECT_EQ(CFileException::badSeek, e.m_cause);
  }
  EXPECT_EQ(7u, file.GetPosition());
  file.SetLength(3);
  EXPECT_EQ(3u, file.GetLength());
  // Shortening pulls a position beyond the new end back to it.
  EXPECT_EQ(3u, file.GetPosition());
  file.SetLength(5);
  file.SeekToBegin();
  file.Read(bytes, 5);
  EXPECT_EQ(0, std::memcmp(bytes, "ab\0\0\0", 5));
}

TEST(CMemFile, AttachesAFixedBufferThatCannotGrow) {
  BYTE buffer[4] = {1, 2, 3, 4};
  // Without a growth step the whole buffer counts as content, so the length starts at 4.
  CMemFile file(buffer, sizeof(buffer));
  EXPECT_EQ(4u, file.GetLength());
  BYTE b = 0;
  file.Read(&b, 1);
  EXPECT_EQ(1, b);
  // The read moved the position to 1, so this replaces the second byte.
  file.Write("\x09", 1);
  EXPECT_EQ(9, buffer[1]);  // written in place
  file.SeekToEnd();
  // Position 4 is the end of the buffer, and one more byte would need room that it cannot get.
  EXPECT_THROW(file.Write("x", 1), CMemoryException);
  EXPECT_EQ(buffer, file.Detach());
  EXPECT_EQ(0u, file.GetLength());
}

TEST(CMemFile, AGrowableAttachedBufferLeavesTheCallersMemoryAlone) {
  BYTE buffer[4] = {7, 7, 7, 7};
  CMemFile file;
  // The growth step of 8 turns the buffer into initial room to write in, not content.
  file.Attach(buffer, sizeof(buffer), 8);
  EXPECT_EQ(0u, file.GetLength());  // starts empty in the caller's buffer
  file.Write("ab", 2);
  EXPECT_EQ('a', buffer[0]);
  // 2 + 6 bytes do not fit in 4, so the content moves to a block of the file's own. buffer[2]
  // keeps its 7.
  file.Write("cdefgh", 6);  // outgrows it
  EXPECT_EQ(8u, file.GetLength());
  EXPECT_EQ(7, buffer[2]);
  // Detach hands the block over, so the test has to free it.
  BYTE* pOwn = file.Detach();
  ASSERT_NE(buffer, pOwn);
  EXPECT_EQ(0, std::memcmp(pOwn, "abcdefgh", 8));
  std::free(pOwn);
}

TEST(CMemFile, DetachesItsOwnBufferToTheCaller) {
  CMemFile file;
  file.Write("xyz", 3);
  BYTE* p = file.Detach();
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(0, std::memcmp(p, "xyz", 3));
  std::free(p);
  EXPECT_EQ(0u, file.GetLength());
  file.Write("again", 5);  // usable after Detach
  EXPECT_EQ(5u, file.GetLength());
}

}  // namespace
