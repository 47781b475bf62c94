// A result-list archive is outside input (the tail of every result file). Malformed archives
// end in the archive exception: no crash, no read past the data, no allocation sized from an
// unchecked count; records read completely before the fault stay in the list.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "api/ResultListApi.h"
#include "api/ToolDllApi.h"

using namespace measurix_test;

namespace {

// Builds result-list archives byte by byte, loads each one into a new list and compares what
// happened with what the case expects. The helpers write the head of a record, so that a case can
// place a bad count or size exactly where the reader meets it. Each load is summed up in an
// Outcome, whose cause stays -1 unless an archive exception arrives. Malformed cases must end in
// endOfFile without a load event, while odd but complete ones must load with one event. The last
// test cuts a real stored archive at every length to cover the places the hand-made cases don't
// reach.
struct Outcome {
  bool threw = false;
  int cause = -1;
  int size = 0;
  int loadEvents = 0;
};

// The user pointer carries the address of the counter, so no global is needed; events other than
// the load event are ignored.
void CountLoads(int nEvent, int, void* pUser, CResultList*) {
  if (nEvent == RLEVENT_LOAD) ++*static_cast<int*>(pUser);
}

// Catches CArchiveException alone, so an exception of another type leaves this function and fails
// the test. The size is read after the try block on both paths, because records loaded before a
// fault are counted too.
Outcome LoadIntoFreshList(const Bytes& bytes) {
  Outcome outcome;
  const HTOOLOBJECT list = QV_ToolDll_CreateResultList();
  // Registered before loading, or the load event would be missed. The counter lives in outcome,
  // which outlives the list deleted below.
  QV_ResultList_AddEventHandleFun(list, &CountLoads, &outcome.loadEvents);
  try {
    LoadFromBytes(bytes, [&](CArchive& ar) { QV_ResultList_Serialize(list, &ar); });
  } catch (CArchiveException& e) {
    outcome.threw = true;
    outcome.cause = e.m_cause;
  }
  outcome.size = QV_ResultList_GetSize(list);
  QV_ToolDll_DeleteObject(list);
  // Pictures of the records read stay in the library until released.
  const HTOOLOBJECT janitor = QV_ToolDll_CreateResultList();
  QV_ResultList_ClearInvalidImage(janitor);
  QV_ToolDll_DeleteObject(janitor);
  return outcome;
}

// A complete record with the given tool type and nothing else.
Bytes EmptyRecord(int type) {
  Bytes out;
  // Id 1, not selected, then the type; the twelve zeros that follow are the counts of the record's
  // twelve arrays.
  out << 1 << 0 << type;
  for (int i = 0; i < 12; ++i) out << 0;
  return out;
}

// The head of a record: id, selection, type and `zeroCounts` empty arrays.
Bytes RecordHead(int zeroCounts) {
  Bytes out;
  out << 1 << 0 << 3;
  for (int i = 0; i < zeroCounts; ++i) out << 0;
  return out;
}

// Positions among a record's twelve array counts. After RecordHead(7) the next int is read as the
// string count, after RecordHead(10) as the picture count; the cases below also use 5 for values
// and 11 for description rows.
constexpr int kCountsBeforeStrings = 7;
constexpr int kCountsBeforePictures = 10;

// recordsKept is the number of records that are complete before the fault; a record that breaks
// off inside is not counted.
struct MalformedCase {
  const char* name;
  Bytes bytes;
  int recordsKept;
};

std::vector<MalformedCase> MalformedArchives() {
  std::vector<MalformedCase> cases;
  cases.push_back({"no bytes at all", {}, 0});
  cases.push_back({"count cut short", {0x01, 0x00}, 0});
  {
    Bytes b;
    b << 1;
    cases.push_back({"count without records", b, 0});
  }
  {
    Bytes b;
    b << 2 << EmptyRecord(3) << 1 << 0;
    cases.push_back({"second record cut short", b, 1});
  }
  {
    Bytes b;
    // Two records are present out of 2147483647 announced: both are kept, and the fault comes on
    // reading the third.
    b << 0x7FFFFFFF << EmptyRecord(3) << EmptyRecord(4);
    cases.push_back({"record count far beyond the data", b, 2});
  }
  {
    Bytes b;
    // The values 5 and 6 make up one whole point, so the data ends at the second.
    b << 1 << 1 << 0 << 3 << 0x7FFFFFFF << 5 << 6;
    cases.push_back({"point count far beyond the data", b, 0});
  }
  {
    Bytes b;
    // 0x40000000 values of 8 bytes are 2^33 bytes, which wraps to 0 in 32 bits; one value is
    // present.
    b << 1 << RecordHead(5) << 0x40000000 << 1.0;
    cases.push_back({"value count far beyond the data", b, 0});
  }
  {
    Bytes b;
    // In the CArchive string format FF FE FF marks wide text, and the all-ones byte and word after
    // it pass the length on to a 32-bit field. 0x7FFFFFFF characters of two bytes are 4294967294
    // bytes, which is -2 as a signed 32-bit number.
    b << 1 << RecordHead(kCountsBeforeStrings) << 1 << Bytes{0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF,
                                                                0xFF, 0xFF, 0xFF, 0x7F, 'a', 0};
    cases.push_back({"wide string of 2^31 characters", b, 0});
  }
  {
    Bytes b;
    // 0xFFFD is the largest length the 16-bit field can hold, since FFFE and FFFF have meanings of
    // their own there.
    b << 1 << RecordHead(kCountsBeforeStrings) << 1 << Bytes{0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF};
    cases.push_back({"wide string of 65533 characters, none present", b, 0});
  }
  {
    Bytes b;
    b << 1 << RecordHead(kCountsBeforeStrings) << 1 << Bytes{0xFF, 0xFE, 0xFF, 0x05, 'a', 0};
    cases.push_back({"wide string cut inside its characters", b, 0});
  }
  {
    Bytes b;
    b << 1 << RecordHead(kCountsBeforeStrings) << 1 << Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'};
    cases.push_back({"narrow string of 2^31 bytes", b, 0});
  }
  {
    Bytes b;
    // FF announces a 16-bit field, of which one byte is present.
    b << 1 << RecordHead(kCountsBeforeStrings) << 1 << Bytes{0xFF, 0xFE};
    cases.push_back({"string cut inside its marker", b, 0});
  }
  {
    Bytes b;
    // At four bytes a pixel, 65536 x 65536 x 4 is 2^34, which wraps to 0 in 32 bits.
    b << 1 << RecordHead(kCountsBeforePictures) << 1 << 65536 << 65536 << 1 << Bytes(64, 7);
    cases.push_back({"picture of 2^34 bytes", b, 0});
  }
  {
    Bytes b;
    // 46341 is the smallest side whose square, 2147488281, exceeds the largest signed 32-bit
    // number.
    b << 1 << RecordHead(kCountsBeforePictures) << 1 << 46341 << 46341 << 1 << Bytes(64, 7);
    cases.push_back({"picture whose byte count passes 2^31", b, 0});
  }
  {
    Bytes b;
    // The product of the sides is 2^62, and times four it is 2^64, which wraps to 0 even in 64
    // bits.
    b << 1 << RecordHead(kCountsBeforePictures) << 1 << INT32_MIN << INT32_MIN << 1 << Bytes(8, 7);
    cases.push_back({"picture whose byte count passes 2^64", b, 0});
  }
  {
    Bytes b;
    // Two negative sides multiply to a positive 4900000000, so a check of the product alone would
    // not notice them.
    b << 1 << RecordHead(kCountsBeforePictures) << 1 << -70000 << -70000 << 1 << Bytes(8, 7);
    cases.push_back({"picture with both sizes negative and no bytes", b, 0});
  }
  {
    Bytes b;
    b << 1 << RecordHead(kCountsBeforePictures) << 0x7FFFFFFF << 1 << 1 << 1 << Bytes(4, 9);
    cases.push_back({"picture count far beyond the data", b, 0});
  }
  {
    Bytes b;
    // Three rows are announced and one string follows, although a row needs both a name and a
    // value.
    b << 1 << RecordHead(11) << 3 << std::wstring(L"a");
    cases.push_back({"description rows cut short", b, 0});
  }
  return cases;
}

TEST(HostArchiveInputTest, MalformedArchivesRaiseEndOfFileAndKeepCompleteRecords) {
  for (const MalformedCase& c : MalformedArchives()) {
    const Outcome outcome = LoadIntoFreshList(c.bytes);
    EXPECT_TRUE(outcome.threw) << c.name;
    EXPECT_EQ(outcome.cause, CArchiveException::endOfFile) << c.name;
    EXPECT_EQ(outcome.size, c.recordsKept) << c.name;
    EXPECT_EQ(outcome.loadEvents, 0) << c.name;
  }
}

TEST(HostArchiveInputTest, OddButWellFormedArchivesLoad) {
  struct WellFormed {
    const char* name;
    Bytes bytes;
    int records;
  };
  std::vector<WellFormed> cases;
  {
    Bytes b;
    // A negative count is expected to act as zero, for records here and for arrays in the next
    // case.
    b << -5;
    cases.push_back({"negative record count", b, 0});
  }
  {
    Bytes b;
    b << 1 << 1 << 0 << 3;
    for (int i = 0; i < 12; ++i) b << -1;
    cases.push_back({"every array count negative", b, 1});
  }
  {
    Bytes b;
    b << 1 << RecordHead(kCountsBeforeStrings) << 1 << Bytes{0x03, 'a', 'b', 'c'};
    for (int i = 0; i < 5; ++i) b << 0;
    cases.push_back({"narrow string", b, 1});
  }
  {
    Bytes b;
    // Zero width means no pixel bytes, so the last 0 is read as the count of description rows.
    b << 1 << RecordHead(kCountsBeforePictures) << 1 << 0 << 5 << 1 << 0;
    cases.push_back({"picture of zero width", b, 1});
  }
  for (const WellFormed& c : cases) {
    const Outcome outcome = LoadIntoFreshList(c.bytes);
    EXPECT_FALSE(outcome.threw) << c.name;
    EXPECT_EQ(outcome.size, c.records) << c.name;
    EXPECT_EQ(outcome.loadEvents, 1) << c.name;
  }
}

TEST(HostArchiveInputTest, NarrowStringIsReadThroughTheCodePage) {
  Bytes b;
  b << 1 << RecordHead(kCountsBeforeStrings) << 1 << Bytes{0x03, 'a', 'b', 'c'};
  for (int i = 0; i < 5; ++i) b << 0;
  const HTOOLOBJECT list = QV_ToolDll_CreateResultList();
  LoadFromBytes(b, [&](CArchive& ar) { QV_ResultList_Serialize(list, &ar); });
  // Stops before GetAt's result is dereferenced if no record was loaded.
  ASSERT_EQ(QV_ResultList_GetSize(list), 1);
  EXPECT_EQ(QV_ResultList_GetAt(list, 0)->m_arrStrings[0], CString(L"abc"));
  QV_ToolDll_DeleteObject(list);
}

// Fills arrays of several kinds, so the cuts fall inside counts, strings, pixels and description
// rows.
TEST(HostArchiveInputTest, EveryProperPrefixOfAValidArchiveFailsCleanly) {
  BYTE pixels[3 * 2 * 4];
  for (int i = 0; i < 24; ++i) pixels[i] = static_cast<BYTE>(i);
  const HTOOLOBJECT source = QV_ToolDll_CreateResultList();
  CObjectResult record;
  record.m_nToolType = 3;
  record.m_arrLines.Add(S_ObjectLine{CPoint(1, 2), CPoint(30, 40)});
  record.m_arrValues.Add(12.5);
  // 300 characters don't fit the one-byte length, so some prefixes end inside the longer length
  // form.
  record.m_arrStrings.Add(CString(std::wstring(300, L'字').c_str()));
  record.m_arrColors.Add(0x0000FF);
  record.m_arrAdjust.Add(S_AdjustData{1, 2, 3, 4, 1.0f, 2.0f, 3.0});
  record.m_arrImages.Add(S_ImageData{1, pixels, 3, 2});
  S_ResultDescribe row;
  row.strName = L"单位";
  row.strValue = L"mm";
  record.m_arrDescribe.Add(row);
  QV_ResultList_Add(source, &record);
  const Bytes firstOnly = StoreToBytes([&](CArchive& ar) { QV_ResultList_Serialize(source, &ar); });
  QV_ResultList_Add(source, &record);
  const Bytes archive = StoreToBytes([&](CArchive& ar) { QV_ResultList_Serialize(source, &ar); });
  QV_ToolDll_DeleteObject(source);
  // The count, then the first record's bytes: a prefix that holds them keeps that record.
  const std::size_t firstRecordEnd = firstOnly.size();

  // Stops one byte short of the whole archive. With firstRecordEnd bytes the first record is
  // complete, but the count says 2, so the load still throws and keeps one record; with one byte
  // less it keeps none.
  for (std::size_t length = 0; length < archive.size(); ++length) {
    const Bytes prefix(archive.begin(), archive.begin() + static_cast<std::ptrdiff_t>(length));
    const Outcome outcome = LoadIntoFreshList(prefix);
    ASSERT_TRUE(outcome.threw) << length;
    EXPECT_EQ(outcome.cause, CArchiveException::endOfFile) << length;
    EXPECT_EQ(outcome.size, length >= firstRecordEnd ? 1 : 0) << length;
    EXPECT_EQ(outcome.loadEvents, 0) << length;
  }
  // The uncut archive loads, which shows that the failures above come from the cutting and not
  // from the data.
  EXPECT_FALSE(LoadIntoFreshList(archive).threw);
  EXPECT_EQ(LoadIntoFreshList(archive).size, 2);
}

}  // namespace
