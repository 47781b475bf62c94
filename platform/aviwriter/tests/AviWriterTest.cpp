// The AVI writer's files walked chunk by chunk by the tests' own RIFF reader and read back by
// the system's AVIFile library: headers, frames and index agree; odd frame sizes are padded;
// the size limit refuses a frame and still leaves a whole file; unmakeable files are refused.
#include <windows.h>
#include <vfw.h>

#include <gtest/gtest.h>

#include <cstring>

#include "platform/aviwriter/AviWriter.h"
#include "testsupport/RiffWalker.h"

namespace {

using aviwriter::AviResult;
using aviwriter::AviVideoFormat;
using aviwriter::AviWriter;
using testsupport::ReadU32;
using testsupport::RiffChunk;

// GetTempPathW ends the folder with a backslash, so the name is joined on as it is. A name may
// hold a subfolder, which the refusal test uses to reach a folder that does not exist.
std::wstring TempPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + name;
}

// Builds the smallest format chunk, a bare 40-byte BITMAPINFOHEADER. No colour table follows it,
// even for 8 bits.
AviVideoFormat Format(int width, int height, int bits) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof(h);
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bits);
  // Rows are rounded up to whole 32-bit words. For 32 x 24 at 24 bits that is (768 + 31) / 32 = 24
  // words, so 96 bytes a row and 2304 in all; for 3 x 3 at 8 bits it is one word a row and 12
  // bytes.
  h.biSizeImage = static_cast<DWORD>(((width * bits + 31) / 32) * 4 * height);
  AviVideoFormat format;
  format.bitmapInfo.resize(sizeof(h));
  std::memcpy(format.bitmapInfo.data(), &h, sizeof(h));
  // 25 frames a second, unlike the struct's default of 66667, so the header check shows that the
  // caller's value reached the file.
  format.microSecPerFrame = 40000;
  return format;
}

// Fills a frame with a pattern that depends on its number. Frames n and n + 1 differ by 31 in
// every byte, so a swapped or repeated frame fails the comparison.
std::vector<std::uint8_t> Frame(std::size_t size, int n) {
  std::vector<std::uint8_t> f(size);
  for (std::size_t i = 0; i < size; ++i) f[i] = static_cast<std::uint8_t>(i * 7 + n * 31);
  return f;
}

