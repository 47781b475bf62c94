#pragma once
// Files as the drivers open them: "\DosDevices\C:\folder\name" paths, created, overwritten,
// read and written at an offset. In the Windows build a path is the drive path itself; natively
// (and in tests that choose a root) "\DosDevices\X:\a\b" lies at <root>/X/a/b.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string_view>

#include "kernel/status.h"

namespace kernel {

enum class FileDisposition : std::uint8_t {
  Open,         // the file must exist
  Create,       // the file must not exist
  OpenIf,       // open, or create when missing
  OverwriteIf,  // truncate, or create when missing
};

class KernelFile {
 public:
  KernelFile() = default;
  KernelFile(KernelFile&&) = default;
  KernelFile& operator=(KernelFile&&) = default;

  // STATUS_OBJECT_NAME_INVALID for a path that is not "\DosDevices\<drive>:\..." (or has ".."
  // names), STATUS_OBJECT_PATH_NOT_FOUND when the folder is missing (folders are never made),
  // STATUS_OBJECT_NAME_NOT_FOUND / STATUS_OBJECT_NAME_COLLISION by disposition.
  NTSTATUS Open(std::u16string_view path, FileDisposition disposition);
  void Close();
  bool IsOpen() const { return stream_.is_open(); }

  // Reads up to buffer.size() bytes at `offset`; STATUS_END_OF_FILE at or past the end.
  NTSTATUS Read(std::uint64_t offset, std::span<std::uint8_t> buffer, std::size_t& read);
  NTSTATUS Write(std::uint64_t offset, std::span<const std::uint8_t> data, std::size_t& written);
  NTSTATUS Size(std::uint64_t& size);

 private:
  std::fstream stream_;
};

// Host location of a "\DosDevices\..." path, or nullopt when it is malformed.
std::optional<std::filesystem::path> HostPathOf(std::u16string_view dos_path);

// Puts "\DosDevices\X:\..." under `root` for the life of the scope (tests).
class ScopedDosDevicesRoot {
 public:
  explicit ScopedDosDevicesRoot(std::filesystem::path root);
  ~ScopedDosDevicesRoot();
  ScopedDosDevicesRoot(const ScopedDosDevicesRoot&) = delete;
  ScopedDosDevicesRoot& operator=(const ScopedDosDevicesRoot&) = delete;

 private:
  std::optional<std::filesystem::path> previous_;
};

}  // namespace kernel
