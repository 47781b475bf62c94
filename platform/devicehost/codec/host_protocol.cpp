/*
 * Turns requests and replies into byte messages and back, refusing whatever breaks the protocol's
 * limits. Each body type has one Fields template that lists its fields and checks; run with a
 * Writer it encodes, with a Reader it decodes, so both directions keep the same order and rules.
 * Encode builds the body first and then puts the header with its size in front. Decoding goes the
 * other way: the header is checked, the kind (and for a reply the status) picks the variant's
 * alternative, and Fields fills it. Errors collect in a sticky flag that is examined once at the
 * end, so a failed message yields no result at all.
 */
#include "platform/devicehost/codec/host_protocol.h"

#include <cstring>
#include <type_traits>

namespace devicehost::protocol {
namespace {

// Appends fields little-endian; fails (and stays failed) on a field beyond its limit.
class Writer {
 public:
  // Lets a Fields template tell the directions apart at compile time; the list bodies use it to
  // size their vectors only when reading.
  static constexpr bool kReading = false;
  explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}

  // Takes a mutable reference, though it only reads, so that the same Fields code compiles for
  // Writer and Reader. Going through the unsigned type keeps the shifts well defined for negative
  // values: a 32-bit -2 goes out as FE FF FF FF.
  template <typename Int>
  void Number(Int& value) {
    using U = std::make_unsigned_t<Int>;
    const U raw = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(U); ++i) out_.push_back(static_cast<std::uint8_t>(raw >> (8 * i)));
  }
  void Flag(bool& value) {
    std::uint8_t byte = value ? 1 : 0;
    Number(byte);
  }
  void Bytes(std::vector<std::uint8_t>& bytes, std::uint64_t limit) {
    // The limit is tested on the full size, before the cast to 32 bits could cut it down.
    if (bytes.size() > limit) return Fail();
    std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
    Number(size);
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }
  // The count is in 16-bit units, not bytes: "ab" goes out as 02 00 00 00 61 00 62 00. A zero unit
  // is refused, here and by the Reader, so a text cannot end early for code that stops at a
  // terminator.
  void Text(std::u16string& text, std::uint64_t limit) {
    if (text.size() > limit) return Fail();
    std::uint32_t size = static_cast<std::uint32_t>(text.size());
    Number(size);
    for (char16_t c : text) {
      if (c == 0) return Fail();
      std::uint16_t unit = c;
      Number(unit);
    }
  }
  // Copies the memory image as it stands, padding and byte order included, so both ends must agree
  // on the structure's exact layout. Number has no such dependence.
  template <typename Plain>
  void Block(Plain& block) {
    static_assert(std::is_trivially_copyable_v<Plain>);
    const auto* p = reinterpret_cast<const std::uint8_t*>(&block);
    out_.insert(out_.end(), p, p + sizeof(Plain));
  }
  // A count of elements that follow; the caller walks them.
  bool Count(std::uint32_t& count, std::uint64_t size, std::uint64_t limit) {
    // Writing takes the number from `size` and hands it back through `count`; the Reader's version
    // ignores `size` and fills `count` from the message.
    if (size > limit) {
      Fail();
      return false;
    }
    count = static_cast<std::uint32_t>(size);
    Number(count);
    return true;
  }
  void Check(bool ok) {
    if (!ok) Fail();
  }
  void Fail() { failed_ = true; }
  bool Failed() const { return failed_; }

 private:
  std::vector<std::uint8_t>& out_;
  bool failed_ = false;
};

