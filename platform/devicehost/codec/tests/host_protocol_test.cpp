// The device host's codec: every message survives the round trip, and malformed or
// out-of-limit messages are refused in both directions.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/devicehost/codec/host_protocol.h"

namespace devicehost::protocol {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the whole KsPropertyControl into bytes, so the result starts with the 24-byte KsProperty
// header the codec asks for. The malformed-request test cuts this structure at its 40th byte, so
// it counts on that length.
Bytes PropertyHeader(std::uint32_t id, std::uint32_t flags) {
  kernel::ks::KsPropertyControl control{};
  control.Property = {kernel::ks::PROPSETID_VIDCAP_VIDEOPROCAMP, id, flags};
  Bytes bytes(sizeof control);
  std::memcpy(bytes.data(), &control, sizeof control);
  return bytes;
}

// FormatSize has to equal the structure's size, because the codec refuses a range that announces
// another one; the encoding test sends a zeroed range to show it.
kernel::ks::KsDataRangeVideo Range(std::int32_t width, std::int32_t height) {
  kernel::ks::KsDataRangeVideo range{};
  range.DataRange.FormatSize = sizeof range;
  range.VideoInfoHeader.bmiHeader.biWidth = width;
  range.VideoInfoHeader.bmiHeader.biHeight = height;
  return range;
}

// Writes a 32-bit field into a message (offsets count from the message's first byte).
void Poke32(Bytes& message, std::size_t at, std::uint32_t value) {
  // The low byte goes first, as on the wire: 4097 (0x1001) becomes 01 10 00 00. at() throws if a
  // test names an offset past the message, instead of writing beyond it.
  for (int i = 0; i < 4; ++i) message.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}
// The body size sits at offset 8 of the header. A test that lengthens or shortens a message calls
// this afterwards, so that the header agrees again and the refusal comes from the body itself.
void FixBodySize(Bytes& message) { Poke32(message, 8, static_cast<std::uint32_t>(message.size() - kHeaderSize)); }

// The message structures have no comparison of their own, so equality is checked on bytes: encode,
// decode, encode again, and compare the two encodings.
TEST(HostProtocolTest, RequestsRoundTrip) {
  PropertyRequest get{PropertyHeader(0, kernel::ks::KSPROPERTY_TYPE_GET), {}, 40};
  PropertyRequest set{PropertyHeader(0, kernel::ks::KSPROPERTY_TYPE_SET), Bytes(40, 7), 40};
  // State 3 and command 8 are the highest values their fields allow, so an upper limit set one too
  // low fails here.
  const std::vector<Request> requests = {
      {Kind::Hello, HelloRequest{3, 2}},
      {Kind::GetProperty, get},
      {Kind::SetProperty, set},
      {Kind::GetStreamProperty, get},
      {Kind::PropertySets, EmptyRequest{}},
      {Kind::OfferedFormats, EmptyRequest{}},
      {Kind::DataIntersection, IntersectionRequest{Bytes(296, 1), 4}},
      {Kind::OpenStream, OpenStreamRequest{Bytes(152, 2), 3}},
      {Kind::SetState, StateRequest{3}},
      {Kind::CloseStream, EmptyRequest{}},
      {Kind::Ping, EmptyRequest{}},
      {Kind::HostStatus, EmptyRequest{}},
      {Kind::Command, CommandRequest{7}},
      {Kind::Command, CommandRequest{8}},
  };
  for (const Request& request : requests) {
    SCOPED_TRACE(static_cast<int>(request.kind));
    const auto message = EncodeRequest(request);
    ASSERT_TRUE(message);
    const auto decoded = DecodeRequest(*message);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->kind, request.kind);
    // Encoding the decoded request gives the same bytes: every field came back.
    EXPECT_EQ(EncodeRequest(*decoded), message);
  }
}

