/*
 * Exercises CFileInformation against real files and folders in a temporary tree: searching it into
 * a list, freeing such a list, loading one entry by path and creating chains of directories. The
 * helpers build the tree, SearchFiles fills the fixture's list, and RelativePaths turns the
 * entries into strings relative to the root. These are compared as sets, because the file system
 * decides the order of siblings, while a separate check covers the order between a folder and its
 * contents. The list holds heap entries that the fixture deletes after each test.
 */
#include "FileInformation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace {

using EntryList = CTypedPtrList<CObList, CFileInformation*>;

std::wstring Wide(const CString& text) { return std::wstring(text.GetString()); }
// Cuts each wide character down to one char, which is enough for the ASCII names used here; the
// result goes into failure messages and is not compared.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Parent folders must exist already. A failed ASSERT here ends this helper but not the calling
// test, which goes on with its next line.
void MakeFile(const std::wstring& path, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
  const char bytes[] = "0123456789";
  // The array is 11 bytes long with its terminator, so ten bytes are written.
  WriteFileBytes(path, bytes, sizeof bytes - 1, attributes);
  ASSERT_TRUE(PathExists(path)) << Narrow(path);
}

// CreateDirectoryW makes only the last component of the path, so tests create parents before
// children.
void MakeFolder(const std::wstring& path, DWORD attributes = 0) {
  ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr)) << Narrow(path);
  // CreateDirectoryW takes no attributes, so they are set in a second step; 0 leaves the folder as
  // it was created.
  if (attributes) SetFileAttributesW(path.c_str(), attributes);
}

// Paths of the entries relative to root, in list order.
std::vector<std::wstring> RelativePaths(EntryList& list, const std::wstring& root) {
  std::vector<std::wstring> paths;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    CFileInformation* entry = list.GetNext(pos);
    std::wstring path = Wide(entry->GetFilePath());
    // The compared part includes the backslash after the root, so a sibling whose name merely
    // begins with the root's name would not pass. EXPECT is used because ASSERT needs a function
    // that returns void.
    EXPECT_EQ(path.compare(0, root.size() + 1, root + L"\\"), 0) << Narrow(path);
    paths.push_back(path.substr(root.size() + 1));
  }
  return paths;
}

// Each folder is directly followed by everything under it, and by nothing else until that ends.
void ExpectFoldersBeforeTheirContents(const std::vector<std::wstring>& paths,
                                      const std::set<std::wstring>& folders) {
  // For the paths a, a\f1.jpg, b and i = 0, the prefix is "a\" and end stops at 2, the index of b.
  // Nothing from there on, and nothing before i, may start with "a\".
  for (size_t i = 0; i < paths.size(); ++i) {
    // The trailing backslash keeps an entry such as "ab" from counting as content of "a".
    const std::wstring prefix = paths[i] + L"\\";
    size_t end = i + 1;
    while (end < paths.size() && paths[end].compare(0, prefix.size(), prefix) == 0) ++end;
    // A match after the unbroken run has ended means that another entry was listed in the middle
    // of the folder's contents.
    for (size_t j = end; j < paths.size(); ++j)
      EXPECT_NE(paths[j].compare(0, prefix.size(), prefix), 0)
          << Narrow(paths[j]) << " is apart from its folder " << Narrow(paths[i]);
    for (size_t j = 0; j < i; ++j)
      EXPECT_NE(paths[j].compare(0, prefix.size(), prefix), 0)
          << Narrow(paths[j]) << " comes before its folder " << Narrow(paths[i]);
    // Only entries with something below them are looked up in folders, so an empty folder passes
    // whether or not the set names it.
    if (end > i + 1) {
      EXPECT_TRUE(folders.count(paths[i])) << Narrow(paths[i]);
    }
  }
}

// Entries that count their own deletion.
int g_deleted = 0;
// RemoveFiles deletes through CFileInformation pointers; the base destructor is virtual, so this
// one runs too. The counter is shared by all tests, and each test that reads it sets it to 0
// first.
class CountedEntry : public CFileInformation {
 public:
  ~CountedEntry() override { ++g_deleted; }
};

// googletest builds a new fixture object for each test, so every test starts with its own root
// folder and an empty list.
class FileInformationFiles : public ::testing::Test {
 protected:
  void TearDown() override {
    // Entries left behind by a test are freed here, so that a failure leaks nothing.
    while (!list.IsEmpty()) delete list.RemoveHead();
  }
  TempFolder root;
  EntryList list;
};

