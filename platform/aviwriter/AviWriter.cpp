/*
 * Writes an AVI file with one video stream. Open lays down the headers with placeholders for what
 * is not known yet, WriteFrame appends a chunk per frame and notes it in index_, and Close writes
 * the index and fills in the placeholders. end_ is the end of the valid data: Put writes there and
 * moves it on, PutAt changes earlier bytes and leaves it alone. The size limit is checked ahead of
 * each frame with the index counted in, so Close still has room.
 */
#include "platform/aviwriter/AviWriter.h"

#include <io.h>

#include <cstring>

namespace aviwriter {
namespace {

// The first letter goes into the lowest byte, so that a little-endian write spells the code in
// order: "RIFF" is 0x46464952. The casts through uint8_t prevent sign extension.
constexpr std::uint32_t Fourcc(const char (&s)[5]) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[0])) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[3])) << 24;
}

// Equal to the key frame flag below, but this one goes into the main header and the other into
// index entries.
constexpr std::uint32_t kAvifHasIndex = 0x10;
constexpr std::uint32_t kAviifKeyFrame = 0x10;
constexpr std::uint64_t kMainHeaderSize = 56;
constexpr std::uint64_t kStreamHeaderSize = 56;
constexpr std::uint64_t kIndexEntrySize = 16;

// Fixed positions of the header fields that Close fills in.
constexpr std::uint64_t kRiffSizeAt = 4;
// 12 bytes of RIFF header, 12 of the hdrl list header and 8 of the avih chunk header come before
// it.
constexpr std::uint64_t kMainHeaderAt = 32;
constexpr std::uint64_t kTotalFramesAt = kMainHeaderAt + 16;
constexpr std::uint64_t kMainBufferSizeAt = kMainHeaderAt + 28;
constexpr std::uint64_t kMaxBytesPerSecAt = kMainHeaderAt + 4;
// The main header ends at 32 + 56 = 88; the strl list header adds 12 and the strh chunk header 8.
// Any change to the layout in Open has to be repeated in these positions.
constexpr std::uint64_t kStreamHeaderAt = 108;
constexpr std::uint64_t kStreamLengthAt = kStreamHeaderAt + 32;
constexpr std::uint64_t kStreamBufferSizeAt = kStreamHeaderAt + 36;

