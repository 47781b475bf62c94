// The measurement record: its archive form byte for byte, loading, deep copies and the
// picture-buffer registries.
#include <gtest/gtest.h>

#include <functional>

#include "ArchiveBytes.h"
#include "api/ResultListApi.h"
#include "api/ToolDllApi.h"
#include "record/ImageBuffers.h"
#include "record/ObjectResult.h"

using namespace measurix_test;

namespace {

// The record is not const because the same Serialize both stores and loads, depending on the
// archive's direction. The loading helper below uses it the other way round.
Bytes Store(CObjectResult& record) {
  return StoreToBytes([&](CArchive& ar) { record.Serialize(ar); });
}

void Load(CObjectResult& record, const Bytes& bytes) {
  LoadFromBytes(bytes, [&](CArchive& ar) { record.Serialize(ar); });
}

// An empty array is stored as its count alone, one zero int, so this stands for n empty arrays in
// a row. The order of the twelve arrays is: points, lines, rectangles, circles, ellipses, values,
// integers, strings, colours, adjustments, pictures, description rows.
Bytes Counts(int n) {
  Bytes out;
  for (int i = 0; i < n; ++i) out << 0;
  return out;
}

S_ResultDescribe Row(const wchar_t* name, const wchar_t* value) {
  S_ResultDescribe row;
  row.strName = name;
  row.strValue = value;
  return row;
}

class RecordArchiveTest : public ::testing::Test {
 protected:
  // The picture registries are shared by all records in the process. Without this, buffers left by
  // one test would upset the absolute counts checked in another.
  void TearDown() override { measurix::FreeAllImageBuffers(); }
};

// A fresh record has tool type -1, not 0. The size is 3 ints plus 12 counts, 15 x 4 = 60 bytes.
TEST_F(RecordArchiveTest, FreshRecordIsThreeIntsAndTwelveZeroCounts) {
  CObjectResult record;
  Bytes expected;
  expected << 0 << 0 << -1 << Counts(12);
  const Bytes stored = Store(record);
  EXPECT_EQ(stored.size(), 60u);
  EXPECT_EQ(stored, expected);
}

TEST_F(RecordArchiveTest, LineRecordStoresInItsOrderAndLoadsBackOverOtherData) {
  CObjectResult record;
  record.m_nID = 7;
  record.m_bSelected = TRUE;
  record.m_nToolType = 3;
  record.m_arrLines.Add(S_ObjectLine{CPoint(1, 2), CPoint(3, 4)});
  record.m_arrValues.Add(5.5);
  record.m_arrDescribe.Add(Row(L"模式", L"直线"));
  record.m_arrDescribe.Add(Row(L"单位", L"mm"));

  Bytes expected;
  expected << 7 << 1 << 3 << 0                // id, selection, type, no points
           << 1 << 1 << 2 << 3 << 4           // one line
           << 0 << 0 << 0                     // rectangles, circles, ellipses
           << 1 << 5.5                        // one value
           << Counts(5)                       // integers, strings, colours, adjustments, pictures
           << 2 << std::wstring(L"模式") << std::wstring(L"直线") << std::wstring(L"单位")
           << std::wstring(L"mm");
  EXPECT_EQ(Store(record), expected);

  CObjectResult loaded;
  // The old id, point and string must be gone after loading: a load replaces what the record holds
  // and does not append to it, unlike loading a list.
  loaded.m_nID = 99;
  loaded.m_arrPoints.Add(CPoint(9, 9));
  loaded.m_arrStrings.Add(CString(L"old"));
  Load(loaded, expected);
  EXPECT_EQ(loaded.m_nID, 7);
  EXPECT_EQ(loaded.m_bSelected, TRUE);
  EXPECT_EQ(loaded.m_nToolType, 3);
  EXPECT_EQ(loaded.m_arrPoints.GetSize(), 0);
  EXPECT_EQ(loaded.m_arrStrings.GetSize(), 0);
  ASSERT_EQ(loaded.m_arrLines.GetSize(), 1);
  EXPECT_EQ(loaded.m_arrLines[0].ptEnd, CPoint(3, 4));
  ASSERT_EQ(loaded.m_arrDescribe.GetSize(), 2);
  EXPECT_EQ(loaded.m_arrDescribe[1].strValue, CString(L"mm"));
  // Storing the loaded record again checks the fields not compared one by one above.
  EXPECT_EQ(Store(loaded), expected);
}

// Covers the arrays the line record leaves empty, apart from pictures, which have their own test.
// Negative coordinates show that the numbers keep their sign.
TEST_F(RecordArchiveTest, EveryArrayStoresAndLoadsBackByteForByte) {
  CObjectResult record;
  record.m_nToolType = 11;
  record.m_arrPoints.Add(CPoint(-5, 6));
  record.m_arrRects.Add(S_ObjectRect{CPoint(1, 1), CPoint(-2, 8)});
  record.m_arrCircles.Add(S_ObjectCircle{CPoint(10, 20), 3.25});
  record.m_arrEllipses.Add(S_ObjectEllipse{CPoint(4, 3), CPoint(0, -1)});
  record.m_arrLongs.Add(-123456);
  record.m_arrStrings.Add(CString(L""));
  // 300 characters do not fit a one-byte length, so this string is stored with a longer length
  // prefix than the short ones.
  record.m_arrStrings.Add(CString(std::wstring(300, L'x').c_str()));
  // RGB puts red in the lowest byte, so this is stored as 0x0000FF and the green below as
  // 0x00FF00.
  record.m_arrColors.Add(RGB(255, 0, 0));
  record.m_arrColors.Add(RGB(0, 255, 0));
  record.m_arrAdjust.Add(S_AdjustData{1, -2, 3, -4, 1.5f, -0.25f, 1e300});

  Bytes expected;
  expected << 0 << 0 << 11 << 1 << -5 << 6 << 0 << 1 << 1 << 1 << -2 << 8 << 1 << 10 << 20
           << 3.25 << 1 << 4 << 3 << 0 << -1 << 0 << 1 << -123456 << 2 << std::wstring()
           << std::wstring(300, L'x') << 2 << 0x0000FF << 0x00FF00 << 1 << 1 << -2 << 3 << -4;
  const float f1 = 1.5f, f2 = -0.25f;
  const auto* p1 = reinterpret_cast<const std::uint8_t*>(&f1);
  const auto* p2 = reinterpret_cast<const std::uint8_t*>(&f2);
  // The archive holds each float as its own four bytes, so they are appended raw here, between the
  // four ints and the double of the adjustment.
  expected.insert(expected.end(), p1, p1 + 4);
  expected.insert(expected.end(), p2, p2 + 4);
  // The two zeros after the double are the counts of pictures and description rows.
  expected << 1e300 << 0 << 0;
  const Bytes stored = Store(record);
  EXPECT_EQ(stored, expected);

  CObjectResult loaded;
  Load(loaded, stored);
  EXPECT_EQ(Store(loaded), stored);
  EXPECT_EQ(loaded.m_arrAdjust[0].fValue2, -0.25f);
}

// An empty string still takes four bytes: the mark FF FE FF for wide characters and a length byte
// of 0.
TEST_F(RecordArchiveTest, EmptyStringIsFfFeFf00) {
  CObjectResult record;
  record.m_arrStrings.Add(CString());
  const Bytes stored = Store(record);
  // Id, selection, type and seven counts come first, then the string count 1 and the string.
  const Bytes tail(stored.begin() + 4 * 11, stored.begin() + 4 * 12);
  EXPECT_EQ(tail, (Bytes{0xFF, 0xFE, 0xFF, 0x00}));
}

// A picture is stored as its two sizes, its type, and then 2 x 2 x 4 = 16 pixel bytes. One without
// pixels is stored with both sizes 0, whatever the record said, here 640 by 480.
TEST_F(RecordArchiveTest, PicturesWithAndWithoutPixels) {
  BYTE pixels[16];
  for (int i = 0; i < 16; ++i) pixels[i] = static_cast<BYTE>(i * 3);
  CObjectResult record;
  record.m_arrImages.Add(S_ImageData{1, pixels, 2, 2});
  record.m_arrImages.Add(S_ImageData{1, nullptr, 640, 480});

  Bytes expected;
  expected << 0 << 0 << -1 << Counts(10) << 2 << 2 << 2 << 1;
  expected.insert(expected.end(), pixels, pixels + 16);
  // Sizes 0 and 0 with type 1 are the second picture; the last 0 is the count of description rows.
  expected << 0 << 0 << 1 << 0;
  const Bytes stored = Store(record);
  EXPECT_EQ(stored, expected);

  CObjectResult loaded;
  Load(loaded, stored);
  ASSERT_EQ(loaded.m_arrImages.GetSize(), 2);
  const S_ImageData& first = loaded.m_arrImages[0];
  EXPECT_EQ(first.nType, 1);
  EXPECT_EQ(first.nWidth, 2);
  EXPECT_EQ(first.nHeight, 2);
  ASSERT_NE(first.pData, nullptr);
  EXPECT_NE(first.pData, pixels);
  EXPECT_EQ(std::memcmp(first.pData, pixels, 16), 0);
  // Loading takes its pixel memory from the library's registry, so ClearInvalidImage can find it
  // later.
  EXPECT_TRUE(measurix::IsImageBufferAllocated(first.pData));
  const S_ImageData& second = loaded.m_arrImages[1];
  // The archive still holds type 1 for this picture, but one without pixels is loaded as a blank
  // entry, type included.
  EXPECT_EQ(second.nType, 0);
  EXPECT_EQ(second.pData, nullptr);
  EXPECT_EQ(second.nWidth, 0);
  EXPECT_EQ(second.nHeight, 0);
}

TEST_F(RecordArchiveTest, NegativeCountLoadsEmptyAndReadsOnRightAfterIt) {
  Bytes bytes;
  // The points have count -1 and no data. The line array follows at once, and ten zero counts
  // complete the twelve arrays.
  bytes << 4 << 0 << 3 << -1 << 1 << 1 << 2 << 3 << 4 << Counts(10);
  CObjectResult loaded;
  Load(loaded, bytes);
  EXPECT_EQ(loaded.m_arrPoints.GetSize(), 0);
  ASSERT_EQ(loaded.m_arrLines.GetSize(), 1);
  EXPECT_EQ(loaded.m_arrLines[0].ptStart, CPoint(1, 2));
}

// The sizes -1 and -2 multiply to 2 pixels, so 8 bytes follow in the archive. They must be read
// past although no picture is kept; otherwise the filler bytes would be taken for the count of
// description rows.
TEST_F(RecordArchiveTest, PictureWithBothSizesNegativeSkipsItsBytes) {
  Bytes bytes;
  bytes << 0 << 0 << -1 << Counts(10) << 1 << -1 << -2 << 1;
  bytes << Bytes(8, 0xAB) << 0;
  CObjectResult loaded;
  Load(loaded, bytes);
  ASSERT_EQ(loaded.m_arrImages.GetSize(), 1);
  EXPECT_EQ(loaded.m_arrImages[0].pData, nullptr);
  EXPECT_EQ(loaded.m_arrDescribe.GetSize(), 0);
}

TEST_F(RecordArchiveTest, CopyIsDeepAndRegistersNewPictureBuffers) {
  BYTE pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  CObjectResult source;
  source.m_nID = 4;
  source.m_nToolType = 6;
  source.m_arrValues.Add(2.0);
  source.m_arrImages.Add(S_ImageData{1, pixels, 2, 1});
  // A picture with a width of 0 has no pixels to copy, so the copy gets a blank entry: null data,
  // and type 0 instead of 5.
  source.m_arrImages.Add(S_ImageData{5, pixels, 0, 1});
  source.m_arrDescribe.Add(Row(L"a", L"b"));
  CObjectResult copy;
  // Present before the copy, to show that Copy empties arrays that are empty in the source.
  copy.m_arrLongs.Add(1);
  // The target comes first and the source second.
  CObjectResult::Copy(&copy, &source);
  EXPECT_EQ(copy.m_nID, 4);
  EXPECT_EQ(copy.m_nToolType, 6);
  EXPECT_EQ(copy.m_arrLongs.GetSize(), 0);
  ASSERT_EQ(copy.m_arrImages.GetSize(), 2);
  EXPECT_NE(copy.m_arrImages[0].pData, pixels);
  EXPECT_EQ(std::memcmp(copy.m_arrImages[0].pData, pixels, 8), 0);
  EXPECT_TRUE(measurix::IsImageBufferAllocated(copy.m_arrImages[0].pData));
  EXPECT_EQ(copy.m_arrImages[1].pData, nullptr);
  EXPECT_EQ(copy.m_arrImages[1].nType, 0);
  EXPECT_EQ(copy.m_arrImages[1].nWidth, 0);
  // Changed after the copy; a shared row would show the new text in both records.
  source.m_arrDescribe[0].strValue = L"changed";
  EXPECT_EQ(copy.m_arrDescribe[0].strValue, CString(L"b"));
}

// A buffer is in one registry from its allocation and in a second one while it is marked as used.
// Clearing frees those that are in the first and not in the second.
TEST_F(RecordArchiveTest, ClearInvalidImageFreesOnlyUnusedBuffersInOrder) {
  std::uint8_t* a = measurix::AllocateImageBuffer(4);
  std::uint8_t* b = measurix::AllocateImageBuffer(4);
  std::uint8_t* c = measurix::AllocateImageBuffer(4);
  measurix::MarkImageBufferUsed(b);
  // The second mark changes nothing: marks are not counted, and the single release below brings
  // the number of used buffers to 0.
  measurix::MarkImageBufferUsed(b);
  CObjectResult::ClearInvalidImage();
  EXPECT_FALSE(measurix::IsImageBufferAllocated(a));
  EXPECT_TRUE(measurix::IsImageBufferAllocated(b));
  EXPECT_FALSE(measurix::IsImageBufferAllocated(c));
  EXPECT_EQ(measurix::AllImageBufferCount(), 1u);
  measurix::ReleaseImageBufferUse(b);
  EXPECT_EQ(measurix::UsedImageBufferCount(), 0u);
  CObjectResult::ClearInvalidImage();
  EXPECT_EQ(measurix::AllImageBufferCount(), 0u);
  // Clearing with nothing registered must do nothing.
  CObjectResult::ClearInvalidImage();
  EXPECT_EQ(measurix::AllImageBufferCount(), 0u);
}

// The list's side of the picture contract: hosts read the pixels of listed records, and of a
// record they have just removed, until they call ClearInvalidImage themselves.
TEST_F(RecordArchiveTest, ListedPicturesSurviveClearingRemovedOnesLastUntilIt) {
  BYTE pixels[16];
  for (int i = 0; i < 16; ++i) pixels[i] = static_cast<BYTE>(i * 7);
  CObjectResult host;
  host.m_arrImages.Add(S_ImageData{1, pixels, 2, 2});
  const HTOOLOBJECT list = QV_ToolDll_CreateResultList();
  QV_ResultList_Add(list, &host);
  // Adding the same record twice makes two copies, each with its own pixel buffer. The local
  // pixels array is not registered.
  QV_ResultList_Add(list, &host);
  BYTE* first = QV_ResultList_GetAt(list, 0)->m_arrImages[0].pData;
  BYTE* second = QV_ResultList_GetAt(list, 1)->m_arrImages[0].pData;
  // Records loaded from a file register their pictures as listed too.
  const Bytes archive = StoreToBytes([&](CArchive& ar) { QV_ResultList_Serialize(list, &ar); });
  const HTOOLOBJECT loaded = QV_ToolDll_CreateResultList();
  LoadFromBytes(archive, [&](CArchive& ar) { QV_ResultList_Serialize(loaded, &ar); });
  BYTE* third = QV_ResultList_GetAt(loaded, 0)->m_arrImages[0].pData;
  // A buffer no listed record holds, as a tool's own record leaves behind.
  std::uint8_t* stray = measurix::AllocateImageBuffer(16);
  // Two buffers in the first list, two in the loaded one, and the stray one.
  ASSERT_EQ(measurix::AllImageBufferCount(), 5u);

  QV_ResultList_ClearInvalidImage(list);
  EXPECT_FALSE(measurix::IsImageBufferAllocated(stray));
  for (BYTE* listed : {first, second, third}) {
    EXPECT_TRUE(measurix::IsImageBufferAllocated(listed));
    EXPECT_EQ(std::memcmp(listed, pixels, sizeof pixels), 0);
  }
  // The stray buffer was freed; the four that belong to listed records stay.
  EXPECT_EQ(measurix::AllImageBufferCount(), 4u);

  // Removing the record takes away the mark of its buffer but does not free the buffer. The pixels
  // stay readable until the next clearing, which the checks below confirm in that order.
  ASSERT_TRUE(QV_ResultList_RemoveAt(list, 0));
  EXPECT_TRUE(measurix::IsImageBufferAllocated(first));  // until the host clears
  EXPECT_EQ(std::memcmp(first, pixels, sizeof pixels), 0);
  QV_ResultList_ClearInvalidImage(list);
  EXPECT_FALSE(measurix::IsImageBufferAllocated(first));
  EXPECT_TRUE(measurix::IsImageBufferAllocated(second));
  EXPECT_TRUE(measurix::IsImageBufferAllocated(third));
  // Left are the second record's buffer and the two of the loaded list.
  EXPECT_EQ(measurix::AllImageBufferCount(), 3u);
  QV_ResultList_ClearInvalidImage(list);  // nothing more to free
  EXPECT_EQ(measurix::AllImageBufferCount(), 3u);
  EXPECT_EQ(std::memcmp(second, pixels, sizeof pixels), 0);

  QV_ResultList_RemoveAll(loaded);
  EXPECT_TRUE(measurix::IsImageBufferAllocated(third));
  QV_ResultList_ClearInvalidImage(list);  // library-wide: the other list's removed one goes
  EXPECT_FALSE(measurix::IsImageBufferAllocated(third));
  EXPECT_TRUE(measurix::IsImageBufferAllocated(second));
  QV_ToolDll_DeleteObject(loaded);
  QV_ToolDll_DeleteObject(list);
  // With a null object the call clears nothing: second is still registered, although the list that
  // held its record has been deleted.
  QV_ResultList_ClearInvalidImage(HTOOLOBJECT{nullptr, kToolKindResultList});  // refused handle
  EXPECT_TRUE(measurix::IsImageBufferAllocated(second));
}

// The archive ends after the first of two announced points. The exception must reach the caller,
// and the record keeps the id and the one complete point.
TEST_F(RecordArchiveTest, ShortReadRaisesEndOfFileAndKeepsWhatWasRead) {
  Bytes bytes;
  bytes << 5 << 0 << 3 << 2 << 1 << 2;  // two points announced, one present
  CObjectResult loaded;
  try {
    Load(loaded, bytes);
    // Reached when Load returns normally; without it, a load that ignored the missing data would
    // pass the first part of the test.
    FAIL() << "no exception";
  } catch (CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
  }
  EXPECT_EQ(loaded.m_nID, 5);
  EXPECT_EQ(loaded.m_arrPoints.GetSize(), 1);
}

// An element cut in the middle must not be added half filled. Each case ends inside a different
// kind of array and checks that the elements before the cut are complete and that none follows
// them.
TEST_F(RecordArchiveTest, ArrayCutShortKeepsExactlyItsWholeElements) {
  struct CutArray {
    const char* name;
    Bytes bytes;
    // Runs on the record after the failed load, once the exception has been checked.
    std::function<void(const CObjectResult&)> check;
  };
  // Id 4, selected, tool type 2. Each case adds its own number of empty arrays to reach the array
  // it cuts.
  const Bytes head = [] {
    Bytes b;
    b << 4 << 1 << 2;
    return b;
  }();
  std::vector<CutArray> cases;
  {
    Bytes b = head;
    // Five empty arrays lead to the values. Three are announced, two are complete, and the last
    // four bytes are half of the third double.
    b << Counts(5) << 3 << 1.5 << 2.5 << Bytes{0, 0, 0, 0};
    cases.push_back({"values, the third cut", b, [](const CObjectResult& r) {
                       ASSERT_EQ(r.m_arrValues.GetSize(), 2);
                       EXPECT_EQ(r.m_arrValues[0], 1.5);
                       EXPECT_EQ(r.m_arrValues[1], 2.5);
                     }});
  }
  {
    Bytes b = head;
    // 0x3F800000 and 0x40000000 are the bit patterns of the floats 1.0 and 2.0. One adjustment
    // takes 32 bytes: four ints, two floats and a double. The second has just three ints, 12
    // bytes.
    b << Counts(9) << 2 << 1 << 2 << 3 << 4 << 0x3F800000 << 0x40000000 << 3.0 << 9 << 9 << 9;
    cases.push_back({"adjustments, the second cut", b, [](const CObjectResult& r) {
                       ASSERT_EQ(r.m_arrAdjust.GetSize(), 1);
                       const S_AdjustData& a = r.m_arrAdjust[0];
                       // Gives each field its own decimal place: 1 + 20 + 300 + 4000 = 4321. Two
                       // swapped fields would give another number.
                       EXPECT_EQ(a.nValue1 + a.nValue2 * 10 + a.nValue3 * 100 + a.nValue4 * 1000, 4321);
                       EXPECT_EQ(a.fValue1, 1.0f);
                       EXPECT_EQ(a.fValue2, 2.0f);
                       EXPECT_EQ(a.dValue, 3.0);
                     }});
  }
  {
    Bytes b = head;
    // The last string announces four characters but has the two bytes of one, so it is dropped and
    // "a" and "bc" stay.
    b << Counts(7) << 3 << std::wstring(L"a") << std::wstring(L"bc") << Bytes{0xFF, 0xFE, 0xFF, 0x04, 'x', 0};
    cases.push_back({"strings, the third cut", b, [](const CObjectResult& r) {
                       ASSERT_EQ(r.m_arrStrings.GetSize(), 2);
                       EXPECT_EQ(r.m_arrStrings[0], CString(L"a"));
                       EXPECT_EQ(r.m_arrStrings[1], CString(L"bc"));
                     }});
  }
  {
    Bytes b = head;
    // Two rows are announced. The second has its name "Length" but no value, and a row counts as
    // complete only with both, so one row is left.
    b << Counts(11) << 2 << std::wstring(L"Mode") << std::wstring(L"Line") << std::wstring(L"Length");
    cases.push_back({"description rows, the second without its value", b, [](const CObjectResult& r) {
                       ASSERT_EQ(r.m_arrDescribe.GetSize(), 1);
                       EXPECT_EQ(r.m_arrDescribe[0].strName, CString(L"Mode"));
                       EXPECT_EQ(r.m_arrDescribe[0].strValue, CString(L"Line"));
                     }});
  }
  for (const CutArray& c : cases) {
    SCOPED_TRACE(c.name);
    CObjectResult loaded;
    bool threw = false;
    try {
      Load(loaded, c.bytes);
    } catch (CArchiveException& e) {
      // threw becomes true for the end-of-file cause alone, so an archive error of another kind
      // fails the check below as well.
      threw = e.m_cause == CArchiveException::endOfFile;
    }
    EXPECT_TRUE(threw);
    // The id was read before the cut, so it must survive the exception in all four cases.
    EXPECT_EQ(loaded.m_nID, 4);
    c.check(loaded);
  }
}

}  // namespace
