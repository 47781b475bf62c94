// Copies that never leave a half-written file, and a capture program taken from a folder any
// user may write to only when it is a program image.
#include "devicetools/installer/ResourceCopy.h"

namespace setuvia {
namespace {

bool ReadAt(HANDLE file, std::uint64_t offset, void* buffer, DWORD bytes) {
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(offset);
  DWORD read = 0;
  // A short read counts as a failure, so the callers never look at partly filled headers.
  return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) && ReadFile(file, buffer, bytes, &read, nullptr) &&
         read == bytes;
}

bool HasProgramHeaders(HANDLE file) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size) || size.QuadPart <= 0) return false;
  const std::uint64_t bytes = static_cast<std::uint64_t>(size.QuadPart);
  // The lower bound makes sure the DOS header can be read whole before its fields are used.
  if (bytes > kMaxProgramImageBytes || bytes < sizeof(IMAGE_DOS_HEADER)) return false;
  IMAGE_DOS_HEADER dos;
  if (!ReadAt(file, 0, &dos, sizeof dos) || dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew < 0) return false;
  // The offset comes from the file. Negative values are refused above, and the sums are made in 64
  // bits, so a huge offset cannot wrap round and pass the size check.
  const std::uint64_t peOffset = static_cast<std::uint32_t>(dos.e_lfanew);
  // The end of the last field read here: with the PE header at 128 it is 128 + 4 + 20 + 2 = 154,
  // so a shorter file is refused before the reads.
  const std::uint64_t headersEnd = peOffset + sizeof(DWORD) + sizeof(IMAGE_FILE_HEADER) + sizeof(WORD);
  if (headersEnd > bytes) return false;
  DWORD signature = 0;
  IMAGE_FILE_HEADER header;
  WORD optionalMagic = 0;
  if (!ReadAt(file, peOffset, &signature, sizeof signature) ||
      !ReadAt(file, peOffset + sizeof signature, &header, sizeof header) ||
      !ReadAt(file, peOffset + sizeof signature + sizeof header, &optionalMagic, sizeof optionalMagic)) {
    return false;
  }
  if (signature != IMAGE_NT_SIGNATURE) return false;
  // The optional header has to fit at its declared size too, not just its first two bytes: 224
  // declared bytes at offset 128 need a file of at least 376.
  if (peOffset + sizeof signature + sizeof header + header.SizeOfOptionalHeader > bytes) return false;
  if (!(header.Characteristics & IMAGE_FILE_EXECUTABLE_IMAGE) || (header.Characteristics & IMAGE_FILE_DLL)) {
    return false;
  }
  return optionalMagic == IMAGE_NT_OPTIONAL_HDR32_MAGIC || optionalMagic == IMAGE_NT_OPTIONAL_HDR64_MAGIC;
}

// Makes one level, so parents must be created first. The result is dropped because an existing
// folder is fine, and a folder that is really missing makes the copies into it fail.
void CreateFolder(const std::wstring& path) { CreateDirectoryW(path.c_str(), nullptr); }

}  // namespace

bool IsProgramImage(const std::wstring& path) {
  // Sharing for reading alone keeps other programs from opening the file for writing while its
  // headers are checked.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool image = HasProgramHeaders(file);
  CloseHandle(file);
  return image;
}

bool CopyReplacing(const std::wstring& from, const std::wstring& to, bool programImage) {
  // Lies in the target's own folder, so the final move is a rename on one volume. The suffix takes
  // five characters, which limits `to` to 254.
  const std::wstring temporary = to + L".~new";
  if (temporary.size() >= MAX_PATH) return false;
  // A read-only temporary file left by an interrupted run would make CopyFileW fail.
  SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
  bool complete = CopyFileW(from.c_str(), temporary.c_str(), FALSE) != FALSE;
  // The copy is checked, not the source: the source could change between a check and the copying,
  // while this is the very file that is moved into place.
  if (complete && programImage) complete = IsProgramImage(temporary);
  if (complete) {
    // MoveFileExW does not replace a read-only file, and CopyFileW carries that attribute over
    // from the source, so an earlier install may have left one.
    SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_NORMAL);
    complete = MoveFileExW(temporary.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
  }
  if (!complete) DeleteFileW(temporary.c_str());
  return complete;
}

bool CopyResources(const InstallerPlaces& places, const InstallerFamily& family, const std::wstring& programFiles) {
  const std::optional<std::wstring> corvane = JoinPath(programFiles, {L"Corvane"});
  const std::optional<std::wstring> working = WorkingFolder(programFiles, family.name);
  const std::optional<std::wstring> staging = JoinPath(places.windowsFolder, {L"temp", L"Corvane", family.name});
  if (!corvane || !working || !staging) return false;
  const std::wstring resource = *working + L"\\Resource";
  CreateFolder(*corvane);
  CreateFolder(*working);
  CreateFolder(resource);

  // Each copy: the staged name, the installed name; both under Resource.
  auto copyResource = [&](const std::wstring& stagedName, const std::wstring& installedName) {
    const std::optional<std::wstring> from = JoinPath(*staging, {L"Resource", stagedName});
    const std::optional<std::wstring> to = JoinPath(resource, {installedName});
    // The outcome is dropped on purpose of the return value: a resource that is missing or cannot
    // be copied does not stop the others, and the capture program alone decides what CopyResources
    // returns.
    if (from && to) CopyReplacing(*from, *to, false);
  };
  if (family.sensorGammaFiles) {
    for (int code : {1, 3, 4, 6, 7, 9, 10, 16, 17, 18, 19, 21}) {
      const std::wstring name = std::to_wstring(code) + L".dat";
      copyResource(name, name);
    }
  }
  for (int n = 7; n <= 17; ++n) {
    copyResource(L"Effect" + std::to_wstring(n) + L".dat", L"Effect" + std::to_wstring(n) + L".DAT");
  }
  for (int n = 1; n <= 13; ++n) {
    copyResource(L"Frame" + std::to_wstring(n) + L".dat", L"Frame" + std::to_wstring(n) + L".DAT");
  }
  copyResource(L"Image.dat", L"Image.dat");

  const std::optional<std::wstring> program = JoinPath(*staging, {family.captureProgram});
  const std::optional<std::wstring> installed = JoinPath(*working, {family.captureProgram});
  return program && installed && CopyReplacing(*program, *installed, true);
}

}  // namespace setuvia
