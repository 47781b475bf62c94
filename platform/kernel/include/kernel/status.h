/*
 * Defines the signed 32-bit result code that the kernel layer and the drivers return, a set of
 * named values, and a test that sorts any code into success or failure. The sign bit carries the
 * outcome, so a caller can branch on a code that has no name here. StatusName turns a code into
 * text and plays no part in that decision.
 */
#pragma once
#include <cstdint>

namespace kernel {

// Result of every kernel-layer and driver routine, with the values the drivers use.
using NTSTATUS = std::int32_t;

constexpr NTSTATUS STATUS_SUCCESS = 0x00000000;
// Positive, so NT_SUCCESS accepts it: a caller that must tell a time-out from completion has to
// compare with this value.
constexpr NTSTATUS STATUS_TIMEOUT = 0x00000102;
// Also passes NT_SUCCESS, and a StreamRequestBlock starts with it, so a passing test alone does
// not show that a request has finished.
constexpr NTSTATUS STATUS_PENDING = 0x00000103;
// The cast turns the set top bit into the sign: 0x80000005 becomes -2147483643.
constexpr NTSTATUS STATUS_BUFFER_OVERFLOW = static_cast<NTSTATUS>(0x80000005);
constexpr NTSTATUS STATUS_DEVICE_BUSY = static_cast<NTSTATUS>(0x80000011);
constexpr NTSTATUS STATUS_NO_MORE_ENTRIES = static_cast<NTSTATUS>(0x8000001A);
constexpr NTSTATUS STATUS_UNSUCCESSFUL = static_cast<NTSTATUS>(0xC0000001);
constexpr NTSTATUS STATUS_NOT_IMPLEMENTED = static_cast<NTSTATUS>(0xC0000002);
constexpr NTSTATUS STATUS_INVALID_HANDLE = static_cast<NTSTATUS>(0xC0000008);
constexpr NTSTATUS STATUS_INVALID_PARAMETER = static_cast<NTSTATUS>(0xC000000D);
constexpr NTSTATUS STATUS_NO_SUCH_DEVICE = static_cast<NTSTATUS>(0xC000000E);
constexpr NTSTATUS STATUS_END_OF_FILE = static_cast<NTSTATUS>(0xC0000011);
constexpr NTSTATUS STATUS_NO_MEMORY = static_cast<NTSTATUS>(0xC0000017);
constexpr NTSTATUS STATUS_BUFFER_TOO_SMALL = static_cast<NTSTATUS>(0xC0000023);
constexpr NTSTATUS STATUS_OBJECT_NAME_INVALID = static_cast<NTSTATUS>(0xC0000033);
constexpr NTSTATUS STATUS_OBJECT_NAME_NOT_FOUND = static_cast<NTSTATUS>(0xC0000034);
constexpr NTSTATUS STATUS_OBJECT_NAME_COLLISION = static_cast<NTSTATUS>(0xC0000035);
constexpr NTSTATUS STATUS_OBJECT_PATH_NOT_FOUND = static_cast<NTSTATUS>(0xC000003A);
constexpr NTSTATUS STATUS_INSUFFICIENT_RESOURCES = static_cast<NTSTATUS>(0xC000009A);
constexpr NTSTATUS STATUS_DEVICE_DATA_ERROR = static_cast<NTSTATUS>(0xC000009C);
constexpr NTSTATUS STATUS_DEVICE_NOT_CONNECTED = static_cast<NTSTATUS>(0xC000009D);
constexpr NTSTATUS STATUS_IO_TIMEOUT = static_cast<NTSTATUS>(0xC00000B5);
constexpr NTSTATUS STATUS_NOT_SUPPORTED = static_cast<NTSTATUS>(0xC00000BB);
constexpr NTSTATUS STATUS_CANCELLED = static_cast<NTSTATUS>(0xC0000120);
constexpr NTSTATUS STATUS_FILE_CLOSED = static_cast<NTSTATUS>(0xC0000128);
// Begins with 0x8, unlike its 0xC neighbours, yet is negative all the same and counts as failure.
constexpr NTSTATUS STATUS_NO_DATA_DETECTED = static_cast<NTSTATUS>(0x80000022);
constexpr NTSTATUS STATUS_NO_MATCH = static_cast<NTSTATUS>(0xC0000272);

// True for zero and positive codes, such as 0x00000102; false for both the 0x8 and 0xC groups, so
// STATUS_BUFFER_OVERFLOW and STATUS_NO_MORE_ENTRIES need their own comparison where they are
// expected results.
constexpr bool NT_SUCCESS(NTSTATUS status) { return status >= 0; }

// Short name of a status for test output and traces; "unnamed status" for values without one.
const char* StatusName(NTSTATUS status);

}  // namespace kernel
