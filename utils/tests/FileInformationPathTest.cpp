/*
 * Checks how CFileInformation splits, joins and classifies paths, using plain strings and
 * hand-filled find records instead of files on disk. The tests walk tables of inputs with their
 * expected results, and both sides go through Narrow so that failures print readable text. The
 * last test covers the empty entry and copies.
 */
#include "FileInformation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Keeps the low byte of each character. Comparisons use this too, so the tables must stay ASCII:
// characters that differ only in the high byte would compare equal.
std::string Narrow(const CString& text) {
  std::string out;
  for (int i = 0; i < text.GetLength(); ++i) out += static_cast<char>(text[i]);
  return out;
}

// The suffix is looked for in the name only, so the dot in C:\x.y is ignored. A name without a dot
// is its own suffix, and one ending in a dot has none. A path without any backslash gives three
// empty strings, even for a.jpg, while \a.jpg yields its name.
TEST(FileInformationPath, SplitsPathsAtTheLastBackslashAndDot) {
  struct Case {
    const wchar_t* path;
    const wchar_t* dir;
    const wchar_t* name;
    const wchar_t* suffix;
  } const cases[] = {
      {L"C:\\Image\\a.jpg", L"C:\\Image", L"a.jpg", L"jpg"},
      {L"C:\\a\\b.tar.gz", L"C:\\a", L"b.tar.gz", L"gz"},
      {L"C:\\x.y\\name", L"C:\\x.y", L"name", L"name"},
      {L"C:\\Image\\", L"C:\\Image", L"", L""},
      {L"C:\\a\\b.", L"C:\\a", L"b.", L""},
      {L"C:\\a\\.hidden", L"C:\\a", L".hidden", L"hidden"},
      {L"a.jpg", L"", L"", L""},
      {L"\\a.jpg", L"", L"a.jpg", L"jpg"},
      {L"\\\\server\\share\\p.png", L"\\\\server\\share", L"p.png", L"png"},
      {L"", L"", L"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.path));
    EXPECT_EQ(Narrow(CFileInformation::GetDirFromPath(c.path)), Narrow(c.dir));
    EXPECT_EQ(Narrow(CFileInformation::GetNameFromPath(c.path)), Narrow(c.name));
    EXPECT_EQ(Narrow(CFileInformation::GetSuffixFromPath(c.path)), Narrow(c.suffix));
  }
}

// A backslash is added only after a non-empty directory that lacks one. "C:" therefore becomes the
// drive's root, and an empty name leaves the path ending in a backslash.
TEST(FileInformationPath, ConcatPutsOneBackslashBetween) {
  struct Case {
    const wchar_t* dir;
    const wchar_t* name;
    const wchar_t* path;
  } const cases[] = {
      {L"C:\\Image", L"a.jpg", L"C:\\Image\\a.jpg"},
      {L"C:\\Image\\", L"a.jpg", L"C:\\Image\\a.jpg"},
      {L"", L"a.jpg", L"a.jpg"},
      {L"C:", L"a.jpg", L"C:\\a.jpg"},
      {L"C:\\Image", L"", L"C:\\Image\\"},
      {L"C:\\Image", L"*.*", L"C:\\Image\\*.*"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Narrow(CFileInformation::ConcatPath(c.dir, c.name)), Narrow(c.path))
        << Narrow(c.dir) << " + " << Narrow(c.name);
  }
}

// Fields other than the name and attributes are zero. The name must fit into MAX_PATH characters
// with its terminator.
WIN32_FIND_DATAW FindRecord(const wchar_t* name, DWORD attributes) {
  WIN32_FIND_DATAW fd{};
  fd.dwFileAttributes = attributes;
  wcscpy(fd.cFileName, name);
  return fd;
}

// A file counts as temporary by its attribute, a leading tilde, or a dotted marker anywhere in the
// name: x.bakery matches through ".bak", while tmp.jpg has no dot before "tmp".
// INVALID_FILE_ATTRIBUTES contains the temporary bit but must not count. The directory is kept as
// given, even with a trailing backslash.
TEST(FileInformationPath, EntryNamesFromTheFindRecord) {
  struct Case {
    const wchar_t* dir;
    const wchar_t* name;
    DWORD attributes;
    const wchar_t* suffix;
    const wchar_t* path;
    bool current, parent, temporary;
  } const cases[] = {
      {L"C:\\Image", L"abc.jpg", FILE_ATTRIBUTE_NORMAL, L"jpg", L"C:\\Image\\abc.jpg", 0, 0, 0},
      {L"C:\\Image\\", L"abc.jpg", FILE_ATTRIBUTE_ARCHIVE, L"jpg", L"C:\\Image\\abc.jpg", 0, 0, 0},
      {L"C:\\Image", L"abc.jpg", FILE_ATTRIBUTE_TEMPORARY, L"jpg", L"C:\\Image\\abc.jpg", 0, 0, 1},
      {L"C:\\Image", L"abc.jpg", INVALID_FILE_ATTRIBUTES, L"jpg", L"C:\\Image\\abc.jpg", 0, 0, 0},
      {L"C:\\Image", L"~abc.jpg", FILE_ATTRIBUTE_NORMAL, L"jpg", L"C:\\Image\\~abc.jpg", 0, 0, 1},
      {L"C:\\Image", L"A.TMP.jpg", FILE_ATTRIBUTE_NORMAL, L"jpg", L"C:\\Image\\A.TMP.jpg", 0, 0, 1},
      {L"C:\\Image", L"x.bak", FILE_ATTRIBUTE_NORMAL, L"bak", L"C:\\Image\\x.bak", 0, 0, 1},
      {L"C:\\Image", L"x.bakery", FILE_ATTRIBUTE_NORMAL, L"bakery", L"C:\\Image\\x.bakery", 0, 0, 1},
      {L"C:\\Image", L"tmp.jpg", FILE_ATTRIBUTE_NORMAL, L"jpg", L"C:\\Image\\tmp.jpg", 0, 0, 0},
      {L"C:\\Image", L"a~b.jpg", FILE_ATTRIBUTE_NORMAL, L"jpg", L"C:\\Image\\a~b.jpg", 0, 0, 0},
      {L"C:\\Image", L"README", FILE_ATTRIBUTE_NORMAL, L"README", L"C:\\Image\\README", 0, 0, 0},
      {L"C:\\Image", L".", FILE_ATTRIBUTE_DIRECTORY, L"", L"C:\\Image\\.", 1, 0, 0},
      {L"C:\\Image", L"..", FILE_ATTRIBUTE_DIRECTORY, L"", L"C:\\Image\\..", 0, 1, 0},
      {L"", L"a.jpg", FILE_ATTRIBUTE_NORMAL, L"jpg", L"a.jpg", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.name));
    const CFileInformation entry(FindRecord(c.name, c.attributes), c.dir);
    EXPECT_EQ(Narrow(entry.GetFileName()), Narrow(c.name));
    EXPECT_EQ(Narrow(entry.GetFileDir()), Narrow(c.dir));
    EXPECT_EQ(Narrow(entry.GetFileSuffix()), Narrow(c.suffix));
    EXPECT_EQ(Narrow(entry.GetFilePath()), Narrow(c.path));
    // Comparing with FALSE turns the BOOL into a bool, so any nonzero result equals true.
    EXPECT_EQ(entry.IsCurrentDir() != FALSE, c.current);
    EXPECT_EQ(entry.IsParentDir() != FALSE, c.parent);
    EXPECT_EQ(entry.IsTemporaryFile() != FALSE, c.temporary);
  }
}

TEST(FileInformationPath, EmptyEntryAndCopies) {
  const CFileInformation empty;
  EXPECT_TRUE(empty.GetFileName().IsEmpty());
  EXPECT_TRUE(empty.GetFileDir().IsEmpty());
  EXPECT_TRUE(empty.GetFilePath().IsEmpty());
  EXPECT_FALSE(empty.IsExist());

  WIN32_FIND_DATAW fd = FindRecord(L"b.png", FILE_ATTRIBUTE_TEMPORARY);
  fd.nFileSizeLow = 1234;
  const CFileInformation original(fd, L"C:\\pictures");
  const CFileInformation copy(original);
  CFileInformation assigned;
  assigned = original;
  // The braces need elements of one type; assigned is not const, so its address is cast to match
  // that of copy.
  for (const CFileInformation* entry : {&copy, static_cast<const CFileInformation*>(&assigned)}) {
    EXPECT_EQ(Narrow(entry->GetFilePath()), "C:\\pictures\\b.png");
    // b.png is not temporary by name, so this holds only if the attributes were copied along with
    // the strings.
    EXPECT_TRUE(entry->IsTemporaryFile());
  }
}

}  // namespace