TEST(HostProtocolTest, RepliesRoundTrip) {
  // The first item has a range of 0 to 99 in steps of 1 and a default of 13; the second has
  // neither. Both forms of the optional fields thus pass through the codec, and the same set sent
  // twice makes the decoder find where the second one starts.
  WireSet set{kernel::ks::PROPSETID_VIDCAP_VIDEOPROCAMP,
              {{0, true, true, 40, 40, true, 0, 99, 1, true, 13}, {7, true, false, 40, 40, false, 0, 0, 0, false, 0}}};
  // Among the successes are two intersection replies of different length, 152 bytes and 4, since
  // the count and the bytes must agree whatever the room was. Status 0 is STATUS_SUCCESS.
  const std::vector<Reply> replies = {
      {Kind::Hello, 0, HelloReply{3, 1, 0x0301, true}},
      {Kind::GetProperty, 0, PropertyReply{40, Bytes(40, 9)}},
      {Kind::SetProperty, 0, PropertyReply{40, {}}},
      {Kind::PropertySets, 0, PropertySetsReply{{set, set}}},
      {Kind::OfferedFormats, 0, FormatsReply{{Range(320, 240), Range(640, 480)}}},
      {Kind::DataIntersection, 0, IntersectionReply{152, Bytes(152, 3)}},
      {Kind::DataIntersection, 0, IntersectionReply{4, Bytes{152, 0, 0, 0}}},
      {Kind::OpenStream, 0, OpenStreamReply{u"Local\\Zentra3Host.1.frames.4", 3, 921600}},
      {Kind::HostStatus, 0, HostStatusReply{true, true, Bytes(152, 4), 10, 11, 99999}},
      {Kind::SetState, 0, EmptyReply{}},
      // A failure carries its status alone, but a property request keeps the count it needs.
      {Kind::OpenStream, kernel::STATUS_DEVICE_BUSY, EmptyReply{}},
      {Kind::GetProperty, kernel::STATUS_BUFFER_OVERFLOW, PropertyReply{32, {}}},
  };
  for (const Reply& reply : replies) {
    SCOPED_TRACE(static_cast<int>(reply.kind));
    const auto message = EncodeReply(reply);
    ASSERT_TRUE(message);
    // The reply is decoded against the kind it was built for; a different expected kind would be
    // refused, as the malformed-reply test shows.
    const auto decoded = DecodeReply(*message, reply.kind);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->status, reply.status);
    EXPECT_EQ(EncodeReply(*decoded), message);
  }
  // The stream's fields in particular.
  const auto decoded = DecodeReply(*EncodeReply({Kind::OpenStream, 0, OpenStreamReply{u"frames.4", 3, 921600}}),
                                   Kind::OpenStream);
  // std::get throws if the decoder chose another body type, so a wrong variant fails the test
  // before the fields are read.
  const auto& open = std::get<OpenStreamReply>(decoded->body);
  EXPECT_EQ(open.memoryName, u"frames.4");
  EXPECT_EQ(open.slotCount, 3u);
  EXPECT_EQ(open.slotBytes, 921600u);
}

