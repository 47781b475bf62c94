#pragma once
// Writes one video stream to an AVI 1.0 file (RIFF 'AVI ' with hdrl, movi and idx1), frame by
// frame; shared by the capture window's sequence capture and the recording stand-ins.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace aviwriter {

// Readers take the RIFF sizes and the idx1 offsets as signed 32-bit numbers, so an AVI 1.0
// file stays below 2 GB.
constexpr std::uint64_t kRiffLimit = 0x7FFFFFFF;

enum class AviResult { Ok, CannotCreate, WriteFailed, LimitReached, NotOpen, BadFormat };

struct AviVideoFormat {
  // The stream format chunk (strf): a BITMAPINFOHEADER with any colour table after it.
  std::vector<std::uint8_t> bitmapInfo;
  std::uint32_t microSecPerFrame = 66667;
  DWORD handler = 0;  // fccHandler of the stream: 0 for uncompressed frames
};

class AviWriter {
 public:
  // `limit` is the largest file the writer makes; frames that would pass it are refused.
  explicit AviWriter(std::uint64_t limit = kRiffLimit);
  ~AviWriter();
  AviWriter(const AviWriter&) = delete;
  AviWriter& operator=(const AviWriter&) = delete;

  // Creates (replacing) the file and writes the headers.
  AviResult Open(const std::wstring& path, const AviVideoFormat& format);
  // Appends one frame; a key frame when `keyFrame`. LimitReached leaves the file as it was, so
  // that Close still makes it whole.
  AviResult WriteFrame(std::span<const std::uint8_t> data, bool keyFrame = true);
  // Writes the index, fills in the sizes and frame counts, and closes the file.
  AviResult Close();

  bool IsOpen() const { return file_ != nullptr; }
  std::uint32_t Frames() const { return static_cast<std::uint32_t>(index_.size()); }
  std::uint64_t BytesWritten() const { return end_; }

 private:
  struct IndexEntry {
    std::uint32_t flags;
    std::uint32_t offset;  // from the 'movi' fourcc
    std::uint32_t size;
  };
  bool Put(std::span<const std::uint8_t> bytes);
  bool PutAt(std::uint64_t position, std::uint32_t value);
  void Discard();

  std::uint64_t limit_;
  std::FILE* file_ = nullptr;
  std::wstring path_;
  std::uint64_t end_ = 0;
  std::uint64_t moviListStart_ = 0;  // position of the movi LIST's size field
  std::uint32_t largestChunk_ = 0;
  std::uint32_t width_ = 0, height_ = 0;
  std::uint32_t microSecPerFrame_ = 1;
  std::uint32_t chunkId_ = 0;
  std::vector<IndexEntry> index_;
};

}  // namespace aviwriter
