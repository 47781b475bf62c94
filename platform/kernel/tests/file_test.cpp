/*
 * Checks KernelFile and the path mapping against real files in a temporary folder. Each test gets
 * its own folder, which ScopedDosDevicesRoot makes the root for drive paths, so C:\Work is the
 * folder C/Work beneath it. The files are reached both through the kernel calls and through the
 * standard library, which prepares what the kernel calls should find.
 */
#include "kernel/file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <vector>

namespace kernel {
namespace {

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Test cases run as parallel processes whose fixtures can sit at the same address: the
    // folder name must differ between processes.
    root_ = std::filesystem::temp_directory_path() /
            ("kernel-file-test-" + std::to_string(std::random_device{}()) + "-" +
             std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "C" / "Work" / "Resource");
    scope_.emplace(root_);
  }
  void TearDown() override {
    // The mapping ends before the folder it points to is deleted.
    scope_.reset();
    std::filesystem::remove_all(root_);
  }
  std::filesystem::path root_;
  // Optional because the root's name is only known once SetUp runs.
  std::optional<ScopedDosDevicesRoot> scope_;
};

TEST_F(FileTest, DosDevicePathsMapUnderTheRootAndBadOnesAreRefused) {
  EXPECT_EQ(HostPathOf(u"\\DosDevices\\C:\\Work\\Resource\\Image.DAT"),
            root_ / "C" / "Work" / "Resource" / "Image.DAT");
  // The drive letter keeps its case, so c: maps to a folder named "c".
  EXPECT_EQ(HostPathOf(u"\\??\\c:\\Work\\1.dat"), root_ / "c" / "Work" / "1.dat");
  // In turn: no device prefix, no drive, a parent step, an empty name, a colon inside a name, and
  // a digit as drive letter.
  for (std::u16string_view bad :
       {u"C:\\Work\\x", u"\\DosDevices\\Work\\x", u"\\DosDevices\\C:\\..\\x",
        u"\\DosDevices\\C:\\Work\\\\x", u"\\DosDevices\\C:\\Wo:rk\\x", u"\\DosDevices\\1:\\x"}) {
    EXPECT_FALSE(HostPathOf(bad)) << std::string(bad.begin(), bad.end());
  }
}

TEST_F(FileTest, DispositionsDecideWhetherAFileIsMadeKeptOrEmptied) {
  const std::u16string path = u"\\DosDevices\\C:\\Work\\Resource\\Image.DAT";
  // size_after counts only where success is expected; 5 means the old contents "12345" were kept,
  // 0 that the file is new or emptied.
  struct Case { FileDisposition disposition; bool exists_before; NTSTATUS expected; std::uint64_t size_after; };
  const std::vector<Case> cases = {
      {FileDisposition::Open, false, STATUS_OBJECT_NAME_NOT_FOUND, 0},
      {FileDisposition::Open, true, STATUS_SUCCESS, 5},
      {FileDisposition::Create, true, STATUS_OBJECT_NAME_COLLISION, 0},
      {FileDisposition::Create, false, STATUS_SUCCESS, 0},
      {FileDisposition::OpenIf, true, STATUS_SUCCESS, 5},
      {FileDisposition::OverwriteIf, true, STATUS_SUCCESS, 0},
      {FileDisposition::OverwriteIf, false, STATUS_SUCCESS, 0},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(*HostPathOf(path));
    if (c.exists_before) std::ofstream(*HostPathOf(path), std::ios::binary) << "12345";
    KernelFile file;
    EXPECT_EQ(file.Open(path, c.disposition), c.expected) << int(c.disposition) << c.exists_before;
    if (NT_SUCCESS(c.expected)) {
      // Starts at a value no case expects, so a Size call that leaves it untouched fails the test.
      std::uint64_t size = 99;
      EXPECT_EQ(file.Size(size), STATUS_SUCCESS);
      EXPECT_EQ(size, c.size_after);
    }
  }
  KernelFile file;
  EXPECT_EQ(file.Open(u"\\DosDevices\\C:\\Work\\img\\pic0000.jpg", FileDisposition::OverwriteIf),
            STATUS_OBJECT_PATH_NOT_FOUND);  // folders are not made
}

TEST_F(FileTest, WritesAtOffsetsAndReadsBackWithEndOfFile) {
  KernelFile file;
  ASSERT_EQ(file.Open(u"\\DosDevices\\C:\\Work\\Resource\\frame1.DAT", FileDisposition::OverwriteIf),
            STATUS_SUCCESS);
  const std::vector<std::uint8_t> head = {1, 2, 3, 4};
  const std::vector<std::uint8_t> tail = {0xFF, 0xD9};
  std::size_t done = 0;
  ASSERT_EQ(file.Write(0, head, done), STATUS_SUCCESS);
  EXPECT_EQ(done, 4u);
  // Bytes 0 to 3 are filled and the tail lands on 6 and 7, so bytes 4 and 5 are the gap and the
  // file is 8 bytes long.
  ASSERT_EQ(file.Write(6, tail, done), STATUS_SUCCESS);  // leaves a gap of zeros
  ASSERT_EQ(file.Write(1, std::vector<std::uint8_t>{9}, done), STATUS_SUCCESS);
  // The buffer is longer than the file and filled with a value the file does not hold, so zeros in
  // the gap must come from the read.
  std::vector<std::uint8_t> all(16, 0xEE);
  ASSERT_EQ(file.Read(0, all, done), STATUS_SUCCESS);
  ASSERT_EQ(done, 8u);  // a short read is a success
  all.resize(done);
  EXPECT_EQ(all, (std::vector<std::uint8_t>{1, 9, 3, 4, 0, 0, 0xFF, 0xD9}));
  std::vector<std::uint8_t> past(4);
  // Offset 8 is exactly the file's size: with no byte left to read the result is end of file, not
  // a short read.
  EXPECT_EQ(file.Read(8, past, done), STATUS_END_OF_FILE);
  EXPECT_EQ(done, 0u);
  file.Close();
  EXPECT_EQ(file.Read(0, past, done), STATUS_INVALID_HANDLE);
}

}  // namespace
}  // namespace kernel
