// The resource copy from a staging folder of the test's own: the installed names, and the
// capture program taken only as a whole program image.
#include <gtest/gtest.h>

#include "devicetools/installer/ResourceCopy.h"
#include "devicetools/installer/tests/InstallerFixture.h"
#include "testsupport/ProgramFolder.h"

namespace setuvia_tests {
namespace {

class ResourceCopyTest : public InstallerFixture {
 protected:
  // Staging and Working spell out the folders on their own, so a change of either layout in
  // CopyResources shows up as a failing test.
  std::wstring Staging(const setuvia::InstallerFamily& family) const {
    return Windows() + L"\\temp\\Corvane\\" + family.name;
  }
  std::wstring Working(const setuvia::InstallerFamily& family) const {
    return ProgramFiles() + L"\\Corvane\\" + family.name;
  }
  // The name of the file as the folder lists it.
  static std::wstring ListedName(const std::wstring& path) {
    // Windows opens files without regard to case, so FileExists cannot tell Effect7.dat from
    // Effect7.DAT. The directory entry found here holds the name as it was written.
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return L"<missing>";
    FindClose(search);
    return found.cFileName;
  }
  static std::string ProgramBytes() {
    return FileBytes(testsupport::BesideThisProgram(L"monitor_snapshot_standin.exe"));
  }
};

struct CopiedResource {
  const wchar_t* staged;     // under Resource of the staging folder
  const wchar_t* installed;  // under Resource of the working folder
  // Such a file is staged for both families but must arrive for Zentra3 alone.
  bool zentra3Only;
};

TEST_F(ResourceCopyTest, EachFamilysFilesArriveUnderTheirInstalledNames) {
  const CopiedResource resources[] = {
      {L"1.dat", L"1.dat", true},           {L"21.dat", L"21.dat", true},
      {L"Effect7.dat", L"Effect7.DAT", false}, {L"Effect17.dat", L"Effect17.DAT", false},
      {L"Frame1.dat", L"Frame1.DAT", false},   {L"Frame13.dat", L"Frame13.DAT", false},
      {L"Image.dat", L"Image.dat", false},
  };
  for (const setuvia::InstallerFamily* family : {&setuvia::kZentra3Installer, &setuvia::kZentra5Installer}) {
    SCOPED_TRACE(std::string(family->name, family->name + 7));
    for (const CopiedResource& resource : resources) {
      // All files are staged for either family, so one that does not arrive was left out by the
      // family's own list and not for want of a source.
      PutFile(Staging(*family) + L"\\Resource\\" + resource.staged, std::string("bytes of ") +
                                                                         std::string(resource.staged, resource.staged + 3));
    }
    PutFile(Staging(*family) + L"\\" + family->captureProgram, ProgramBytes());
    EXPECT_TRUE(setuvia::CopyResources(places_, *family, ProgramFiles()));
    for (const CopiedResource& resource : resources) {
      const std::wstring installed = Working(*family) + L"\\Resource\\" + resource.installed;
      if (resource.zentra3Only && family == &setuvia::kZentra5Installer) {
        EXPECT_FALSE(FileExists(installed));
        continue;
      }
      EXPECT_EQ(ListedName(installed), resource.installed);
      EXPECT_EQ(FileBytes(installed), FileBytes(Staging(*family) + L"\\Resource\\" + resource.staged));
    }
    // Compared inside EXPECT_TRUE, so that a mismatch does not print two whole programs into the
    // test log.
    EXPECT_TRUE(FileBytes(Working(*family) + L"\\" + family->captureProgram) == ProgramBytes()) << "the capture program";
    // CopyResources returned true above although this file was not staged: a missing resource is
    // skipped and does not count as a failure.
    EXPECT_FALSE(FileExists(Working(*family) + L"\\Resource\\Effect8.DAT")) << "no staged file, no copy";
  }
}

// The flag taken is both the expected result of CopyResources and whether the program installed
// before is replaced.
struct StagedProgram {
  const char* what;
  std::string bytes;
  bool taken;
};

TEST_F(ResourceCopyTest, TheCaptureProgramIsTakenOnlyWhenItIsAProgramImage) {
  const std::string program = ProgramBytes();
  ASSERT_GT(program.size(), 4096u);
  const std::string library = FileBytes(testsupport::BesideThisProgram(L"libgcc_s_seh-1.dll"));
  std::string noPeSignature = program;
  // The DOS header holds the offset of the "PE" signature at 0x3C. Overwriting the byte at that
  // offset breaks the signature and leaves the rest of the image whole.
  const std::uint32_t peOffset = *reinterpret_cast<const std::uint32_t*>(program.data() + 0x3C);
  noPeSignature[peOffset] = 'X';
  // Here just the offset changes. 0x7FFFFFF0 lies far beyond the file, and adding 16 or more to it
  // leaves the range of a signed 32-bit number, so a bounds check done in that type would go
  // wrong.
  std::string farHeader = program;
  *reinterpret_cast<std::uint32_t*>(farHeader.data() + 0x3C) = 0x7FFFFFF0;
  // The first 64 bytes are the whole DOS header, with an offset that leads to nothing. Cutting at
  // peOffset + 8 keeps the 4-byte signature and 4 of the 20 bytes of the file header after it. The
  // library is a complete image too, but a DLL and not a program.
  const StagedProgram cases[] = {
      {"a program", program, true},
      {"a library", library, false},
      {"text", "@echo off\r\nformat c:\r\n", false},
      {"cut after the DOS header", program.substr(0, 64), false},
      {"cut inside the PE headers", program.substr(0, peOffset + 8), false},
      {"no PE signature", noPeSignature, false},
      {"PE header beyond the file", farHeader, false},
      {"empty", "", false},
  };
  const setuvia::InstallerFamily& family = setuvia::kZentra5Installer;
  const std::wstring installed = Working(family) + L"\\AmCap.exe";
  for (const StagedProgram& c : cases) {
    SCOPED_TRACE(c.what);
    // Put back for each case, because a program that is taken replaces it; after a refusal these
    // bytes must still be there.
    PutFile(installed, "the program installed before");
    PutFile(Staging(family) + L"\\AmCap.exe", c.bytes);
    EXPECT_EQ(setuvia::CopyResources(places_, family, ProgramFiles()), c.taken);
    EXPECT_TRUE(FileBytes(installed) == (c.taken ? c.bytes : std::string("the program installed before")));
    EXPECT_FALSE(FileExists(installed + L".~new")) << "no temporary file stays";
  }
}

TEST_F(ResourceCopyTest, AProgramLargerThanTheLimitIsNotTaken) {
  const std::wstring staged = Staging(setuvia::kZentra5Installer) + L"\\AmCap.exe";
  PutFile(staged, ProgramBytes());
  HANDLE file = CreateFileW(staged.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER size;
  // The file starts as a real program and is stretched to one byte over the limit. Its headers
  // stay valid, so the size is the one thing left to refuse it for.
  size.QuadPart = static_cast<LONGLONG>(setuvia::kMaxProgramImageBytes + 1);
  EXPECT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file));
  // The handle shares nothing, so while it is open other opens fail. Closing it first makes sure
  // that the refusal below comes from the size and not from a sharing violation.
  CloseHandle(file);
  EXPECT_FALSE(setuvia::IsProgramImage(staged));
  EXPECT_FALSE(setuvia::CopyResources(places_, setuvia::kZentra5Installer, ProgramFiles()));
  EXPECT_FALSE(FileExists(Working(setuvia::kZentra5Installer) + L"\\AmCap.exe"));
}

TEST_F(ResourceCopyTest, AStagingPathTooLongCopiesNothing) {
  // The added part has 241 characters and "\temp\Corvane\Zentra5" another 21, which makes 262 and
  // passes MAX_PATH (260) before the real Windows folder is counted.
  places_.windowsFolder = Windows() + L"\\" + std::wstring(240, L'w');
  EXPECT_FALSE(setuvia::CopyResources(places_, setuvia::kZentra5Installer, ProgramFiles()));
  // Not even the target folder is made, so the staging path is checked before anything is created.
  EXPECT_FALSE(FileExists(Working(setuvia::kZentra5Installer)));
}

}  // namespace
}  // namespace setuvia_tests