// Collects little-endian fields for one write. A View is valid only until the next append.
class Bytes {
 public:
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void U16(std::uint16_t v) {
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void Raw(std::span<const std::uint8_t> b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
  std::span<const std::uint8_t> View() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

AviWriter::AviWriter(std::uint64_t limit) : limit_(limit) {}

// The result of Close is lost here; call Close directly to learn of a failure.
AviWriter::~AviWriter() {
  if (file_) Close();
}

// The format is checked before the file is created, because "wb+" empties an existing file. A
// second Open while a file is open gives BadFormat and leaves that file alone.
AviResult AviWriter::Open(const std::wstring& path, const AviVideoFormat& format) {
  if (file_) return AviResult::BadFormat;
  const auto& info = format.bitmapInfo;
  if (info.size() < sizeof(BITMAPINFOHEADER) || info.size() > 0x10000 ||
      format.microSecPerFrame == 0)
    return AviResult::BadFormat;
  // Copied out because the bytes need not be aligned for the structure.
  BITMAPINFOHEADER header;
  std::memcpy(&header, info.data(), sizeof(header));
  // Width and height are also written as 16-bit values at the end of the stream header, hence the
  // bound of 0xFFFF. A negative height means top-down rows and is recorded as its absolute value.
  if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > info.size() ||
      header.biWidth <= 0 || header.biHeight == 0 || header.biWidth > 0xFFFF ||
      header.biHeight > 0xFFFF || header.biHeight < -0xFFFF)
    return AviResult::BadFormat;
  microSecPerFrame_ = format.microSecPerFrame;
  // Uncompressed frames are DIB chunks ('db'), a codec's are compressed ones ('dc').
  chunkId_ = format.handler == 0 ? Fourcc("00db") : Fourcc("00dc");
  width_ = static_cast<std::uint32_t>(header.biWidth);
  height_ = static_cast<std::uint32_t>(header.biHeight < 0 ? -header.biHeight : header.biHeight);

  file_ = _wfopen(path.c_str(), L"wb+");
  if (!file_) return AviResult::CannotCreate;
  path_ = path;
  index_.clear();
  largestChunk_ = 0;
  end_ = 0;

  const std::uint32_t strfSize = static_cast<std::uint32_t>(info.size());
  const std::uint32_t strfPadded = strfSize + (strfSize & 1);
  // List sizes count the 4-byte list type but not the list's own 8-byte header. With a 40-byte
  // format strl is 4 + 64 + 8 + 40 = 116 and hdrl 4 + 64 + 8 + 116 = 192.
  const std::uint32_t strlSize =
      4 + static_cast<std::uint32_t>(8 + kStreamHeaderSize) + 8 + strfPadded;
  const std::uint32_t hdrlSize = 4 + static_cast<std::uint32_t>(8 + kMainHeaderSize) + 8 + strlSize;

  Bytes b;
  b.U32(Fourcc("RIFF"));
  b.U32(0);  // filled in by Close
  b.U32(Fourcc("AVI "));
  b.U32(Fourcc("LIST"));
  b.U32(hdrlSize);
  b.U32(Fourcc("hdrl"));
  b.U32(Fourcc("avih"));
  b.U32(static_cast<std::uint32_t>(kMainHeaderSize));
  b.U32(format.microSecPerFrame);
  b.U32(0);  // max bytes per second
  b.U32(0);  // padding granularity
  b.U32(kAvifHasIndex);
  b.U32(0);  // total frames
  b.U32(0);  // initial frames
  b.U32(1);  // streams
  b.U32(0);  // suggested buffer size
  b.U32(width_);
  b.U32(height_);
  for (int i = 0; i < 4; ++i) b.U32(0);
  b.U32(Fourcc("LIST"));
  b.U32(strlSize);
  b.U32(Fourcc("strl"));
  b.U32(Fourcc("strh"));
  b.U32(static_cast<std::uint32_t>(kStreamHeaderSize));
  b.U32(Fourcc("vids"));
  b.U32(format.handler);
  b.U32(0);  // flags
  b.U16(0);  // priority
  b.U16(0);  // language
  b.U32(0);  // initial frames
  // 40000 microseconds per frame give 1000000 / 40000 = 25 frames per second.
  b.U32(format.microSecPerFrame);  // scale
  b.U32(1000000);                  // rate: frames per second = rate / scale
  b.U32(0);                        // start
  b.U32(0);                        // length
  b.U32(0);                        // suggested buffer size
  b.U32(0xFFFFFFFF);               // quality: the default
  b.U32(0);                        // sample size: varies
  b.U16(0);
  b.U16(0);
  b.U16(static_cast<std::uint16_t>(width_));
  b.U16(static_cast<std::uint16_t>(height_));
  b.U32(Fourcc("strf"));
  b.U32(strfSize);
  b.Raw(info);
  if (strfSize & 1) b.Raw(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("\0"), 1));
  b.U32(Fourcc("LIST"));
  b.U32(4);  // filled in by Close
  b.U32(Fourcc("movi"));
  // The position of the movi list's size field, 8 bytes before the end: 216 with a 40-byte format.
  moviListStart_ = b.View().size() - 8;
  // The extra 8 bytes are for the header of an empty idx1 chunk.
  if (b.View().size() + 8 > limit_ || !Put(b.View())) {
    Discard();
    return AviResult::WriteFailed;
  }
  return AviResult::Ok;
}

// A frame of 5 bytes takes 8 + 6 in the file, but its stored size stays 5. LimitReached comes
// before anything is written, so the file can still be closed with the frames it has.
AviResult AviWriter::WriteFrame(std::span<const std::uint8_t> data, bool keyFrame) {
  if (!file_) return AviResult::NotOpen;
  const std::uint64_t size = data.size();
  const std::uint64_t padded = size + (size & 1);
  // The file as Close would leave it with this frame: the chunk, then idx1 with its entry.
  const std::uint64_t whole = end_ + 8 + padded + 8 + kIndexEntrySize * (index_.size() + 1);
  if (size > 0xFFFFFFFFull || whole > limit_) return AviResult::LimitReached;

  const std::uint64_t chunkAt = end_;
  Bytes header;
  header.U32(chunkId_);
  header.U32(static_cast<std::uint32_t>(size));
  static const std::uint8_t kPad[1] = {0};
  if (!Put(header.View()) || !Put(data) || ((size & 1) && !Put(kPad))) {
    // A partial chunk would break the movi list: the next write or Close starts over at it.
    end_ = chunkAt;
    return AviResult::WriteFailed;
  }
  // Offsets count from the "movi" code, so the first frame has offset 4.
  index_.push_back({keyFrame ? kAviifKeyFrame : 0u,
                    static_cast<std::uint32_t>(chunkAt - (moviListStart_ + 4)),
                    static_cast<std::uint32_t>(size)});
  if (size > largestChunk_) largestChunk_ = static_cast<std::uint32_t>(size);
  return AviResult::Ok;
}

AviResult AviWriter::Close() {
  if (!file_) return AviResult::NotOpen;
  bool ok = true;
  // Taken before the index is written, since Put moves end_ and the movi list must not include
  // idx1.
  const std::uint64_t moviEnd = end_;
  Bytes idx;
  idx.U32(Fourcc("idx1"));
  idx.U32(static_cast<std::uint32_t>(kIndexEntrySize * index_.size()));
  for (const auto& e : index_) {
    idx.U32(chunkId_);
    idx.U32(e.flags);
    idx.U32(e.offset);
    idx.U32(e.size);
  }
  ok = ok && Put(idx.View());
  const std::uint64_t frames = index_.size();
  // The largest chunk with its header times the frame rate, in 64 bits: 92 bytes at 40000
  // microseconds give 100 * 1000000 / 40000 = 2500.
  const std::uint64_t maxBytesPerSec =
      (std::uint64_t{largestChunk_} + 8) * 1000000 / microSecPerFrame_;
  // The RIFF size leaves out its own first 8 bytes but includes the index, so this has to follow
  // the Put above.
  ok = ok && PutAt(kRiffSizeAt, static_cast<std::uint32_t>(end_ - 8));
  ok = ok && PutAt(moviListStart_, static_cast<std::uint32_t>(moviEnd - (moviListStart_ + 4)));
  ok = ok && PutAt(kTotalFramesAt, static_cast<std::uint32_t>(frames));
  ok = ok && PutAt(kMainBufferSizeAt, largestChunk_ + 8);
  ok = ok && PutAt(kStreamLengthAt, static_cast<std::uint32_t>(frames));
  ok = ok && PutAt(kStreamBufferSizeAt, largestChunk_ + 8);
  ok = ok && PutAt(kMaxBytesPerSecAt, static_cast<std::uint32_t>(
                                           maxBytesPerSec > 0xFFFFFFFF ? 0xFFFFFFFF : maxBytesPerSec));
  // A file cut short by a failed write keeps nothing past its index.
  ok = ok && std::fflush(file_) == 0;
  if (ok) ok = _chsize_s(_fileno(file_), static_cast<__int64>(end_)) == 0;
  // fclose stands first so that the file is closed even after an earlier failure.
  ok = (std::fclose(file_) == 0) && ok;
  file_ = nullptr;
  return ok ? AviResult::Ok : AviResult::WriteFailed;
}

// Seeks each time rather than trusting the file position. end_ moves only after a complete write,
// so the bytes of a failed one are overwritten by the next.
bool AviWriter::Put(std::span<const std::uint8_t> bytes) {
  if (_fseeki64(file_, static_cast<__int64>(end_), SEEK_SET) != 0) return false;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    return false;
  end_ += bytes.size();
  return true;
}

bool AviWriter::PutAt(std::uint64_t position, std::uint32_t value) {
  std::uint8_t b[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                       static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  return _fseeki64(file_, static_cast<__int64>(position), SEEK_SET) == 0 &&
         std::fwrite(b, 1, 4, file_) == 4;
}

// Closed before it is removed, as Windows does not delete a file that is open this way.
void AviWriter::Discard() {
  std::fclose(file_);
  file_ = nullptr;
  _wremove(path_.c_str());
}

}  // namespace aviwriter
