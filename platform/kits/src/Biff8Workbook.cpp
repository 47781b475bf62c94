#include "Biff8Workbook.h"

#include <algorithm>
#include <unordered_map>

#include "CompoundFile.h"

namespace kits {
namespace {

// Record types.
constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kCodePage = 0x0042;
constexpr uint16_t kWindow1 = 0x003D;
constexpr uint16_t kFont = 0x0031;
constexpr uint16_t kXf = 0x00E0;
constexpr uint16_t kStyle = 0x0293;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kContinue = 0x003C;
constexpr uint16_t kExtSst = 0x00FF;
constexpr uint16_t kDimensions = 0x0200;
constexpr uint16_t kWindow2 = 0x023E;
constexpr uint16_t kLabelSst = 0x00FD;

// The most a record's body holds; longer contents go on in CONTINUE records.
constexpr size_t kMaxRecordBody = 8224;
// The style records 0-14 and the cells' own format, 15.
constexpr uint16_t kCellXf = 15;
constexpr uint8_t kUtf16Flag = 0x01;

class CBytes {
public:
  void U8(uint8_t value) { m_bytes.push_back(value); }
  void U16(uint16_t value) {
    U8(static_cast<uint8_t>(value));
    U8(static_cast<uint8_t>(value >> 8));
  }
  void U32(uint32_t value) {
    U16(static_cast<uint16_t>(value));
    U16(static_cast<uint16_t>(value >> 16));
  }
  void Utf16(const wchar_t* text, size_t count) {
    for (size_t i = 0; i < count; ++i) U16(static_cast<uint16_t>(text[i]));
  }
  size_t Size() const { return m_bytes.size(); }
  std::vector<uint8_t>& Bytes() { return m_bytes; }

private:
  std::vector<uint8_t> m_bytes;
};

class CRecordStream {
public:
  void Record(uint16_t type, const std::vector<uint8_t>& body) {
    m_out.U16(type);
    m_out.U16(static_cast<uint16_t>(body.size()));
    m_out.Bytes().insert(m_out.Bytes().end(), body.begin(), body.end());
  }
  size_t Position() const { return m_out.Size(); }
  std::vector<uint8_t>& Bytes() { return m_out.Bytes(); }

private:
  CBytes m_out;
};

std::vector<uint8_t> BofBody(uint16_t substreamType) {
  CBytes body;
  body.U16(0x0600);  // BIFF8
  body.U16(substreamType);
  body.U16(0x0DBB);  // build
  body.U16(0x07CC);  // year
  body.U32(0);       // file history
  body.U32(0x0006);  // lowest version that reads the file
  return body.Bytes();
}

std::vector<uint8_t> FontBody() {
  static const char kName[] = "Arial";
  CBytes body;
  body.U16(200);     // 10 points, in twips
  body.U16(0);       // no attributes
  body.U16(0x7FFF);  // the window text colour
  body.U16(400);     // normal weight
  body.U16(0);       // no super- or subscript
  body.U8(0);        // no underline
  body.U8(0);        // family
  body.U8(0);        // character set
  body.U8(0);
  body.U8(sizeof(kName) - 1);
  body.U8(0);  // 8-bit characters
  for (size_t i = 0; i + 1 < sizeof(kName); ++i) body.U8(static_cast<uint8_t>(kName[i]));
  return body.Bytes();
}

std::vector<uint8_t> XfBody(bool bStyle, uint8_t usedAttributes) {
  CBytes body;
  body.U16(0);                           // font 0
  body.U16(0);                           // format "General"
  body.U16(bStyle ? 0xFFF5 : 0x0001);    // locked; a style record, or a cell record of style 0
  body.U8(0x20);                         // aligned to the bottom
  body.U8(0);                            // no rotation
  body.U8(0);                            // no indent
  body.U8(usedAttributes);
  body.U32(0);                           // no borders
  body.U32(0);
  body.U16(0x20C0);                      // no pattern, system colours
  return body.Bytes();
}

// The shared string table: every distinct text once, in order of first use.
struct SStringTable {
  std::vector<const std::wstring*> texts;
  std::unordered_map<std::wstring, uint32_t> index;
  uint32_t nReferences = 0;

