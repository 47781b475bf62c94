#pragma once
// Fixed-size items of the record and list archives: little-endian 32-bit integers, raw
// doubles and raw blocks. Every read takes exactly the bytes it needs or raises the
// framework's archive exception with the cause endOfFile.
#include <cstddef>
#include <cstdint>

#include <framework/framework.h>

namespace measurix::archive_io {

void ReadExact(CArchive& ar, void* data, std::size_t bytes);
void WriteRaw(CArchive& ar, const void* data, std::size_t bytes);

std::int32_t ReadInt32(CArchive& ar);
void WriteInt32(CArchive& ar, std::int32_t value);

double ReadDouble(CArchive& ar);
void WriteDouble(CArchive& ar, double value);

CPoint ReadPoint(CArchive& ar);
void WritePoint(CArchive& ar, const CPoint& point);

CString ReadString(CArchive& ar);
void WriteString(CArchive& ar, const CString& text);

}  // namespace measurix::archive_io