// Reads fields little-endian from a body; any read past its end, size beyond its limit or
// check that does not hold fails the whole message.
class Reader {
 public:
  static constexpr bool kReading = true;
  explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}

  template <typename Int>
  void Number(Int& value) {
    using U = std::make_unsigned_t<Int>;
    // On failure the value stays as it was, which is why callers start from an initialised
    // variable.
    if (!Have(sizeof(U))) return;
    U raw = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i) raw |= static_cast<U>(static_cast<U>(in_[at_ + i]) << (8 * i));
    at_ += sizeof(U);
    value = static_cast<Int>(raw);
  }
  void Flag(bool& value) {
    std::uint8_t byte = 0;
    Number(byte);
    // Only 0 and 1 are accepted, so a flag has exactly one encoding for each value.
    if (byte > 1) Fail();
    value = byte == 1;
  }
  void Bytes(std::vector<std::uint8_t>& bytes, std::uint64_t limit) {
    std::uint32_t size = 0;
    Number(size);
    // The size is compared with the bytes actually left before anything is allocated, so a short
    // message that claims a huge field costs no memory.
    if (failed_ || size > limit || !Have(size)) return Fail();
    bytes.assign(in_.begin() + static_cast<std::ptrdiff_t>(at_), in_.begin() + static_cast<std::ptrdiff_t>(at_ + size));
    at_ += size;
  }
  void Text(std::u16string& text, std::uint64_t limit) {
    std::uint32_t size = 0;
    Number(size);
    // Widened before doubling: 0x80000000 units times 2 would wrap to 0 in 32 bits and pass as an
    // empty field.
    if (failed_ || size > limit || !Have(std::uint64_t{size} * 2)) return Fail();
    text.clear();
    for (std::uint32_t i = 0; i < size; ++i) {
      std::uint16_t unit = 0;
      Number(unit);
      if (unit == 0) return Fail();
      text.push_back(static_cast<char16_t>(unit));
    }
  }
  template <typename Plain>
  void Block(Plain& block) {
    static_assert(std::is_trivially_copyable_v<Plain>);
    if (!Have(sizeof(Plain))) return;
    // Copied rather than read through a cast pointer, since a field may start at an offset that
    // does not suit the structure's alignment.
    std::memcpy(&block, in_.data() + at_, sizeof(Plain));
    at_ += sizeof(Plain);
  }
  bool Count(std::uint32_t& count, std::uint64_t /*size*/, std::uint64_t limit) {
    Number(count);
    // Callers resize a vector to this count straight away, so it has to be bounded before it is
    // returned.
    if (failed_ || count > limit) {
      Fail();
      return false;
    }
    return true;
  }
  void Check(bool ok) {
    if (!ok) Fail();
  }
  void Fail() { failed_ = true; }
  bool Failed() const { return failed_; }
  // Decoders require this after the last field: leftover bytes mean that the sender's idea of the
  // body differs from this one.
  bool AtEnd() const { return at_ == in_.size(); }

 private:
  bool Have(std::uint64_t bytes) {
    // at_ never passes the end, so the subtraction cannot wrap, whereas at_ + bytes might. In a
    // body of 10 bytes with 6 read, a request for 8 fails against the 4 that remain; a request for
    // 0 at the end succeeds.
    if (failed_ || bytes > in_.size() - at_) {
      failed_ = true;
      return false;
    }
    return true;
  }
  std::span<const std::uint8_t> in_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

// ---- The fields of each body, in wire order, with their checks ----

template <typename IO> void Fields(IO&, EmptyRequest&) {}
template <typename IO> void Fields(IO&, EmptyReply&) {}

// The order of the calls in each of these functions is the wire layout. Moving, adding or removing
// one changes both directions here, and a peer built with the former order can no longer be
// understood.
template <typename IO>
void Fields(IO& io, HelloRequest& m) {
  io.Number(m.family);
  io.Number(m.instance);
}

template <typename IO>
void Fields(IO& io, PropertyRequest& m) {
  io.Bytes(m.property, kMaxPropertyBytes);
  io.Bytes(m.data, kMaxPropertyData);
  io.Number(m.dataSize);
  // The property header must be there; a set carries its value, a get only the room for it.
  io.Check(m.property.size() >= sizeof(kernel::ks::KsProperty));
  io.Check(m.dataSize <= kMaxPropertyData);
  // A get with room for 64 bytes sends dataSize 64 and no data; a set of 4 bytes sends dataSize 4
  // and exactly those 4.
  io.Check(m.data.empty() || m.data.size() == m.dataSize);
}