// Walks the file and checks that headers, movi chunks and idx1 agree with `frames`.
void ExpectWholeAvi(const std::wstring& path, const AviVideoFormat& format,
                    const std::vector<std::vector<std::uint8_t>>& frames) {
  const auto bytes = testsupport::ReadWholeFile(path);
  std::string error;
  const auto riff = testsupport::WalkRiff(bytes, error);
  // A failed ASSERT leaves only this helper; the test that called it goes on.
  ASSERT_TRUE(riff) << error;
  EXPECT_EQ("AVI ", riff->listType);
  ASSERT_EQ(3u, riff->children.size());
  const RiffChunk* hdrl = riff->Child("hdrl");
  const RiffChunk* movi = riff->Child("movi");
  const RiffChunk* idx1 = riff->Child("idx1");
  ASSERT_TRUE(hdrl && movi && idx1);
  // Child finds a chunk by name wherever it stands, so the addresses are compared to pin the
  // order: hdrl first, idx1 last, and movi between them.
  EXPECT_EQ(&riff->children[0], hdrl);
  EXPECT_EQ(&riff->children[2], idx1);

  const RiffChunk* avih = hdrl->Child("avih");
  ASSERT_TRUE(avih);
  ASSERT_EQ(56u, avih->size);
  EXPECT_EQ(format.microSecPerFrame, ReadU32(bytes, avih->dataAt));
  // Offsets into avih count from its data: flags at 12, total frames at 16, streams at 24. The
  // flags are masked because other bits may be set too.
  EXPECT_EQ(0x10u, ReadU32(bytes, avih->dataAt + 12) & 0x10u) << "AVIF_HASINDEX";
  EXPECT_EQ(frames.size(), ReadU32(bytes, avih->dataAt + 16));
  EXPECT_EQ(1u, ReadU32(bytes, avih->dataAt + 24));
  const RiffChunk* strl = hdrl->Child("strl");
  ASSERT_TRUE(strl);
  const RiffChunk* strh = strl->Child("strh");
  const RiffChunk* strf = strl->Child("strf");
  ASSERT_TRUE(strh && strf);
  EXPECT_EQ("vids", std::string(reinterpret_cast<const char*>(&bytes[strh->dataAt]), 4));
  // The stream header keeps its own length at offset 32, which has to match the count in avih.
  EXPECT_EQ(frames.size(), ReadU32(bytes, strh->dataAt + 32));
  ASSERT_EQ(format.bitmapInfo.size(), strf->size);
  EXPECT_EQ(0, std::memcmp(&bytes[strf->dataAt], format.bitmapInfo.data(), strf->size));

  const auto chunks = movi->All("00db");
  ASSERT_EQ(frames.size(), chunks.size());
  // An index entry takes 16 bytes. With no frames the idx1 chunk must still be there, with size 0.
  ASSERT_EQ(frames.size() * 16, idx1->size);
  // Index offsets count from the 'movi' fourcc, which lies 4 bytes before the list's first chunk.
  // The first frame's entry therefore holds 4, the place of its chunk header and not of its data.
  const std::uint64_t moviFourcc = movi->dataAt - 4;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    // The chunk size is the frame's own length without the pad byte: a 9-byte frame records 9
    // though it fills 10.
    ASSERT_EQ(frames[i].size(), chunks[i]->size);
    EXPECT_EQ(0, std::memcmp(&bytes[chunks[i]->dataAt], frames[i].data(), frames[i].size()));
    const std::uint64_t entry = idx1->dataAt + 16 * i;
    EXPECT_EQ("00db", std::string(reinterpret_cast<const char*>(&bytes[entry]), 4));
    EXPECT_EQ(0x10u, ReadU32(bytes, entry + 4)) << "AVIIF_KEYFRAME";
    EXPECT_EQ(chunks[i]->dataAt - 8, moviFourcc + ReadU32(bytes, entry + 8));
    EXPECT_EQ(frames[i].size(), ReadU32(bytes, entry + 12));
  }
}

// The system's AVIFile library reads the same frames back.
void ExpectAviFileReads(const std::wstring& path, const std::vector<std::vector<std::uint8_t>>& frames) {
  AVIFileInit();
  PAVIFILE file = nullptr;
  ASSERT_EQ(0, AVIFileOpenW(&file, path.c_str(), OF_READ, nullptr));
  PAVISTREAM stream = nullptr;
  ASSERT_EQ(0, AVIFileGetStream(file, &stream, streamtypeVIDEO, 0));
  EXPECT_EQ(static_cast<LONG>(frames.size()), AVIStreamLength(stream));
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    // The 16 spare bytes let a sample that comes back too long show up in the byte count.
    std::vector<std::uint8_t> got(frames[i].size() + 16);
    LONG bytes = 0, samples = 0;
    ASSERT_EQ(0, AVIStreamRead(stream, static_cast<LONG>(i), 1, got.data(),
                               static_cast<LONG>(got.size()), &bytes, &samples));
    ASSERT_EQ(static_cast<LONG>(frames[i].size()), bytes);
    EXPECT_EQ(0, std::memcmp(got.data(), frames[i].data(), frames[i].size()));
  }
  // The stream is released before its file, and both before the library is shut down.
  AVIStreamRelease(stream);
  AVIFileRelease(file);
  AVIFileExit();
}

TEST(AviWriter, FramesHeadersAndIndexAgree) {
  const auto path = TempPath(L"aviwriter-frames.avi");
  const auto format = Format(32, 24, 24);
  std::vector<std::vector<std::uint8_t>> frames;
  AviWriter writer;
  ASSERT_EQ(AviResult::Ok, writer.Open(path, format));
  for (int n = 0; n < 5; ++n) {
    // 32 pixels of 3 bytes make 96-byte rows, already a multiple of 4, so the frame is exactly the
    // image size the format declares.
    frames.push_back(Frame(32 * 24 * 3, n));
    ASSERT_EQ(AviResult::Ok, writer.WriteFrame(frames.back()));
  }
  ASSERT_EQ(AviResult::Ok, writer.Close());
  ExpectWholeAvi(path, format, frames);
  ExpectAviFileReads(path, frames);
  _wremove(path.c_str());
}

