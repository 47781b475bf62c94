#include "drivers/usbcamera/picture/scalers.h"

#include <cstdlib>
#include <cstring>

#include "kernel/pool.h"

namespace usbcamera::picture {
namespace {

constexpr std::uint32_t kScratchTag = kernel::PoolTag("ZScl");
constexpr int kPixel = 3;

// The half mean halves each byte before the sum, so it never needs a limit and loses the low
// bits of both (the half mean of 1 and 1 is 0).
inline std::uint8_t Half(std::uint8_t a, std::uint8_t b) {
  return static_cast<std::uint8_t>((a >> 1) + (b >> 1));
}
inline std::uint8_t Limit(unsigned value) { return static_cast<std::uint8_t>(value > 255 ? 255 : value); }

inline std::uint8_t* PutPixel(std::uint8_t* out, const std::uint8_t* pixel, int times) {
  for (int i = 0; i < times; ++i, out += kPixel) std::memcpy(out, pixel, kPixel);
  return out;
}
inline std::uint8_t* PutHalf(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b, int times) {
  const std::uint8_t mean[kPixel] = {Half(a[0], b[0]), Half(a[1], b[1]), Half(a[2], b[2])};
  return PutPixel(out, mean, times);
}

// ---- Column rules: one source row widened into one output row ----

using WidenRow = void (*)(const std::uint8_t* in, std::uint8_t* out);

// P0 `first` times; then for every later pixel Pk its half mean with Pk-1 `means` times (once
// more when k mod 4 = 1 and `extraMean`), then Pk `copies` times.
template <int kWidth, int kFirst, int kMeans, int kCopies, bool kExtraMean>
void WidenByHalfMeans(const std::uint8_t* in, std::uint8_t* out) {
  out = PutPixel(out, in, kFirst);
  for (int k = 1; k < kWidth; ++k) {
    const std::uint8_t* previous = in + (k - 1) * kPixel;
    const std::uint8_t* current = in + k * kPixel;
    out = PutHalf(out, previous, current, kMeans + (kExtraMean && k % 4 == 1 ? 1 : 0));
    out = PutPixel(out, current, kCopies);
  }
}

// Groups of four pixels A B C D become five, weighted; groups do not blend with each other.
void Widen640To800(const std::uint8_t* in, std::uint8_t* out) {
  for (int group = 0; group < 160; ++group, in += 4 * kPixel, out += 5 * kPixel) {
    for (int c = 0; c < kPixel; ++c) {
      const unsigned a = in[c], b = in[kPixel + c], cc = in[2 * kPixel + c], d = in[3 * kPixel + c];
      out[c] = static_cast<std::uint8_t>(a);
      out[kPixel + c] = Limit((3 * a + b) >> 2);
      out[2 * kPixel + c] = Limit((b + cc) >> 1);
      out[3 * kPixel + c] = Limit((cc + 3 * d) >> 2);
      out[4 * kPixel + c] = static_cast<std::uint8_t>(d);
    }
  }
}

// Groups of four pixels A B C D become five: A, B, C, h(C,D), D.
void Widen640To800ByHalfMean(const std::uint8_t* in, std::uint8_t* out) {
  for (int group = 0; group < 160; ++group, in += 4 * kPixel) {
    out = PutPixel(out, in, 1);
    out = PutPixel(out, in + kPixel, 1);
    out = PutPixel(out, in + 2 * kPixel, 1);
    out = PutHalf(out, in + 2 * kPixel, in + 3 * kPixel, 1);
    out = PutPixel(out, in + 3 * kPixel, 1);
  }
}

// Groups of four pixels A B C D become ten: A, h(A,B) twice, B, h(B,C) twice, C, h(C,D) twice, D.
void Widen640To1600(const std::uint8_t* in, std::uint8_t* out) {
  for (int group = 0; group < 160; ++group, in += 4 * kPixel) {
    const std::uint8_t* a = in;
    const std::uint8_t* b = in + kPixel;
    const std::uint8_t* c = in + 2 * kPixel;
    const std::uint8_t* d = in + 3 * kPixel;
    out = PutPixel(out, a, 1);
    out = PutHalf(out, a, b, 2);
    out = PutPixel(out, b, 1);
    out = PutHalf(out, b, c, 2);
    out = PutPixel(out, c, 1);
    out = PutHalf(out, c, d, 2);
    out = PutPixel(out, d, 1);
  }
}

// Pairs (x, y) with z the pixel after them become x, h(x,y), y, h(y,h(y,z)), h(y,z); the last
// pair (a, b), with m = h(a,b), becomes a, h(a,m), m, h(m,b), b.
void Widen320To800(const std::uint8_t* in, std::uint8_t* out) {
  for (int pair = 0; pair < 160; ++pair, in += 2 * kPixel, out += 5 * kPixel) {
    const bool last = pair == 159;
    for (int c = 0; c < kPixel; ++c) {
      const std::uint8_t x = in[c], y = in[kPixel + c];
      if (!last) {
        const std::uint8_t yz = Half(y, in[2 * kPixel + c]);
        out[c] = x;
        out[kPixel + c] = Half(x, y);
        out[2 * kPixel + c] = y;
        out[3 * kPixel + c] = Half(y, yz);
        out[4 * kPixel + c] = yz;
      } else {
        const std::uint8_t m = Half(x, y);
        out[c] = x;
        out[kPixel + c] = Half(x, m);
        out[2 * kPixel + c] = m;
        out[3 * kPixel + c] = Half(m, y);
        out[4 * kPixel + c] = y;
      }
    }
  }
}

// Groups of ten pixels become eleven, each between two neighbours in 512ths.
void Widen320To352(const std::uint8_t* in, std::uint8_t* out) {
  static constexpr unsigned kFirstWeight[9] = {51, 102, 154, 205, 256, 307, 358, 410, 461};
  for (int group = 0; group < 32; ++group, in += 10 * kPixel, out += 11 * kPixel) {
    std::memcpy(out, in, kPixel);
    for (int i = 0; i < 9; ++i) {
      const unsigned w1 = kFirstWeight[i], w2 = 512 - w1;
      for (int c = 0; c < kPixel; ++c) {
        out[(i + 1) * kPixel + c] = Limit((w1 * in[i * kPixel + c] + w2 * in[(i + 1) * kPixel + c]) >> 9);
      }
    }
    std::memcpy(out + 10 * kPixel, in + 9 * kPixel, kPixel);
  }
}

// ---- Row rules: the output rows that follow from one source row ----

enum class RowBlend : std::uint8_t {
  Copy,      // row a
  Half,      // h(a, b)
  HalfNear,  // h(a, h(a, b))
  HalfFar,   // h(h(a, b), b)
  Weighted,  // (wa a + wb b) >> 7
};
struct RowPiece {
  RowBlend blend = RowBlend::Copy;
  int a = 0;
  int b = 0;
  unsigned wa = 0;
  unsigned wb = 0;
};
constexpr RowPiece Copy(int a) { return {RowBlend::Copy, a, a}; }
constexpr RowPiece HalfOf(int a, int b) { return {RowBlend::Half, a, b}; }

// Fills the output rows made for source row n (first to last) and answers how many there are.
// Every row a piece reads lies within one of n.
using RowSegment = int (*)(int n, RowPiece* pieces);

template <int kTimes>
int Repeat(int n, RowPiece* pieces) {
  for (int i = 0; i < kTimes; ++i) pieces[i] = Copy(n);
  return kTimes;
}

int Rows640To800(int n, RowPiece* pieces) {
  if (n % 4 != 3) return Repeat<1>(n, pieces);
  // The row inserted after rows with n mod 4 = 2 belongs to the row after it.
  pieces[0] = HalfOf(n - 1, n);
  pieces[1] = Copy(n);
  return 2;
}

int Rows640To1024(int n, RowPiece* pieces) {
  return n >= 16 && n <= 464 && (n + 1) % 7 == 0 ? Repeat<3>(n, pieces) : Repeat<2>(n, pieces);
}

int Rows640To1200(int n, RowPiece* pieces) { return n % 2 != 0 ? Repeat<2>(n, pieces) : Repeat<3>(n, pieces); }

int Rows640To3000(int n, RowPiece* pieces) { return n % 4 == 0 ? Repeat<7>(n, pieces) : Repeat<6>(n, pieces); }

int Rows320To600(int n, RowPiece* pieces) {
  constexpr int kLast = 239;
  if (n == kLast) {
    pieces[0] = HalfOf(n - 1, n);
    pieces[1] = {RowBlend::HalfFar, n - 1, n};
    pieces[2] = Copy(n);
    return 3;
  }
  if (n == kLast - 1) {
    pieces[0] = Copy(n);
    pieces[1] = {RowBlend::HalfNear, n, n + 1};
    return 2;
  }
  if (n % 2 == 0) {
    pieces[0] = Copy(n);
    pieces[1] = HalfOf(n, n + 1);
    return 2;
  }
  pieces[0] = Copy(n);
  pieces[1] = {RowBlend::HalfNear, n, n + 1};
  pieces[2] = HalfOf(n, n + 1);
  return 3;
}

// Even rows twice, odd rows three times; the added rows are the half mean of the row and the next
// one, or copies of the last row.
int Rows320To600ByHalfMeans(int n, RowPiece* pieces) {
  constexpr int kLast = 239;
  const int count = n % 2 == 0 ? 2 : 3;
  pieces[0] = Copy(n);
  for (int i = 1; i < count; ++i) pieces[i] = n == kLast ? Copy(n) : HalfOf(n, n + 1);
  return count;
}

int Rows320To480(int n, RowPiece* pieces) {
  if (n == 0) return Repeat<2>(n, pieces);
  pieces[0] = HalfOf(n - 1, n);
  pieces[1] = Copy(n);
  return 2;
}

int Rows320To288(int n, RowPiece* pieces) {
  const auto weighted = [n](unsigned wa) { return RowPiece{RowBlend::Weighted, n, n + 1, wa, 128 - wa}; };
  switch (n % 5) {
    case 0:
      pieces[0] = Copy(n);
      pieces[1] = weighted(26);
      return 2;
    case 1: pieces[0] = weighted(51); return 1;
    case 2: pieces[0] = weighted(77); return 1;
    case 3: pieces[0] = weighted(102); return 1;
    default: return Repeat<1>(n, pieces);
  }
}

// ---- In-place enlargement ----

struct Enlargement {
  int sourceWidth;
  int sourceHeight;
  int outputWidth;
  int outputHeight;
  WidenRow widen;
  RowSegment rows;
};

// Widened source rows; the rows one segment reads lie within one of its source row, so three
// slots always hold them.
class WidenedRows {
 public:
  WidenedRows(const Enlargement& e, const std::uint8_t* buffer, std::uint8_t* scratch)
      : e_(e), buffer_(buffer), scratch_(scratch), rowBytes_(static_cast<std::size_t>(e.outputWidth) * kPixel) {}

  // Row `row` widened, for the segment of source row `segment`.
  const std::uint8_t* Get(int row, int segment) {
    int victim = 0, distance = -1;
    for (int slot = 0; slot < kSlots; ++slot) {
      if (rows_[slot] == row) return Slot(slot);
      const int d = rows_[slot] < 0 ? e_.sourceHeight : std::abs(rows_[slot] - segment);
      if (d > distance) {
        distance = d;
        victim = slot;
      }
    }
    rows_[victim] = row;
    e_.widen(buffer_ + static_cast<std::size_t>(row) * e_.sourceWidth * kPixel, Slot(victim));
    return Slot(victim);
  }

  static constexpr int kSlots = 3;

 private:
  std::uint8_t* Slot(int slot) { return scratch_ + static_cast<std::size_t>(slot) * rowBytes_; }

  const Enlargement& e_;
  const std::uint8_t* buffer_;
  std::uint8_t* scratch_;
  std::size_t rowBytes_;
  int rows_[kSlots] = {-1, -1, -1};
};

void BlendRow(const RowPiece& piece, const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, std::size_t bytes) {
  switch (piece.blend) {
    case RowBlend::Copy: std::memcpy(out, a, bytes); return;
    case RowBlend::Half:
      for (std::size_t i = 0; i < bytes; ++i) out[i] = Half(a[i], b[i]);
      return;
    case RowBlend::HalfNear:
      for (std::size_t i = 0; i < bytes; ++i) out[i] = Half(a[i], Half(a[i], b[i]));
      return;
    case RowBlend::HalfFar:
      for (std::size_t i = 0; i < bytes; ++i) out[i] = Half(Half(a[i], b[i]), b[i]);
      return;
    case RowBlend::Weighted:
      for (std::size_t i = 0; i < bytes; ++i) out[i] = Limit((piece.wa * a[i] + piece.wb * b[i]) >> 7);
      return;
  }
}

// Works from the last source row down: a segment's source rows are widened into scratch before
// any of its output rows is written, and every output row lies at or beyond the source rows
// still to be read, so no source byte is overwritten before it has been read.
bool Enlarge(const Enlargement& e, std::uint8_t* buffer) {
  const std::size_t outRow = static_cast<std::size_t>(e.outputWidth) * kPixel;
  kernel::PoolBuffer scratch =
      kernel::AllocatePoolBuffer(kernel::PoolType::NonPaged, WidenedRows::kSlots * outRow, kScratchTag);
  if (!scratch) return false;
  WidenedRows widened(e, buffer, scratch.get());
  RowPiece pieces[8];
  const std::uint8_t* a[8];
  const std::uint8_t* b[8];
  int out = e.outputHeight;
  for (int n = e.sourceHeight - 1; n >= 0; --n) {
    const int count = e.rows(n, pieces);
    for (int i = 0; i < count; ++i) {
      a[i] = widened.Get(pieces[i].a, n);
      b[i] = widened.Get(pieces[i].b, n);
    }
    out -= count;
    for (int i = 0; i < count; ++i) {
      BlendRow(pieces[i], a[i], b[i], buffer + static_cast<std::size_t>(out + i) * outRow, outRow);
    }
  }
  return true;
}

constexpr Enlargement k640To800{640, 480, 800, 600, Widen640To800, Rows640To800};
constexpr Enlargement k640To1280{640, 480, 1280, 960, WidenByHalfMeans<640, 2, 1, 1, false>, Repeat<2>};
constexpr Enlargement k640To1024{640, 480, 1280, 1024, WidenByHalfMeans<640, 2, 1, 1, false>, Rows640To1024};
constexpr Enlargement k640To1600{640, 480, 1600, 1200, Widen640To1600, Rows640To1200};
constexpr Enlargement k640To2560{640, 480, 2560, 1920, WidenByHalfMeans<640, 4, 2, 2, false>, Repeat<4>};
constexpr Enlargement k640To3200{640, 480, 3200, 2400, WidenByHalfMeans<640, 5, 3, 2, false>, Repeat<5>};
constexpr Enlargement k640To3840{640, 480, 3840, 2880, WidenByHalfMeans<640, 6, 3, 3, false>, Repeat<6>};
constexpr Enlargement k640To4000{640, 480, 4000, 3000, WidenByHalfMeans<640, 6, 3, 3, true>, Rows640To3000};
constexpr Enlargement k320To800{320, 240, 800, 600, Widen320To800, Rows320To600};
constexpr Enlargement k640To800ByHalfMean{640, 480, 800, 600, Widen640To800ByHalfMean, Rows640To800};
constexpr Enlargement k320To800ByHalfMeanRows{320, 240, 800, 600, Widen320To800, Rows320To600ByHalfMeans};
constexpr Enlargement k320To640{320, 240, 640, 480, WidenByHalfMeans<320, 2, 1, 1, false>, Rows320To480};
constexpr Enlargement k320To352{320, 240, 352, 288, Widen320To352, Rows320To288};

}  // namespace

bool Scaling_640_to_800(std::uint8_t* buffer, CameraFamily family) {
  return Enlarge(family == CameraFamily::Zentra5 ? k640To800ByHalfMean : k640To800, buffer);
}
bool Scaling_640_to_1280(std::uint8_t* buffer) { return Enlarge(k640To1280, buffer); }
bool Scaling_640_to_1280_1024(std::uint8_t* buffer) { return Enlarge(k640To1024, buffer); }
bool Scaling_640_to_1600(std::uint8_t* buffer) { return Enlarge(k640To1600, buffer); }
bool Scaling_640_to_2560(std::uint8_t* buffer) { return Enlarge(k640To2560, buffer); }
bool Scaling_640_to_3200(std::uint8_t* buffer) { return Enlarge(k640To3200, buffer); }
bool Scaling_640_to_3840(std::uint8_t* buffer) { return Enlarge(k640To3840, buffer); }
bool Scaling_640_to_4000(std::uint8_t* buffer) { return Enlarge(k640To4000, buffer); }
bool Scaling_320_to_800(std::uint8_t* buffer, CameraFamily family) {
  return Enlarge(family == CameraFamily::Zentra5 ? k320To800ByHalfMeanRows : k320To800, buffer);
}
bool Scaling_320_to_640(std::uint8_t* buffer) { return Enlarge(k320To640, buffer); }
bool Scaling_320_to_352(std::uint8_t* buffer) { return Enlarge(k320To352, buffer); }

void Scaling_320_to_176(const std::uint8_t* source, std::uint8_t* destination) {
  constexpr std::size_t kSourceRow = 320 * kPixel;
  for (int n = 0; n < 240; ++n) {
    if (n % 5 == 1 || n % 5 == 3) continue;
    const std::uint8_t* in = source + static_cast<std::size_t>(n) * kSourceRow;
    for (int group = 0; group < 16; ++group, in += 20 * kPixel) {
      for (int i = 0; i < 9; ++i, destination += kPixel) std::memcpy(destination, in + 2 * i * kPixel, kPixel);
      destination = PutHalf(destination, in + 16 * kPixel, in + 18 * kPixel, 1);
      destination = PutPixel(destination, in + 18 * kPixel, 1);
    }
  }
}

void Scaling_320_to_160(const std::uint8_t* source, std::uint8_t* destination) {
  constexpr std::size_t kSourceRow = 320 * kPixel;
  for (int n = 0; n < 240; n += 2) {
    const std::uint8_t* in = source + static_cast<std::size_t>(n) * kSourceRow;
    for (int k = 0; k < 320; k += 2, destination += kPixel) std::memcpy(destination, in + k * kPixel, kPixel);
  }
}

std::size_t ScaleWindow(CameraFamily family, const std::uint8_t* window, int windowWidth, int windowHeight,
                        std::span<std::uint8_t> output, int outputWidth, int outputHeight) {
  struct Served {
    int windowWidth, outputWidth, outputHeight;
    const Enlargement* enlarge;
    void (*reduce)(const std::uint8_t*, std::uint8_t*);
  };
  const bool zentra5 = family == CameraFamily::Zentra5;
  const Served served[] = {
      {640, 800, 600, zentra5 ? &k640To800ByHalfMean : &k640To800, nullptr},
      {640, 1280, 960, &k640To1280, nullptr},
      {640, 1280, 1024, &k640To1024, nullptr},
      {640, 1600, 1200, &k640To1600, nullptr},
      {640, 2560, 1920, &k640To2560, nullptr},
      {640, 3200, 2400, &k640To3200, nullptr},
      {640, 3840, 2880, &k640To3840, nullptr},
      {640, 4000, 3000, &k640To4000, nullptr},
      {320, 800, 600, zentra5 ? &k320To800ByHalfMeanRows : &k320To800, nullptr},
      {320, 640, 480, &k320To640, nullptr},
      {320, 352, 288, &k320To352, nullptr},
      {320, 176, 144, nullptr, Scaling_320_to_176},
      {320, 160, 120, nullptr, Scaling_320_to_160},
  };
  if (windowHeight * 4 != windowWidth * 3) return 0;
  for (const Served& s : served) {
    if (s.windowWidth != windowWidth || s.outputWidth != outputWidth || s.outputHeight != outputHeight) continue;
    const std::uint64_t bytes = std::uint64_t{static_cast<std::uint32_t>(outputWidth)} * static_cast<std::uint32_t>(outputHeight) * kPixel;
    if (output.size() < bytes) return 0;
    if (s.reduce) {
      s.reduce(window, output.data());
      return static_cast<std::size_t>(bytes);
    }
    if (window != output.data()) {
      std::memmove(output.data(), window, static_cast<std::size_t>(windowWidth) * windowHeight * kPixel);
    }
    return Enlarge(*s.enlarge, output.data()) ? static_cast<std::size_t>(bytes) : 0;
  }
  return 0;
}

}  // namespace usbcamera::picture