  uint32_t Add(const std::wstring& text) {
    ++nReferences;
    const auto found = index.find(text);
    if (found != index.end()) return found->second;
    const uint32_t n = static_cast<uint32_t>(texts.size());
    texts.push_back(&index.emplace(text, n).first->first);
    return n;
  }
};

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Where a string of the table begins: its record's start in the stream and its offset there.
struct SStringPlace {
  size_t recordStart;
  size_t offsetInRecord;
};

// Writes the SST record and its CONTINUE records. A string's header never splits from its
// first characters, a split string goes on after a flags byte, and a split never falls
// between the two halves of a surrogate pair, which a reader decoding each piece would lose.
std::vector<SStringPlace> WriteStringTable(CRecordStream& stream, const SStringTable& table) {
  std::vector<std::vector<uint8_t>> records(1);
  std::vector<std::pair<size_t, size_t>> places;  // record number, offset in its body
  CBytes header;
  header.U32(table.nReferences);
  header.U32(static_cast<uint32_t>(table.texts.size()));
  records.back() = header.Bytes();

  auto append16 = [&](uint16_t value) {
    records.back().push_back(static_cast<uint8_t>(value));
    records.back().push_back(static_cast<uint8_t>(value >> 8));
  };
  for (const std::wstring* pText : table.texts) {
    const std::wstring& text = *pText;
    const size_t nFirst = std::min<size_t>(text.size(), 2);
    if (records.back().size() + 3 + 2 * nFirst > kMaxRecordBody) records.emplace_back();
    places.emplace_back(records.size() - 1, records.back().size());
    append16(static_cast<uint16_t>(text.size()));
    records.back().push_back(kUtf16Flag);
    size_t pos = 0;
    while (pos < text.size()) {
      size_t n = std::min((kMaxRecordBody - records.back().size()) / 2, text.size() - pos);
      if (n > 0 && pos + n < text.size() && IsHighSurrogate(text[pos + n - 1])) --n;
      for (size_t i = 0; i < n; ++i) append16(static_cast<uint16_t>(text[pos + i]));
      pos += n;
      if (pos < text.size()) {
        records.emplace_back();
        records.back().push_back(kUtf16Flag);
      }
    }
  }

  std::vector<size_t> recordStarts;
  for (size_t i = 0; i < records.size(); ++i) {
    recordStarts.push_back(stream.Position());
    stream.Record(i == 0 ? kSst : kContinue, records[i]);
  }
  std::vector<SStringPlace> result;
  result.reserve(places.size());
  for (const auto& [record, offset] : places) result.push_back({recordStarts[record], 4 + offset});
  return result;
}

// The index into the string table by buckets, each giving where its first string begins.
std::vector<uint8_t> ExtSstBody(const std::vector<SStringPlace>& places) {
  const size_t nPerBucket = std::max<size_t>(8, (places.size() + 127) / 128);
  CBytes body;
  body.U16(static_cast<uint16_t>(nPerBucket));
  for (size_t i = 0; i < places.size(); i += nPerBucket) {
    body.U32(static_cast<uint32_t>(places[i].recordStart + places[i].offsetInRecord));
    body.U16(static_cast<uint16_t>(places[i].offsetInRecord));
    body.U16(0);
  }
  return body.Bytes();
}

}  // namespace

std::vector<uint8_t> BuildBiff8Workbook(const std::wstring& sheetName,
                                        const std::vector<std::vector<std::wstring>>& rows) {
  SStringTable table;
  struct SCell {
    uint16_t row, col;
    uint32_t sst;
  };
  std::vector<SCell> cells;
  size_t nCols = 0;
  size_t nRows = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      if (rows[r][c].empty()) continue;
      cells.push_back({static_cast<uint16_t>(r), static_cast<uint16_t>(c), table.Add(rows[r][c])});
      nCols = std::max(nCols, c + 1);
      nRows = r + 1;
    }
  }

  CRecordStream stream;
  stream.Record(kBof, BofBody(0x0005));
  {
    CBytes body;
    body.U16(1200);  // texts are UTF-16
    stream.Record(kCodePage, body.Bytes());
  }
  {
    CBytes body;
    for (uint16_t value : {0, 0, 0x25BC, 0x1572, 0x0038, 0, 0, 1, 0x0258}) body.U16(value);
    stream.Record(kWindow1, body.Bytes());
  }
  // Font index 4 does not exist in the format: five records give fonts 0-3 and 5.
  for (int i = 0; i < 5; ++i) stream.Record(kFont, FontBody());
  stream.Record(kXf, XfBody(true, 0));
  for (int i = 1; i < kCellXf; ++i) stream.Record(kXf, XfBody(true, 0xF4));
  stream.Record(kXf, XfBody(false, 0));
  {
    CBytes body;
    body.U16(0x8000);  // built-in style of record 0
    body.U8(0);        // "Normal"
    body.U8(0xFF);
    stream.Record(kStyle, body.Bytes());
  }
  const size_t boundSheetAt = stream.Position();
  {
    CBytes body;
    body.U32(0);  // the sheet's position, set once known
    body.U16(0);  // a visible worksheet
    body.U8(static_cast<uint8_t>(sheetName.size()));
    body.U8(kUtf16Flag);
    body.Utf16(sheetName.data(), sheetName.size());
    stream.Record(kBoundSheet, body.Bytes());
  }
  const std::vector<SStringPlace> places = WriteStringTable(stream, table);
  stream.Record(kExtSst, ExtSstBody(places));
  stream.Record(kEof, {});

  const size_t sheetAt = stream.Position();
  for (int i = 0; i < 4; ++i) stream.Bytes()[boundSheetAt + 4 + i] = static_cast<uint8_t>(sheetAt >> (8 * i));
  stream.Record(kBof, BofBody(0x0010));
  {
    CBytes body;
    body.U32(0);
    body.U32(static_cast<uint32_t>(nRows));
    body.U16(0);
    body.U16(static_cast<uint16_t>(nCols));
    body.U16(0);
    stream.Record(kDimensions, body.Bytes());
  }
  {
    CBytes body;
    body.U16(0x06B6);  // gridlines, headings, zero values, outline symbols; selected and shown
    body.U16(0);       // top row
    body.U16(0);       // left column
    body.U32(64);      // gridlines in the window text colour
    body.U16(0);
    body.U16(0);
    body.U32(0);
    stream.Record(kWindow2, body.Bytes());
  }
  for (const SCell& cell : cells) {
    CBytes body;
    body.U16(cell.row);
    body.U16(cell.col);
    body.U16(kCellXf);
    body.U32(cell.sst);
    stream.Record(kLabelSst, body.Bytes());
  }
  stream.Record(kEof, {});
  if (stream.Bytes().size() > kMaxCompoundStreamBytes) return {};
  return std::move(stream.Bytes());
}

}  // namespace kits
