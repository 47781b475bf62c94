#pragma once
// The messages between a device host and its clients over the local pipe, and their one codec.
// Every message is a 16-byte header (magic, version, kind, body size) and a body of
// little-endian fixed-width fields. Decoding checks every field: sizes against their limits
// (computed in 64 bits), enumerations against their values, counts against what the body
// holds, and no byte left over. Encoding checks the same limits, so that neither side can send
// what the other must refuse. No address crosses: buffers are named (the stream's shared
// memory) or carried by value. Frames do not cross the pipe: they pass through the stream's
// ring in shared memory (frame_ring.h).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "kernel/ks.h"
#include "kernel/status.h"

namespace devicehost::protocol {

constexpr std::uint32_t kMagic = 0x50484448;  // "HDHP"
constexpr std::uint16_t kVersion = 2;
constexpr std::size_t kHeaderSize = 16;

// Limits of the fields; a message beyond them is refused both ways.
constexpr std::uint32_t kMaxPropertyBytes = 4096;        // property structure of a request
constexpr std::uint32_t kMaxPropertyData = 64 * 1024;    // value buffer of a property request
constexpr std::uint32_t kMaxFormatBytes = 4096;          // a data range or data format
constexpr std::uint32_t kMaxFormats = 64;
constexpr std::uint32_t kMaxPropertySets = 16;
constexpr std::uint32_t kMaxPropertyItems = 64;          // per set
constexpr std::uint32_t kMaxSlots = 8;                   // frame buffers of a stream
constexpr std::uint64_t kMaxSlotBytes = 64ull * 1024 * 1024;
constexpr std::uint64_t kMaxStreamMemory = 256ull * 1024 * 1024;
constexpr std::uint32_t kMaxNameChars = 128;             // the shared memory's name
// The largest body of any message (a property reply with its data, or the formats list).
constexpr std::uint64_t kMaxBodyBytes = 256 * 1024;

enum class Kind : std::uint16_t {
  Hello = 1,
  GetProperty = 2,
  SetProperty = 3,
  PropertySets = 4,
  OfferedFormats = 5,
  DataIntersection = 6,
  OpenStream = 7,
  SetState = 8,
  GetStreamProperty = 9,
  // 10 and 11 were the frame wait and give-back of the first version; frames now pass through
  // the stream's ring.
  CloseStream = 12,
  Ping = 13,
  HostStatus = 14,
  Command = 15,
};
constexpr std::uint16_t kReplyBit = 0x8000;

// ---- Requests ----

struct HelloRequest {
  std::uint32_t family = 0;    // the CameraFamily the client expects
  std::uint32_t instance = 0;
};
struct PropertyRequest {  // GetProperty, SetProperty, GetStreamProperty
  std::vector<std::uint8_t> property;  // begins with the 24-byte KsProperty header
  std::vector<std::uint8_t> data;      // Set: the value; Get: empty
  std::uint32_t dataSize = 0;          // Get: room for the value; Set: data's size
};
struct IntersectionRequest {
  std::vector<std::uint8_t> range;
  std::uint32_t formatSize = 0;  // room for the resulting format
};
struct OpenStreamRequest {
  std::vector<std::uint8_t> format;
  std::uint32_t bufferCount = 0;  // 1..kMaxSlots
};
struct StateRequest {
  std::uint32_t state = 0;  // KsState 0..3
};
struct CommandRequest {
  std::uint32_t command = 0;  // HostCommand 1..8
};
struct EmptyRequest {};  // PropertySets, OfferedFormats, CloseStream, Ping, HostStatus

// ---- Replies (each carries the request's status first) ----

struct HelloReply {
  std::uint32_t family = 0;
  std::uint32_t instance = 0;
  std::uint16_t productId = 0;
  bool plugged = false;
};
struct PropertyReply {
  std::uint32_t returned = 0;
  std::vector<std::uint8_t> data;  // Get: the bytes the driver reported (returned of them)
};
struct WireItem {
  std::uint32_t id = 0;
  bool supportsGet = false;
  bool supportsSet = false;
  std::uint32_t minProperty = 0;
  std::uint32_t minData = 0;
  bool hasRange = false;
  std::int32_t minimum = 0, maximum = 0, step = 0;
  bool hasDefault = false;
  std::int32_t defaultValue = 0;
};
struct WireSet {
  kernel::ks::Guid set{};
  std::vector<WireItem> items;
};
struct PropertySetsReply {
  std::vector<WireSet> sets;
};
struct FormatsReply {
  std::vector<kernel::ks::KsDataRangeVideo> formats;
};
struct IntersectionReply {
  std::uint32_t returned = 0;
  std::vector<std::uint8_t> format;
};
struct OpenStreamReply {
  // The stream's shared memory (the ring's host page, then the slots), opened read-only by the
  // client; the ring's other objects are named after it.
  std::u16string memoryName;
  std::uint32_t slotCount = 0;
  std::uint64_t slotBytes = 0;
};
struct HostStatusReply {
  bool plugged = false;
  bool streaming = false;
  std::vector<std::uint8_t> openFormat;
  std::uint64_t framesDelivered = 0;
  std::uint64_t framesCompleted = 0;
  std::uint64_t hostCpuMicroseconds = 0;
};
struct EmptyReply {};

using RequestBody = std::variant<EmptyRequest, HelloRequest, PropertyRequest, IntersectionRequest,
                                 OpenStreamRequest, StateRequest, CommandRequest>;
using ReplyBody = std::variant<EmptyReply, HelloReply, PropertyReply, PropertySetsReply,
                               FormatsReply, IntersectionReply, OpenStreamReply, HostStatusReply>;

struct Request {
  Kind kind = Kind::Ping;
  RequestBody body;
};
struct Reply {
  Kind kind = Kind::Ping;
  kernel::NTSTATUS status = kernel::STATUS_SUCCESS;
  // EmptyReply when the status is a failure, except for property and intersection replies,
  // which carry the byte count the driver reported whatever its status.
  ReplyBody body;
};

// The body type each kind carries; a message whose body does not match its kind is refused.
std::size_t RequestBodyIndex(Kind kind);
std::size_t ReplyBodyIndex(Kind kind);

// Whole messages (header and body). Encoding answers nothing for a message that breaks a
// limit or whose body does not match its kind; decoding answers nothing for any malformed
// message.
std::optional<std::vector<std::uint8_t>> EncodeRequest(const Request& request);
std::optional<Request> DecodeRequest(std::span<const std::uint8_t> message);
std::optional<std::vector<std::uint8_t>> EncodeReply(const Reply& reply);
// `expected` is the kind of the request the reply answers.
std::optional<Reply> DecodeReply(std::span<const std::uint8_t> message, Kind expected);

// The body size a header announces, for a reader that takes the header first; nothing for a
// header that is not ours or announces more than kMaxBodyBytes.
std::optional<std::uint32_t> BodySizeOf(std::span<const std::uint8_t> header);

// The checksum the host gives with each frame (64-bit FNV-1a over the frame's bytes).
std::uint64_t FrameChecksum(std::span<const std::uint8_t> bytes);

}  // namespace devicehost::protocol
