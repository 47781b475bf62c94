/*
 * Translates DOS device paths into host paths and reads and writes host files at explicit offsets.
 * Opening a file first parses and checks the path, then applies the disposition, and finally opens
 * one binary stream for both directions. Reads and writes each begin by measuring the file through
 * that stream, which also clears old error flags, and then seek to their own offset, so no
 * position carries over between calls.
 */
#include "kernel/file.h"

#include <limits>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace kernel {
namespace {

std::mutex root_mutex;
std::optional<std::filesystem::path>& Root() {
  static std::optional<std::filesystem::path> root;
  return root;
}

// Folds only ASCII letters, and only in the text, so the prefix must be given in upper case.
bool StartsWithFolded(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<std::filesystem::path> HostPathOf(std::u16string_view dos_path) {
  constexpr std::u16string_view kPrefix = u"\\DOSDEVICES\\";
  constexpr std::u16string_view kShortPrefix = u"\\??\\";
  std::u16string_view rest;
  if (StartsWithFolded(dos_path, kPrefix)) {
    rest = dos_path.substr(kPrefix.size());
  } else if (StartsWithFolded(dos_path, kShortPrefix)) {
    rest = dos_path.substr(kShortPrefix.size());
  } else {
    return std::nullopt;
  }
  // "X:" then names separated by backslashes.
  if (rest.size() < 2 || rest[1] != u':') return std::nullopt;
  const char16_t drive = rest[0];
  if (!((drive >= u'A' && drive <= u'Z') || (drive >= u'a' && drive <= u'z'))) return std::nullopt;
  std::vector<std::u16string> names;
  std::size_t at = 2;
  while (at < rest.size()) {
    if (rest[at] != u'\\') return std::nullopt;
    ++at;
    std::size_t end = rest.find(u'\\', at);
    if (end == std::u16string_view::npos) end = rest.size();
    const std::u16string_view name = rest.substr(at, end - at);
    if (name.empty() && end != rest.size()) return std::nullopt;  // "\\" inside
    // The host file system would resolve these names itself, and ".." would lead out of the
    // directory built so far.
    if (name == u"." || name == u"..") return std::nullopt;
    // A slash inside a name would act as a separator on the host and turn one name into two.
    if (name.find_first_of(u"/:*?\"<>|") != std::u16string_view::npos) return std::nullopt;
    for (char16_t c : name) {
      if (c < 0x20) return std::nullopt;
    }
    if (!name.empty()) names.emplace_back(name);
    at = end;
  }
  std::optional<std::filesystem::path> root;
  {
    std::lock_guard<std::mutex> guard(root_mutex);
    root = Root();
  }
  std::filesystem::path host;
  if (root) {
    host = *root / std::filesystem::path(std::u16string(1, drive));
  } else {
#ifdef _WIN32
    host = std::filesystem::path(std::u16string{drive, u':', u'\\'});
#else
    host = std::filesystem::temp_directory_path() / "dosdevices" /
           std::filesystem::path(std::u16string(1, drive));
#endif
  }
  for (const std::u16string& name : names) host /= std::filesystem::path(name);
  return host;
}

// Each scope restores the root it found, so nested scopes must end in reverse order.
ScopedDosDevicesRoot::ScopedDosDevicesRoot(std::filesystem::path root) {
  std::lock_guard<std::mutex> guard(root_mutex);
  previous_ = Root();
  Root() = std::move(root);
}

ScopedDosDevicesRoot::~ScopedDosDevicesRoot() {
  std::lock_guard<std::mutex> guard(root_mutex);
  Root() = previous_;
}

NTSTATUS KernelFile::Open(std::u16string_view path, FileDisposition disposition) {
  // Any file already open is closed first, so a failed Open leaves the object closed rather than
  // on the old file.
  Close();
  const std::optional<std::filesystem::path> host = HostPathOf(path);
  if (!host || !host->has_filename()) return STATUS_OBJECT_NAME_INVALID;
  std::error_code error;
  if (!std::filesystem::is_directory(host->parent_path(), error)) return STATUS_OBJECT_PATH_NOT_FOUND;
  const bool exists = std::filesystem::exists(*host, error);
  // A directory is refused whatever the disposition, even for a plain Open.
  if (exists && std::filesystem::is_directory(*host, error)) return STATUS_OBJECT_NAME_COLLISION;
  switch (disposition) {
    case FileDisposition::Open:
      if (!exists) return STATUS_OBJECT_NAME_NOT_FOUND;
      break;
    case FileDisposition::Create:
      if (exists) return STATUS_OBJECT_NAME_COLLISION;
      break;
    case FileDisposition::OpenIf:
    case FileDisposition::OverwriteIf:
      break;
  }
  // A stream opened for both input and output does not create a missing file, so this step creates
  // it. It also empties an existing file for OverwriteIf; OpenIf keeps the contents.
  if (!exists || disposition == FileDisposition::OverwriteIf) {
    std::ofstream make(*host, std::ios::binary | std::ios::trunc);
    if (!make) return STATUS_UNSUCCESSFUL;
  }
  stream_.open(*host, std::ios::binary | std::ios::in | std::ios::out);
  return stream_.is_open() ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
}

void KernelFile::Close() {
  if (stream_.is_open()) stream_.close();
  // Drops error flags left by a failed open or transfer, so they do not affect the next use of the
  // stream.
  stream_.clear();
}

// Measures by seeking to the end, which moves the stream position; callers must seek again before
// a transfer.
NTSTATUS KernelFile::Size(std::uint64_t& size) {
  if (!stream_.is_open()) return STATUS_INVALID_HANDLE;
  stream_.clear();
  stream_.seekg(0, std::ios::end);
  const std::streamoff end = stream_.tellg();
  if (end < 0) return STATUS_UNSUCCESSFUL;
  size = static_cast<std::uint64_t>(end);
  return STATUS_SUCCESS;
}

NTSTATUS KernelFile::Read(std::uint64_t offset, std::span<std::uint8_t> buffer, std::size_t& read) {
  read = 0;
  std::uint64_t size = 0;
  if (const NTSTATUS s = Size(size); !NT_SUCCESS(s)) return s;
  if (offset >= size) return STATUS_END_OF_FILE;
  // A read that crosses the end is shortened and still succeeds: with size 10, offset 8 and a
  // 4-byte buffer, it returns 2 bytes. Offset 10 has already been answered with
  // STATUS_END_OF_FILE.
  const std::uint64_t wanted = std::min<std::uint64_t>(buffer.size(), size - offset);
  stream_.seekg(static_cast<std::streamoff>(offset));
  stream_.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(wanted));
  read = static_cast<std::size_t>(stream_.gcount());
  stream_.clear();
  return read == wanted ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
}

NTSTATUS KernelFile::Write(std::uint64_t offset, std::span<const std::uint8_t> data,
                           std::size_t& written) {
  written = 0;
  if (!stream_.is_open()) return STATUS_INVALID_HANDLE;
  // Subtracts from the limit instead of adding to the offset, because offset plus length could
  // wrap around and pass the check.
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<std::streamoff>::max()) - data.size()) {
    return STATUS_INVALID_PARAMETER;
  }
  std::uint64_t size = 0;
  if (const NTSTATUS s = Size(size); !NT_SUCCESS(s)) return s;
  if (offset > size) {  // the gap reads as zeros, as on Windows
    stream_.seekp(static_cast<std::streamoff>(size));
    // With size 4 and offset 10, six zeros fill positions 4 to 9 before the data is written.
    const std::vector<char> zeros(static_cast<std::size_t>(offset - size), 0);
    stream_.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  }
  stream_.seekp(static_cast<std::streamoff>(offset));
  stream_.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  // Pushes buffered bytes out now, so that a failure shows in the status below. On failure the
  // count stays 0, although part of the data or the zero fill may already be in the file.
  stream_.flush();
  if (!stream_) {
    stream_.clear();
    return STATUS_UNSUCCESSFUL;
  }
  written = data.size();
  return STATUS_SUCCESS;
}

}  // namespace kernel