// What the sending side refuses to put on the wire.
TEST(HostProtocolTest, EncodingRefusesWhatBreaksALimit) {
  struct Case {
    const char* what;
    Request request;
  };
  // Most cases sit one step outside a limit: 23 bytes where the property header needs 24, a size
  // of 39 for 40 bytes of value, state 4 after the last valid 3, command 9 after 8. The limit is
  // thereby pinned to its exact place.
  const std::vector<Case> cases = {
      {"body of another kind", {Kind::SetState, HelloRequest{}}},
      {"short property header", {Kind::GetProperty, PropertyRequest{Bytes(23), {}, 40}}},
      {"property beyond its limit", {Kind::GetProperty, PropertyRequest{Bytes(kMaxPropertyBytes + 1), {}, 40}}},
      {"value room beyond its limit", {Kind::GetProperty, PropertyRequest{Bytes(40), {}, kMaxPropertyData + 1}}},
      {"set value and size disagree", {Kind::SetProperty, PropertyRequest{Bytes(40), Bytes(40), 39}}},
      {"no buffers", {Kind::OpenStream, OpenStreamRequest{Bytes(152), 0}}},
      {"too many buffers", {Kind::OpenStream, OpenStreamRequest{Bytes(152), kMaxSlots + 1}}},
      {"short format", {Kind::OpenStream, OpenStreamRequest{Bytes(63), 2}}},
      {"state 4", {Kind::SetState, StateRequest{4}}},
      {"kind of the first version", {static_cast<Kind>(10), EmptyRequest{}}},
      {"command 0", {Kind::Command, CommandRequest{0}}},
      {"command 9", {Kind::Command, CommandRequest{9}}},
      {"unknown kind", {static_cast<Kind>(16), EmptyRequest{}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(EncodeRequest(c.request));
  }
  struct ReplyCase {
    const char* what;
    Reply reply;
  };
  // The memory case keeps each field at its own maximum, yet 8 slots of 64 MiB make 512 MiB, twice
  // kMaxStreamMemory, so the product has to be checked as well. The empty range runs from 5 to 4.
  // The name with a nul is built with an explicit length, as a plain literal would end at the nul.
  const std::vector<ReplyCase> replies = {
      {"failure with a body", {Kind::OpenStream, kernel::STATUS_DEVICE_BUSY, OpenStreamReply{u"x", 1, 1}}},
      {"property failure without its count", {Kind::GetProperty, kernel::STATUS_NOT_SUPPORTED, EmptyReply{}}},
      {"success without its body", {Kind::OpenStream, 0, EmptyReply{}}},
      {"memory beyond its limit", {Kind::OpenStream, 0, OpenStreamReply{u"x", kMaxSlots, kMaxSlotBytes}}},
      {"no name", {Kind::OpenStream, 0, OpenStreamReply{u"", 1, 1}}},
      {"name with a nul", {Kind::OpenStream, 0, OpenStreamReply{std::u16string(u"a\0b", 3), 1, 1}}},
      {"data and count disagree", {Kind::GetProperty, 0, PropertyReply{40, Bytes(39)}}},
      {"too many formats", {Kind::OfferedFormats, 0, FormatsReply{std::vector<kernel::ks::KsDataRangeVideo>(kMaxFormats + 1, Range(1, 1))}}},
      {"format of another size", {Kind::OfferedFormats, 0, FormatsReply{{kernel::ks::KsDataRangeVideo{}}}}},
      {"empty range", {Kind::PropertySets, 0, PropertySetsReply{{{kernel::ks::Guid{}, {{1, true, true, 40, 40, true, 5, 4, 1, false, 0}}}}}}},
      {"stream format while not streaming", {Kind::HostStatus, 0, HostStatusReply{true, false, Bytes(8), 0, 0, 0}}},
  };
  for (const ReplyCase& c : replies) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(EncodeReply(c.reply));
  }
}

// Malformed messages as a peer might send them: each is refused whole.
TEST(HostProtocolTest, DecodingRefusesMalformedRequests) {
  // The valid message that each case copies and damages. After the 16-byte header come the
  // property's size in 4 bytes, the property itself, and the room for the value in the last 4
  // bytes; the offsets below follow this layout.
  const Bytes good = *EncodeRequest({Kind::GetProperty, PropertyRequest{PropertyHeader(0, 1), {}, 40}});
  struct Case {
    const char* what;
    std::function<void(Bytes&)> spoil;
  };
  // Kind occupies bytes 6 and 7 with the low byte first, so the reply bit 0x8000 is 0x80 in byte
  // 7. The size 0xFFFFFFD8 is 2^32 - 40: adding 40 in 32 bits gives 0, which would look as if it
  // fitted, so the sum has to be taken in 64 bits.
  const std::vector<Case> cases = {
      {"empty", [](Bytes& m) { m.clear(); }},
      {"header only", [](Bytes& m) { m.resize(kHeaderSize); }},
      {"short header", [](Bytes& m) { m.resize(kHeaderSize - 1); }},
      {"wrong magic", [](Bytes& m) { m[0] ^= 1; }},
      {"first version", [](Bytes& m) { m[4] = 1; }},
      {"unknown kind", [](Bytes& m) { m[6] = 99; }},
      {"reply bit on a request", [](Bytes& m) { m[7] |= 0x80; }},
      {"reserved set", [](Bytes& m) { m[12] = 1; }},
      {"body size too large", [](Bytes& m) { Poke32(m, 8, static_cast<std::uint32_t>(m.size())); }},
      {"body size too small", [](Bytes& m) { Poke32(m, 8, static_cast<std::uint32_t>(m.size() - kHeaderSize - 1)); }},
      {"trailing byte", [](Bytes& m) { m.push_back(0); FixBodySize(m); }},
      {"truncated body", [](Bytes& m) { m.pop_back(); FixBodySize(m); }},
      {"property size past the body", [](Bytes& m) { Poke32(m, kHeaderSize, 0xFFFFFFFF); }},
      {"property size 2^32-40 wraps 32 bits", [](Bytes& m) { Poke32(m, kHeaderSize, 0xFFFFFFD8); }},
      {"property shorter than its header", [](Bytes& m) {
         // Announces 20 bytes and removes bytes 20 to 39 of the property, so sizes and contents
         // agree throughout. What remains wrong is that 20 bytes cannot hold the 24-byte header.
         Poke32(m, kHeaderSize, 20);
         m.erase(m.begin() + kHeaderSize + 4 + 20, m.begin() + kHeaderSize + 4 + 40);
         FixBodySize(m);
       }},
      {"value room beyond the limit", [](Bytes& m) { Poke32(m, m.size() - 4, kMaxPropertyData + 1); }},
  };
  // The undamaged message must decode, or the refusals below would prove nothing.
  ASSERT_TRUE(DecodeRequest(good));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes message = good;
    c.spoil(message);
    EXPECT_FALSE(DecodeRequest(message));
  }
  // Field checks of other kinds, written by hand.
  auto message = [](Kind kind, std::vector<std::uint32_t> words) {
    // Starts from a zeroed header, which leaves the reply bit clear and the reserved field at 0 as
    // a request needs.
    Bytes m(kHeaderSize);
    Poke32(m, 0, kMagic);
    // Version and kind are 16-bit fields, but the values used here fit in the low byte and the
    // high byte stays 0.
    m[4] = kVersion;
    m[6] = static_cast<std::uint8_t>(kind);
    // Each word adds 4 bytes at the end and is written there, so {3} gives a body of 4 bytes and a
    // message of 20.
    for (std::uint32_t w : words) {
      m.resize(m.size() + 4);
      Poke32(m, m.size() - 4, w);
    }
    FixBodySize(m);
    return m;
  };
  // The accepted state 3 shows that the hand-made header is valid; the refusal of 4 then rests on
  // the value alone.
  EXPECT_TRUE(DecodeRequest(message(Kind::SetState, {3})));
  EXPECT_FALSE(DecodeRequest(message(Kind::SetState, {4})));
  // The first version's frame wait and give-back are no kinds of this one.
  EXPECT_FALSE(DecodeRequest(message(static_cast<Kind>(10), {0xFFFFFFFF, 100})));
  EXPECT_FALSE(DecodeRequest(message(static_cast<Kind>(11), {0})));
  EXPECT_FALSE(DecodeRequest(message(Kind::Command, {9})));
  EXPECT_FALSE(DecodeRequest(message(Kind::Ping, {0})));  // a body where none belongs
}

