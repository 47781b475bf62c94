/*
 * Checks the start and end of the module that runs GDI+ and removes a leftover compound file.
 * Start-ups are counted: the test environment holds one, so a single shutdown here is the last one
 * and does the real work. Each test must therefore start the module again, or later tests would
 * run without GDI+.
 */
#include "ImageConverterModule.h"

#include <objidl.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

namespace {

bool FileExists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

void MakeFile(const wchar_t* path) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, "cmp", 3, &written, nullptr);
  CloseHandle(file);
}

// The test program's environment holds one start-up; these tests end it and start it again.
TEST(ImageConverterModule, LastShutdownRemovesALeftoverCompoundFile) {
  MakeFile(kCompoundFilePath);
  ASSERT_TRUE(ImageConverterModuleStartup());  // nested: GDI+ keeps running
  // Brings the count from two back to one, so the file must still be there.
  ImageConverterModuleShutdown();
  EXPECT_TRUE(FileExists(kCompoundFilePath)) << "removed before the module's end";
  ImageConverterModuleShutdown();
  EXPECT_FALSE(FileExists(kCompoundFilePath));
  ASSERT_TRUE(ImageConverterModuleStartup());
}

TEST(ImageConverterModule, ShutdownWithoutCompoundFileTouchesNothingElse) {
  // If the file were already there, the last check could not tell that the shutdown created none.
  ASSERT_FALSE(FileExists(kCompoundFilePath));
  const wchar_t* neighbour = L"C:\\CompoundFile.cmp.keep";
  MakeFile(neighbour);
  ImageConverterModuleShutdown();
  EXPECT_TRUE(FileExists(neighbour));
  EXPECT_FALSE(FileExists(kCompoundFilePath));
  DeleteFileW(neighbour);
  ASSERT_TRUE(ImageConverterModuleStartup());
}

TEST(ImageConverterModule, GdiplusWorksAgainAfterARestart) {
  ImageConverterModuleShutdown();
  ASSERT_TRUE(ImageConverterModuleStartup());
  UINT count = 0, size = 0;
  // GDI+ answers this call only while it is running, so success proves that the restart took
  // effect.
  ASSERT_EQ(Gdiplus::GetImageEncodersSize(&count, &size), Gdiplus::Ok);
  EXPECT_GT(count, 0u);
}

}  // namespace