TEST(AviWriter, OddFramesArePaddedAndAnEmptyFileIsWhole) {
  // A 3 x 3 frame of 8-bit pixels has 12-byte rows; 9 bytes of data gives an odd chunk.
  const auto format = Format(3, 3, 8);
  // With 0 no frame is written between Open and Close; with 3 each odd chunk but the last is
  // followed by another, which a missing pad byte would shift.
  for (int count : {0, 3}) {
    SCOPED_TRACE(count);
    const auto path = TempPath(L"aviwriter-odd.avi");
    std::vector<std::vector<std::uint8_t>> frames;
    AviWriter writer;
    ASSERT_EQ(AviResult::Ok, writer.Open(path, format));
    for (int n = 0; n < count; ++n) {
      frames.push_back(Frame(9, n));
      ASSERT_EQ(AviResult::Ok, writer.WriteFrame(frames.back()));
    }
    ASSERT_EQ(AviResult::Ok, writer.Close());
    ExpectWholeAvi(path, format, frames);
    _wremove(path.c_str());
  }
}

TEST(AviWriter, TheLimitRefusesAFrameAndLeavesAWholeFile) {
  const auto path = TempPath(L"aviwriter-limit.avi");
  const auto format = Format(16, 16, 24);
  const std::size_t frameSize = 16 * 16 * 3;
  // Headers, then each frame costs its chunk and an index entry; room for exactly three.
  AviWriter probe;
  ASSERT_EQ(AviResult::Ok, probe.Open(path, format));
  // Before any frame is written, the end of the file is the size of the headers.
  const std::uint64_t headers = probe.BytesWritten();
  ASSERT_EQ(AviResult::Ok, probe.Close());
  // The first 8 is the idx1 chunk header. A frame costs 8 + 768 + 16 = 792 bytes, with no padding
  // as 768 is even, so the limit is the headers plus 8 + 2376.
  const std::uint64_t limit = headers + 8 + 3 * (8 + frameSize + 16);

  AviWriter writer(limit);
  ASSERT_EQ(AviResult::Ok, writer.Open(path, format));
  std::vector<std::vector<std::uint8_t>> frames;
  for (int n = 0; n < 3; ++n) {
    frames.push_back(Frame(frameSize, n));
    ASSERT_EQ(AviResult::Ok, writer.WriteFrame(frames.back()));
  }
  EXPECT_EQ(AviResult::LimitReached, writer.WriteFrame(Frame(frameSize, 9)));
  // Not even a one-byte frame fits any more.
  EXPECT_EQ(AviResult::LimitReached, writer.WriteFrame(Frame(1, 9)));
  ASSERT_EQ(AviResult::Ok, writer.Close());
  ExpectWholeAvi(path, format, frames);
  // The file ends exactly at the limit, which shows that the room kept for the index is neither
  // short nor too generous.
  EXPECT_EQ(limit, testsupport::ReadWholeFile(path).size());
  _wremove(path.c_str());
}

TEST(AviWriter, RefusesWhatItCannotMake) {
  AviWriter writer;
  EXPECT_EQ(AviResult::CannotCreate,
            writer.Open(TempPath(L"no-such-folder\\x.avi"), Format(8, 8, 24)));
  // A failed Open leaves the writer closed, so the same object reports NotOpen here and can be
  // given to Open again below.
  EXPECT_EQ(AviResult::NotOpen, writer.WriteFrame(Frame(4, 0)));
  EXPECT_EQ(AviResult::NotOpen, writer.Close());
  AviVideoFormat shortFormat = Format(8, 8, 24);
  // 20 bytes cannot hold the 40-byte BITMAPINFOHEADER.
  shortFormat.bitmapInfo.resize(20);
  EXPECT_EQ(AviResult::BadFormat, writer.Open(TempPath(L"aviwriter-bad.avi"), shortFormat));
  AviVideoFormat noWidth = Format(0, 8, 24);
  EXPECT_EQ(AviResult::BadFormat, writer.Open(TempPath(L"aviwriter-bad.avi"), noWidth));
}

}  // namespace