// Covers the filter and the order together: files are left out for their attributes or their
// names, while folders are listed and entered.
TEST_F(FileInformationFiles, SearchListsFoldersBeforeTheirContentsWithoutHiddenOrTemporaryFiles) {
  MakeFolder(root / L"a");
  MakeFile(root / L"a\\f1.jpg");
  MakeFolder(root / L"a\\deep");
  MakeFile(root / L"a\\deep\\deeper.jpg");
  MakeFolder(root / L"b");
  // The hidden attribute filters files, not folders: this folder and the plain file in it are both
  // expected in the result.
  MakeFolder(root / L"hidden folder", FILE_ATTRIBUTE_HIDDEN);
  MakeFile(root / L"hidden folder\\inner.jpg");
  MakeFile(root / L"keep.jpg");
  MakeFile(root / L"secret.jpg", FILE_ATTRIBUTE_HIDDEN);
  MakeFile(root / L"system.dat", FILE_ATTRIBUTE_SYSTEM);
  MakeFile(root / L"marked.jpg", FILE_ATTRIBUTE_TEMPORARY);
  // This file and the next two have normal attributes and are left out for their names alone: a
  // leading tilde, ".bak", and ".TMP" in the middle of the name.
  MakeFile(root / L"~lock.jpg");
  MakeFile(root / L"old.bak");
  MakeFile(root / L"scratch.TMP.jpg");

  const int count = CFileInformation::SearchFiles(root.Path().c_str(), &list);
  const std::vector<std::wstring> paths = RelativePaths(list, root.Path());
  // The returned count can be compared with the whole list only because the list was empty before
  // the search.
  EXPECT_EQ(count, static_cast<int>(paths.size()));
  std::set<std::wstring> expected = {L"a", L"a\\f1.jpg", L"a\\deep", L"a\\deep\\deeper.jpg",
                                     L"b", L"hidden folder", L"hidden folder\\inner.jpg",
                                     L"keep.jpg"};
  // Wine's file systems keep the hidden and system attributes but not the temporary one;
  // the attribute's own rule is checked on find records in FileInformationPath.
  if (!(GetFileAttributesW((root / L"marked.jpg").c_str()) & FILE_ATTRIBUTE_TEMPORARY))
    expected.insert(L"marked.jpg");
  EXPECT_EQ(std::set<std::wstring>(paths.begin(), paths.end()), expected);
  // Turning the paths into a set hides duplicates, so the sizes are compared as well.
  EXPECT_EQ(paths.size(), expected.size()) << "an entry was listed twice";
  ExpectFoldersBeforeTheirContents(paths, {L"a", L"a\\deep", L"b", L"hidden folder"});
}

TEST_F(FileInformationFiles, SearchOfTwoFoldersAndAHiddenFileGivesThree) {
  MakeFolder(root / L"a");
  MakeFile(root / L"a\\one.jpg");
  MakeFolder(root / L"b");
  MakeFile(root / L"hidden.jpg", FILE_ATTRIBUTE_HIDDEN);
  // The three are a, a\one.jpg and b; the hidden file is neither listed nor counted.
  EXPECT_EQ(CFileInformation::SearchFiles(root.Path().c_str(), &list), 3);
  const std::vector<std::wstring> paths = RelativePaths(list, root.Path());
  const auto a = std::find(paths.begin(), paths.end(), L"a");
  ASSERT_NE(a, paths.end());
  // Both ASSERTs come before the dereference: a + 1 may be formed only if a was found, and read
  // only if it is not the end.
  ASSERT_NE(a + 1, paths.end());
  EXPECT_EQ(*(a + 1), L"a\\one.jpg");
  EXPECT_NE(std::find(paths.begin(), paths.end(), L"b"), paths.end());
  // Each entry keeps the folder it was found in, as given.
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    CFileInformation* entry = list.GetNext(pos);
    // Only one.jpg lies in a; the entries for the folders a and b were found in the root itself.
    const std::wstring expectedDir = entry->GetFileName() == CString(L"one.jpg")
                                         ? root / L"a"
                                         : root.Path();
    EXPECT_EQ(Wide(entry->GetFileDir()), expectedDir);
  }
}

TEST_F(FileInformationFiles, SearchAppendsToWhatTheListHolds) {
  MakeFile(root / L"one.jpg");
  list.AddTail(new CFileInformation());
  // The result is the length of the list after the search, not the number of new entries: one
  // entry held before plus one file found gives 2.
  EXPECT_EQ(CFileInformation::SearchFiles(root.Path().c_str(), &list), 2);
  EXPECT_TRUE(list.GetHead()->GetFileName().IsEmpty());
}