TEST(HostProtocolTest, DecodingRefusesMalformedReplies) {
  // After the status come the name's length in characters, its 4 characters in 8 bytes, the slot
  // count in 4 bytes and the slot size in 8. A longer name here would move the offsets used in the
  // cases.
  const Bytes open = *EncodeReply({Kind::OpenStream, 0, OpenStreamReply{u"name", 3, 1000}});
  // One set with one default item: the set count, the 16-byte Guid, the item count, then the
  // item's 4-byte id followed by its first flag. The last three cases address these places.
  const Bytes sets = *EncodeReply({Kind::PropertySets, 0, PropertySetsReply{{{kernel::ks::Guid{}, {WireItem{}}}}}});
  struct Case {
    const char* what;
    const Bytes* base;
    Kind expected;
    std::function<void(Bytes&)> spoil;
  };
  const std::size_t body = kHeaderSize + 4;  // after the status
  // The slot count is at body + 12 and the slot size at body + 16. Writing 1 into the size's upper
  // half, at body + 20, makes it 2^32 + 1000, which a reader of the low half alone would take for
  // 1000.
  const std::vector<Case> cases = {
      {"answers another request", &open, Kind::Ping, [](Bytes&) {}},
      {"request bit missing", &open, Kind::OpenStream, [](Bytes& m) { m[7] &= 0x7F; }},
      {"failure with a body", &open, Kind::OpenStream, [](Bytes& m) { Poke32(m, kHeaderSize, 0xC000009D); }},
      {"name longer than the body", &open, Kind::OpenStream, [&](Bytes& m) { Poke32(m, body, 1000); }},
      {"name beyond its limit", &open, Kind::OpenStream, [&](Bytes& m) { Poke32(m, body, kMaxNameChars + 1); }},
      {"name with a nul", &open, Kind::OpenStream, [&](Bytes& m) { m[body + 4] = 0; m[body + 5] = 0; }},
      {"no slots", &open, Kind::OpenStream, [&](Bytes& m) { Poke32(m, body + 4 + 8, 0); }},
      {"slot bytes past 2^32", &open, Kind::OpenStream, [&](Bytes& m) { Poke32(m, body + 4 + 8 + 4 + 4, 1); }},
      {"set count beyond the limit", &sets, Kind::PropertySets, [&](Bytes& m) { Poke32(m, body, kMaxPropertySets + 1); }},
      {"item count past the body", &sets, Kind::PropertySets, [&](Bytes& m) { Poke32(m, body + 4 + 16, 2); }},
      {"flag neither 0 nor 1", &sets, Kind::PropertySets, [&](Bytes& m) { m[body + 4 + 16 + 4 + 4] = 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes message = *c.base;
    // Checks the untouched reply under its own kind first. The first case then changes no byte and
    // differs in the expected kind alone.
    ASSERT_TRUE(DecodeReply(message, c.base == &open ? Kind::OpenStream : Kind::PropertySets));
    c.spoil(message);
    EXPECT_FALSE(DecodeReply(message, c.expected));
  }
}

TEST(HostProtocolTest, BodySizeComesFromAValidHeaderOnly) {
  const Bytes message = *EncodeReply({Kind::OpenStream, 0, OpenStreamReply{u"name", 3, 1000}});
  // The header is passed without its body, as a pipe reader has it when it must decide how much
  // more to read.
  EXPECT_EQ(BodySizeOf(std::span(message).first(kHeaderSize)), message.size() - kHeaderSize);
  Bytes huge = message;
  // One byte over the limit, 262145, is refused from the header, before a reader would set aside
  // memory for the body.
  Poke32(huge, 8, static_cast<std::uint32_t>(kMaxBodyBytes + 1));
  EXPECT_FALSE(BodySizeOf(std::span(huge).first(kHeaderSize)));
  Bytes foreign = message;
  foreign[1] ^= 0xFF;
  EXPECT_FALSE(BodySizeOf(std::span(foreign).first(kHeaderSize)));
}

TEST(HostProtocolTest, ChecksumSeesEveryByteAndItsPlace) {
  Bytes a(1000, 5);
  const std::uint64_t base = FrameChecksum(a);
  // Changing the last byte catches a loop that stops early; the swapped pair below catches a sum
  // that ignores order.
  a[999] = 6;
  EXPECT_NE(FrameChecksum(a), base);
  Bytes b = {1, 2};
  Bytes c = {2, 1};
  EXPECT_NE(FrameChecksum(b), FrameChecksum(c));
  // With no bytes to mix in, 64-bit FNV-1a gives back its starting value.
  EXPECT_EQ(FrameChecksum({}), 0xCBF29CE484222325ull);
}

}  // namespace
}  // namespace devicehost::protocol