template <typename IO>
void Fields(IO& io, IntersectionRequest& m) {
  io.Bytes(m.range, kMaxFormatBytes);
  io.Number(m.formatSize);
  io.Check(m.range.size() >= sizeof(kernel::ks::KsDataRange));
  io.Check(m.formatSize <= kMaxFormatBytes);
}

template <typename IO>
void Fields(IO& io, OpenStreamRequest& m) {
  io.Bytes(m.format, kMaxFormatBytes);
  io.Number(m.bufferCount);
  io.Check(m.format.size() >= sizeof(kernel::ks::KsDataFormat));
  // The frame ring has kMaxSlots entries, so a stream may not ask for more buffers than that.
  io.Check(m.bufferCount >= 1 && m.bufferCount <= kMaxSlots);
}

template <typename IO>
void Fields(IO& io, StateRequest& m) {
  io.Number(m.state);
  io.Check(m.state <= 3);
}

template <typename IO>
void Fields(IO& io, CommandRequest& m) {
  io.Number(m.command);
  io.Check(m.command >= 1 && m.command <= 8);
}

template <typename IO>
void Fields(IO& io, HelloReply& m) {
  io.Number(m.family);
  io.Number(m.instance);
  io.Number(m.productId);
  io.Flag(m.plugged);
}

template <typename IO>
void Fields(IO& io, PropertyReply& m) {
  io.Number(m.returned);
  io.Bytes(m.data, kMaxPropertyData);
  // A get's data is exactly the bytes reported; a set reports a count but sends none back.
  io.Check(m.data.empty() || m.data.size() == m.returned);
  // With empty data the check above does not bound the count, for instance when a failed get
  // reports the room it needs, so it is limited on its own.
  io.Check(m.returned <= kMaxPropertyData);
}

template <typename IO>
void Fields(IO& io, WireItem& m) {
  io.Number(m.id);
  io.Flag(m.supportsGet);
  io.Flag(m.supportsSet);
  io.Number(m.minProperty);
  io.Number(m.minData);
  io.Flag(m.hasRange);
  io.Number(m.minimum);
  io.Number(m.maximum);
  io.Number(m.step);
  io.Flag(m.hasDefault);
  io.Number(m.defaultValue);
  // The range numbers travel even when hasRange is false, but are then not checked. A range of a
  // single value (minimum equal to maximum) is accepted; its step must still be positive.
  io.Check(!m.hasRange || (m.minimum <= m.maximum && m.step > 0));
  io.Check(m.minProperty <= kMaxPropertyBytes && m.minData <= kMaxPropertyData);
}

template <typename IO>
void Fields(IO& io, WireSet& m) {
  io.Block(m.set);
  std::uint32_t count = 0;
  if (!io.Count(count, m.items.size(), kMaxPropertyItems)) return;
  // When writing, the vector already has `count` elements; when reading, it gets that many default
  // ones for the loop to fill.
  if constexpr (IO::kReading) m.items.resize(count);
  for (WireItem& item : m.items) {
    // Stops at the first bad item; going on would walk the remaining ones, up to the limit,
    // without reading anything.
    if (io.Failed()) return;
    Fields(io, item);
  }
}

template <typename IO>
void Fields(IO& io, PropertySetsReply& m) {
  std::uint32_t count = 0;
  if (!io.Count(count, m.sets.size(), kMaxPropertySets)) return;
  if constexpr (IO::kReading) m.sets.resize(count);
  for (WireSet& set : m.sets) {
    // A failure inside a nested set shows up here through the same sticky flag, which ends the
    // outer walk as well.
    if (io.Failed()) return;
    Fields(io, set);
  }
}

template <typename IO>
void Fields(IO& io, FormatsReply& m) {
  std::uint32_t count = 0;
  if (!io.Count(count, m.formats.size(), kMaxFormats)) return;
  if constexpr (IO::kReading) m.formats.resize(count);
  for (kernel::ks::KsDataRangeVideo& format : m.formats) {
    if (io.Failed()) return;
    io.Block(format);
    // The block carries its own size, which must match the structure that was really sent.
    io.Check(format.DataRange.FormatSize == sizeof(kernel::ks::KsDataRangeVideo));
  }
}

template <typename IO>
void Fields(IO& io, IntersectionReply& m) {
  io.Number(m.returned);
  io.Bytes(m.format, kMaxFormatBytes);
  io.Check(m.returned <= kMaxFormatBytes);
  io.Check(m.format.empty() || m.format.size() == m.returned);
}

template <typename IO>
void Fields(IO& io, OpenStreamReply& m) {
  io.Text(m.memoryName, kMaxNameChars);
  io.Number(m.slotCount);
  io.Number(m.slotBytes);
  // Text accepts a length of 0, so an empty name has to be refused separately.
  io.Check(!m.memoryName.empty());
  io.Check(m.slotCount >= 1 && m.slotCount <= kMaxSlots);
  io.Check(m.slotBytes >= 1 && m.slotBytes <= kMaxSlotBytes);
  // Both factors are bounded far below 2^32, so the product cannot wrap in 64 bits.
  io.Check(std::uint64_t{m.slotCount} * m.slotBytes <= kMaxStreamMemory);
}

template <typename IO>
void Fields(IO& io, HostStatusReply& m) {
  io.Flag(m.plugged);
  io.Flag(m.streaming);
  io.Bytes(m.openFormat, kMaxFormatBytes);
  io.Number(m.framesDelivered);
  io.Number(m.framesCompleted);
  io.Number(m.hostCpuMicroseconds);
  // A format may be reported only while streaming; streaming with an empty format still passes.
  io.Check(m.streaming || m.openFormat.empty());
}

// ---- Kinds and their bodies ----

bool KnownKind(std::uint16_t kind) { return kind >= 1 && kind <= 15 && kind != 10 && kind != 11; }

// Property and intersection replies keep their body on failure: the driver's count says how
// much room a value needs (STATUS_BUFFER_OVERFLOW, STATUS_BUFFER_TOO_SMALL).
bool BodyOnFailure(Kind kind) {
  return kind == Kind::GetProperty || kind == Kind::SetProperty || kind == Kind::GetStreamProperty ||
         kind == Kind::DataIntersection;
}

// A failed reply normally shrinks to the variant's first alternative: a failed OpenStream uses
// index 0, while a failed GetProperty keeps its PropertyReply. EncodeReply and DecodeReply both
// ask here, so they agree on the shape.
std::size_t ReplyBodyFor(Kind kind, kernel::NTSTATUS status) {
  return kernel::NT_SUCCESS(status) || BodyOnFailure(kind) ? ReplyBodyIndex(kind) : 0;
}

// Finds the position by building the variant from a T, so the indices follow when alternatives are
// reordered.
template <typename Variant, typename T>
constexpr std::size_t IndexOf() {
  Variant v{T{}};
  return v.index();
}

// Writes 4 + 2 + 2 + 4 + 4 = 16 bytes, in the order in which ReadHeader and BodySizeOf take them
// apart. The caller has already held bodySize to kMaxBodyBytes, so the cast loses nothing.
void PutHeader(std::vector<std::uint8_t>& out, std::uint16_t kind, std::size_t bodySize) {
  Writer w(out);
  std::uint32_t magic = kMagic, size = static_cast<std::uint32_t>(bodySize), reserved = 0;
  std::uint16_t version = kVersion;
  w.Number(magic);
  w.Number(version);
  w.Number(kind);
  w.Number(size);
  w.Number(reserved);
}

// For a reply, kind still includes kReplyBit; DecodeReply compares it in that form.
struct Header {
  std::uint16_t kind = 0;
  std::uint32_t bodySize = 0;
};

std::optional<Header> ReadHeader(std::span<const std::uint8_t> message) {
  if (message.size() < kHeaderSize) return std::nullopt;
  Reader r(message.first(kHeaderSize));
  std::uint32_t magic = 0, reserved = 0;
  std::uint16_t version = 0;
  Header h;
  r.Number(magic);
  r.Number(version);
  r.Number(h.kind);
  r.Number(h.bodySize);
  r.Number(reserved);
  if (r.Failed() || magic != kMagic || version != kVersion || reserved != 0) return std::nullopt;
  // The size must match the message exactly: a body size of 20 needs 36 bytes in all, and 35 or 37
  // are refused.
  if (h.bodySize > kMaxBodyBytes || h.bodySize != message.size() - kHeaderSize) return std::nullopt;
  return h;
}

// The body is taken by value because Fields wants mutable references and the caller's message must
// stay untouched. A request passes a null status; in a reply the status leads the body and counts
// towards its size.
template <typename Body>
std::optional<std::vector<std::uint8_t>> Encode(std::uint16_t kind, Body body, const kernel::NTSTATUS* status) {
  std::vector<std::uint8_t> bytes;
  Writer w(bytes);
  if (status) {
    kernel::NTSTATUS s = *status;
    w.Number(s);
  }
  std::visit([&](auto& b) { Fields(w, b); }, body);
  // The Writer keeps appending after a failure, so what it has built must be dropped here rather
  // than sent.
  if (w.Failed() || bytes.size() > kMaxBodyBytes) return std::nullopt;
  std::vector<std::uint8_t> message;
  message.reserve(kHeaderSize + bytes.size());
  PutHeader(message, kind, bytes.size());
  message.insert(message.end(), bytes.begin(), bytes.end());
  return message;
}

// Makes the variant hold the alternative with this index, default-constructed.
template <typename Variant, std::size_t I = 0>
void Emplace(Variant& v, std::size_t index) {
  // Turns an index known only at run time into the compile-time one that emplace needs, by trying
  // 0, 1, 2 and so on. An index past the last alternative leaves the variant as it was.
  if constexpr (I < std::variant_size_v<Variant>) {
    if (index == I) {
      v.template emplace<I>();
      return;
    }
    Emplace<Variant, I + 1>(v, index);
  }
}

}  // namespace

// Kinds without arguments fall to the default, and so would an unknown number, so the encoders and
// decoders consult KnownKind first. A new kind must be let through there, and needs a case here if
// its request carries fields.
std::size_t RequestBodyIndex(Kind kind) {
  switch (kind) {
    case Kind::Hello: return IndexOf<RequestBody, HelloRequest>();
    case Kind::GetProperty:
    case Kind::SetProperty:
    case Kind::GetStreamProperty: return IndexOf<RequestBody, PropertyRequest>();
    case Kind::DataIntersection: return IndexOf<RequestBody, IntersectionRequest>();
    case Kind::OpenStream: return IndexOf<RequestBody, OpenStreamRequest>();
    case Kind::SetState: return IndexOf<RequestBody, StateRequest>();
    case Kind::Command: return IndexOf<RequestBody, CommandRequest>();
    default: return IndexOf<RequestBody, EmptyRequest>();
  }
}

// The body of a successful reply; ReplyBodyFor decides what a failed one carries.
std::size_t ReplyBodyIndex(Kind kind) {
  switch (kind) {
    case Kind::Hello: return IndexOf<ReplyBody, HelloReply>();
    case Kind::GetProperty:
    case Kind::SetProperty:
    case Kind::GetStreamProperty: return IndexOf<ReplyBody, PropertyReply>();
    case Kind::PropertySets: return IndexOf<ReplyBody, PropertySetsReply>();
    case Kind::OfferedFormats: return IndexOf<ReplyBody, FormatsReply>();
    case Kind::DataIntersection: return IndexOf<ReplyBody, IntersectionReply>();
    case Kind::OpenStream: return IndexOf<ReplyBody, OpenStreamReply>();
    case Kind::HostStatus: return IndexOf<ReplyBody, HostStatusReply>();
    default: return IndexOf<ReplyBody, EmptyReply>();
  }
}

std::optional<std::vector<std::uint8_t>> EncodeRequest(const Request& request) {
  if (!KnownKind(static_cast<std::uint16_t>(request.kind))) return std::nullopt;
  // Catches a caller that paired a kind with another kind's body, which the receiver would
  // otherwise parse by the wrong field list.
  if (request.body.index() != RequestBodyIndex(request.kind)) return std::nullopt;
  return Encode(static_cast<std::uint16_t>(request.kind), request.body, nullptr);
}

std::optional<Request> DecodeRequest(std::span<const std::uint8_t> message) {
  const std::optional<Header> header = ReadHeader(message);
  if (!header || !KnownKind(header->kind)) return std::nullopt;
  Request request;
  request.kind = static_cast<Kind>(header->kind);
  // The alternative has to be in place before the visit, because the visit picks the Fields
  // overload from whatever the variant holds.
  Emplace(request.body, RequestBodyIndex(request.kind));
  Reader r(message.subspan(kHeaderSize));
  std::visit([&](auto& b) { Fields(r, b); }, request.body);
  if (r.Failed() || !r.AtEnd()) return std::nullopt;
  return request;
}

std::optional<std::vector<std::uint8_t>> EncodeReply(const Reply& reply) {
  if (!KnownKind(static_cast<std::uint16_t>(reply.kind))) return std::nullopt;
  // The status takes part in the match: a failed OpenStream that still holds an OpenStreamReply is
  // refused.
  if (reply.body.index() != ReplyBodyFor(reply.kind, reply.status)) return std::nullopt;
  return Encode(static_cast<std::uint16_t>(static_cast<std::uint16_t>(reply.kind) | kReplyBit), reply.body,
                &reply.status);
}

// The caller says which kind it asked for, and an answer to any other kind is refused even if it
// is well formed.
std::optional<Reply> DecodeReply(std::span<const std::uint8_t> message, Kind expected) {
  const std::optional<Header> header = ReadHeader(message);
  if (!header || header->kind != (static_cast<std::uint16_t>(expected) | kReplyBit)) return std::nullopt;
  if (!KnownKind(static_cast<std::uint16_t>(expected))) return std::nullopt;
  Reply reply;
  reply.kind = expected;
  Reader r(message.subspan(kHeaderSize));
  // Read first because it determines the shape of the rest. If the body is too short for it, the
  // reader is marked failed and the final check rejects the reply, whichever alternative was
  // chosen.
  r.Number(reply.status);
  Emplace(reply.body, ReplyBodyFor(expected, reply.status));
  std::visit([&](auto& b) { Fields(r, b); }, reply.body);
  if (r.Failed() || !r.AtEnd()) return std::nullopt;
  return reply;
}

// Meant for a header whose body has not arrived yet, so unlike ReadHeader it cannot compare the
// size with the message length. The limit on the size also bounds the buffer that
// HostConnection::Call grows to. The kind is read only to step over it; DecodeReply checks it
// later.
std::optional<std::uint32_t> BodySizeOf(std::span<const std::uint8_t> header) {
  if (header.size() != kHeaderSize) return std::nullopt;
  Reader r(header);
  std::uint32_t magic = 0, size = 0, reserved = 0;
  std::uint16_t version = 0, kind = 0;
  r.Number(magic);
  r.Number(version);
  r.Number(kind);
  r.Number(size);
  r.Number(reserved);
  if (r.Failed() || magic != kMagic || version != kVersion || reserved != 0 || size > kMaxBodyBytes) {
    return std::nullopt;
  }
  return size;
}

// This is 64-bit FNV-1a: each byte is mixed in before the multiplication, which wraps modulo 2^64
// by design. The result depends on byte order, and empty input gives the starting value. Both
// sides must use the same constants for their sums to agree.
std::uint64_t FrameChecksum(std::span<const std::uint8_t> bytes) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (std::uint8_t b : bytes) {
    hash ^= b;
    hash *= 0x100000001B3ull;
  }
  return hash;
}

}  // namespace devicehost::protocol