TEST_F(FileInformationFiles, SearchOfAMissingFolderGivesZeroAndLeavesTheList) {
  list.AddTail(new CFileInformation());
  // The list holds one entry, yet the result is 0: a search that cannot start does not report the
  // list's length as a successful one does.
  EXPECT_EQ(CFileInformation::SearchFiles((root / L"missing").c_str(), &list), 0);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(CFileInformation::SearchFiles(root.Path().c_str(), nullptr), 0);
}

// Two links lead back to folders already being searched and one leads to a separate temporary
// folder, so that both the refusal to re-enter and the following of links are seen.
TEST_F(FileInformationFiles, SearchEntersLinksToFoldersButNoFolderTwice) {
  TempFolder outside;
  MakeFile(outside / L"linked.jpg");
  MakeFolder(root / L"a");
  MakeFile(root / L"a\\f.jpg");
  if (!MakeFolderLink(root / L"a\\back to root", root.Path()) ||
      !MakeFolderLink(root / L"a\\back to a", root / L"a") ||
      !MakeFolderLink(root / L"out", outside.Path()))
    GTEST_SKIP() << "this system cannot make folder links";
  // The links back up the tree are listed and not entered, else the search would never end;
  // the link out of the tree is entered, so the picture there is found.
  EXPECT_EQ(CFileInformation::SearchFiles(root.Path().c_str(), &list), 6);
  const std::vector<std::wstring> paths = RelativePaths(list, root.Path());
  const std::set<std::wstring> expected = {L"a",   L"a\\f.jpg", L"a\\back to root", L"a\\back to a",
                                           L"out", L"out\\linked.jpg"};
  // The set shows which links were entered: nothing appears below the two links back, and
  // linked.jpg appears below out.
  EXPECT_EQ(std::set<std::wstring>(paths.begin(), paths.end()), expected);
  ExpectFoldersBeforeTheirContents(paths, {L"a", L"out"});
}

TEST_F(FileInformationFiles, SearchListsAFolderReachedTwoWaysOnce) {
  TempFolder outside;
  MakeFile(outside / L"linked.jpg");
  if (!MakeFolderLink(root / L"first", outside.Path()) ||
      !MakeFolderLink(root / L"second", outside.Path()))
    GTEST_SKIP() << "this system cannot make folder links";
  // Three entries are the two links and a single linked.jpg; entering both links would give four.
  EXPECT_EQ(CFileInformation::SearchFiles(root.Path().c_str(), &list), 3);
  const std::vector<std::wstring> paths = RelativePaths(list, root.Path());
  // Whichever link the file system gives first is entered; the other is listed only.
  const std::set<std::wstring> viaFirst = {L"first", L"first\\linked.jpg", L"second"};
  const std::set<std::wstring> viaSecond = {L"first", L"second", L"second\\linked.jpg"};
  const std::set<std::wstring> found(paths.begin(), paths.end());
  EXPECT_TRUE(found == viaFirst || found == viaSecond);
}

TEST_F(FileInformationFiles, RemoveFilesDeletesEveryEntryAndEmptiesTheList) {
  // Neither a null list nor an empty one counts as a removal, so both give FALSE.
  EXPECT_FALSE(CFileInformation::RemoveFiles(nullptr));
  EXPECT_FALSE(CFileInformation::RemoveFiles(&list));
  g_deleted = 0;
  for (int i = 0; i < 3; ++i) list.AddTail(new CountedEntry);
  EXPECT_TRUE(CFileInformation::RemoveFiles(&list));
  EXPECT_EQ(g_deleted, 3);
  EXPECT_TRUE(list.IsEmpty());
}

// Fixes the state after an interrupted removal: entries are taken from the head one by one, so
// those before the null are gone and those after it are untouched.
TEST_F(FileInformationFiles, RemoveFilesStopsAtANullEntry) {
  g_deleted = 0;
  list.AddTail(new CountedEntry);
  list.AddTail(new CountedEntry);
  // The cast makes the argument a list element; a bare nullptr would also fit the AddTail overload
  // that takes another list.
  list.AddTail(static_cast<CFileInformation*>(nullptr));
  list.AddTail(new CountedEntry);
  bool raised = false;
  try {
    CFileInformation::RemoveFiles(&list);
  } catch (CException& e) {
    // The handler catches by reference, so it matches an exception thrown as an object; one thrown
    // as a pointer would pass it by.
    raised = true;
    wchar_t message[64] = {};
    EXPECT_TRUE(e.GetErrorMessage(message, 64));
    EXPECT_EQ(std::wstring(message), L"pFDI == NULL");
  }
  EXPECT_TRUE(raised);
  // Two entries stood before the null. The fourth element is not deleted, which leaves the null
  // and that entry in the list.
  EXPECT_EQ(g_deleted, 2);
  // What was deleted is out of the list; the null element and the rest stay.
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetHead(), nullptr);
  // Takes out the null element; the remaining counted entry is freed in TearDown.
  list.RemoveHead();
}

TEST_F(FileInformationFiles, LoadFindsFilesFoldersAndWildcardMatches) {
  MakeFolder(root / L"Image");
  MakeFile(root / L"Image\\a.jpg");

  CFileInformation folder;
  // The trailing backslash is dropped before the lookup, so the entry is named Image and its
  // directory is the root, rather than an empty name inside Image.
  ASSERT_TRUE(folder.Load((root / L"Image\\").c_str()));
  EXPECT_EQ(Wide(folder.GetFileName()), L"Image");
  EXPECT_EQ(Wide(folder.GetFileDir()), root.Path());
  EXPECT_FALSE(folder.IsExist()) << "a folder cannot be opened as a file";

  const CFileInformation file((root / L"Image\\a.jpg").c_str());
  EXPECT_EQ(Wide(file.GetFileName()), L"a.jpg");
  EXPECT_EQ(Wide(file.GetFileDir()), root / L"Image");
  EXPECT_TRUE(file.IsExist());

  CFileInformation match;
  // The folder holds a single .jpg, so the match does not depend on the order of the file system.
  // The entry takes the found name, not the pattern.
  ASSERT_TRUE(match.Load((root / L"Image\\*.jpg").c_str()));
  EXPECT_EQ(Wide(match.GetFileName()), L"a.jpg");
  EXPECT_EQ(Wide(match.GetFileDir()), root / L"Image");

  // match still holds a.jpg from the wildcard load, which the next check needs in order to show
  // that a failure keeps the old entry.
  EXPECT_FALSE(match.Load((root / L"Image\\missing.jpg").c_str()));
  EXPECT_EQ(Wide(match.GetFilePath()), root / L"Image\\a.jpg") << "a failed load changed the entry";

  // A constructor returns nothing, so a failed lookup shows only in the empty name and directory.
  const CFileInformation missing((root / L"missing.jpg").c_str());
  EXPECT_TRUE(missing.GetFileName().IsEmpty());
  EXPECT_TRUE(missing.GetFileDir().IsEmpty());
  EXPECT_FALSE(missing.IsExist());
}

TEST_F(FileInformationFiles, IsExistFollowsTheFile) {
  MakeFile(root / L"gone.jpg");
  const CFileInformation entry((root / L"gone.jpg").c_str());
  EXPECT_TRUE(entry.IsExist());
  DeleteFileW((root / L"gone.jpg").c_str());
  // The entry itself has not changed since it was built, so IsExist must ask the file system on
  // each call instead of repeating what it found before.
  EXPECT_FALSE(entry.IsExist());
}

TEST_F(FileInformationFiles, CreateDirectoriesMakesEveryMissingParent) {
  // made lists the folders that must exist after the call. The first path ends in a backslash and
  // the second does not; the last component is created either way.
  struct Case {
    std::wstring path;
    std::vector<std::wstring> made;
  } const cases[] = {
      {root / L"a\\b\\", {root / L"a", root / L"a\\b"}},
      {root / L"x\\y\\z", {root / L"x", root / L"x\\y", root / L"x\\y\\z"}},
      {root / L"x\\y\\z", {root / L"x\\y\\z"}},  // all there already: no error
  };
  // The cases share one root and run in order: the third relies on the second having created
  // x\y\z.
  for (const Case& c : cases) {
    CFileInformation::CreateDirectories(c.path.c_str());
    for (const std::wstring& folder : c.made) {
      const DWORD attributes = GetFileAttributesW(folder.c_str());
      // INVALID_FILE_ATTRIBUTES has all bits set, so the directory check below would pass for a
      // missing folder; this check rules that out.
      EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES) << Narrow(folder);
      EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY) << Narrow(folder);
    }
  }
}

TEST_F(FileInformationFiles, CreateDirectoriesBelowAFileCreatesNothing) {
  MakeFile(root / L"file.jpg");
  CFileInformation::CreateDirectories((root / L"file.jpg\\sub\\deeper").c_str());
  EXPECT_FALSE(PathExists(root / L"file.jpg\\sub"));
  const DWORD attributes = GetFileAttributesW((root / L"file.jpg").c_str());
  // Also fails if the file has vanished, since the invalid value contains the directory bit.
  EXPECT_FALSE(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace
