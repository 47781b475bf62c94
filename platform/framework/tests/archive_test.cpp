// CArchive: the exact bytes of numbers, strings and counts, loading every form, and every
// failure of a load that runs out of data.
#include <gtest/gtest.h>

#include <cstring>

#include "ArchiveBytes.h"

namespace {

// Pins the archive's byte format to literal hexadecimal and then checks that the same forms load
// back. Stored runs a lambda on a storing archive over a memory file and returns the bytes; Loaded
// runs one on a loading archive over a copy of given bytes. Most tests are tables passed through
// these two helpers, some with a 128-byte buffer so that items cross its edge. Failed loads must
// raise a CArchiveException with a given cause and leave the target string or array unchanged. The
// later tests send collections through the same helpers by way of Serialize.
TEST(CArchive, StoresNumbersAsTheirLittleEndianBytes) {
  struct Case {
    const char* what;
    std::function<void(CArchive&)> store;
    const char* bytes;
  };
  // The C++ type of the operand alone sets the width, hence the casts: a bool takes one byte, a
  // short two, an int four. The double 5.5 is 0x4016000000000000, so its bytes end in 16 40.
  // Points store x before y, rectangles left, top, right, bottom.
  const Case cases[] = {
      {"BYTE", [](CArchive& ar) { ar << static_cast<BYTE>(0x12); }, "12"},
      {"WORD", [](CArchive& ar) { ar << static_cast<WORD>(0x1234); }, "34 12"},
      {"LONG", [](CArchive& ar) { ar << static_cast<LONG>(-2); }, "FE FF FF FF"},
      {"DWORD", [](CArchive& ar) { ar << static_cast<DWORD>(0x0000FF00); }, "00 FF 00 00"},
      {"int", [](CArchive& ar) { ar << -1; }, "FF FF FF FF"},
      {"unsigned int", [](CArchive& ar) { ar << 7u; }, "07 00 00 00"},
      {"short", [](CArchive& ar) { ar << static_cast<short>(-3); }, "FD FF"},
      {"char", [](CArchive& ar) { ar << 'A'; }, "41"},
      {"wchar_t", [](CArchive& ar) { ar << L'\u6a21'; }, "21 6A"},
      {"bool", [](CArchive& ar) { ar << true << false; }, "01 00"},
      {"float", [](CArchive& ar) { ar << 1.5f; }, "00 00 C0 3F"},
      {"double", [](CArchive& ar) { ar << 5.5; }, "00 00 00 00 00 00 16 40"},
      {"double -0.25", [](CArchive& ar) { ar << -0.25; }, "00 00 00 00 00 00 D0 BF"},
      {"LONGLONG", [](CArchive& ar) { ar << static_cast<LONGLONG>(-2); }, "FE FF FF FF FF FF FF FF"},
      {"ULONGLONG", [](CArchive& ar) { ar << 0x0102030405060708ULL; }, "08 07 06 05 04 03 02 01"},
      {"POINT", [](CArchive& ar) { ar << CPoint(1, -2); }, "01 00 00 00 FE FF FF FF"},
      {"SIZE", [](CArchive& ar) { ar << CSize(3, 4); }, "03 00 00 00 04 00 00 00"},
      {"RECT", [](CArchive& ar) { ar << CRect(1, 2, 3, 4); }, "01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(c.bytes), Stored(c.store)) << c.what;
}

TEST(CArchive, LoadsNumbersBack) {
  // 200, 65535 and 4000000000 lie above the signed range of their widths, so a wrong sign
  // extension on the way back would show.
  const Bytes bytes = Stored([](CArchive& ar) {
    ar << static_cast<BYTE>(200) << static_cast<WORD>(65535) << static_cast<LONG>(-5) << static_cast<DWORD>(4000000000u)
       << 2.5f << -1.25 << static_cast<LONGLONG>(-7) << 42 << static_cast<short>(-9) << L'x' << true << CPoint(5, -6)
       << CRect(1, 2, 3, 4);
  });
  Loaded(bytes, [](CArchive& ar) {
    BYTE by;
    WORD w;
    LONG l;
    DWORD dw;
    float f;
    double d;
    LONGLONG ll;
    int i;
    short sh;
    wchar_t ch;
    bool b;
    CPoint pt;
    CRect rc;
    // The stream carries no type tags, so the reads must repeat the types and order of the writes
    // exactly; one wrong width would shift all later values.
    ar >> by >> w >> l >> dw >> f >> d >> ll >> i >> sh >> ch >> b >> pt >> rc;
    EXPECT_EQ(200, by);
    EXPECT_EQ(65535, w);
    EXPECT_EQ(-5, l);
    EXPECT_EQ(4000000000u, dw);
    EXPECT_EQ(2.5f, f);
    EXPECT_EQ(-1.25, d);
    EXPECT_EQ(-7, ll);
    EXPECT_EQ(42, i);
    EXPECT_EQ(-9, sh);
    EXPECT_EQ(L'x', ch);
    EXPECT_TRUE(b);
    EXPECT_EQ(CPoint(5, -6), pt);
    EXPECT_EQ(CRect(1, 2, 3, 4), rc);
    EXPECT_EQ(0u, ar.GetBytesRemaining());
  });
}

// The wide-string form: FF FE FF, the length in one of three forms, UTF-16 characters.
TEST(CArchive, StoresStringsAsMarkedWideText) {
  struct Case {
    const char* what;
    CString text;
    Bytes bytes;
  };
  // The length takes one byte up to 254, then FF and a word up to 0xFFFD, then FF FF FF and four
  // bytes. 0xFFFE is kept out of the word form because FF followed by the word 0xFFFE is the
  // wide-text marker itself. Character data counts two bytes per character.
  const Case cases[] = {
      {"empty", CString(), Hex("FF FE FF 00")},
      {"mm", CString(L"mm"), Hex("FF FE FF 02 6D 00 6D 00")},
      {"模式", CString(L"模式"), Hex("FF FE FF 02 21 6A 0F 5F")},
      {"254 characters, one-byte length", CString(L'a', 254), Concat({Hex("FF FE FF FE"), Bytes(254 * 2, 0)})},
      {"255 characters, two-byte length", CString(L'a', 255), Concat({Hex("FF FE FF FF FF 00"), Bytes(255 * 2, 0)})},
      {"0xFFFD characters", CString(L'a', 0xFFFD), Concat({Hex("FF FE FF FF FD FF"), Bytes(0xFFFD * 2, 0)})},
      {"0xFFFE characters, four-byte length", CString(L'a', 0xFFFE),
       Concat({Hex("FF FE FF FF FF FF FE FF 00 00"), Bytes(0xFFFE * 2, 0)})},
      {"0x10000 characters", CString(L'a', 0x10000), Concat({Hex("FF FE FF FF FF FF 00 00 01 00"), Bytes(0x10000 * 2, 0)})},
  };
  for (const Case& c : cases) {
    Bytes expected = c.bytes;
    // Fill in the characters of the long strings of 'a' (61 00).
    const size_t nHeader = expected.size() - c.text.GetLength() * 2;
    // Texts of up to two characters are spelled out in the table. In longer ones just the low byte
    // of each pair is set, the high byte being zero already; for 254 characters the first pair
    // starts at offset 4.
    if (c.text.GetLength() > 2) {
      for (size_t i = nHeader; i < expected.size(); i += 2) expected[i] = 0x61;
    }
    const Bytes got = Stored([&](CArchive& ar) { ar << c.text; });
    // The sizes are compared on their own so that a wrong length form shows as two numbers; the
    // content check below reports just true or false.
    EXPECT_EQ(expected.size(), got.size()) << c.what;
    EXPECT_TRUE(expected == got) << c.what;
    // Starts with other text so that loading the empty string has to clear it.
    CString loaded(L"previous");
    Loaded(got, [&](CArchive& ar) { ar >> loaded; });
    EXPECT_EQ(c.text, loaded) << c.what;
  }
}

TEST(CArchive, LoadsEveryLengthFormOfWideAndNarrowStrings) {
  // Asks the system what the byte E9 means in the active code page, as that differs between
  // machines; the narrow case below expects this character.
  wchar_t acpE9[2] = {};
  ::MultiByteToWideChar(CP_ACP, 0, "\xE9", 1, acpE9, 1);
  struct Case {
    const char* what;
    Bytes bytes;
    CString expected;
  };
  // The loader must accept longer length forms than the text needs, although storing picks the
  // shortest. FF 00 01 is a word length of 256; FF FF FF 03 00 00 00 is a four-byte length of 3.
  // Narrow text has no marker and starts directly with its length.
  const Case cases[] = {
      {"narrow, one-byte length", Hex("03 61 62 63"), CString(L"abc")},
      {"narrow, empty", Hex("00"), CString()},
      {"narrow through the code page", Hex("02 41 E9"), CString(L"A") + acpE9[0]},
      {"narrow, two-byte length", Concat({Hex("FF 00 01"), Bytes(256, 0x7A)}), CString(L'z', 256)},
      {"narrow, four-byte length", Concat({Hex("FF FF FF 03 00 00 00 61 62 63")}), CString(L"abc")},
      {"wide, one-byte length", Hex("FF FE FF 01 41 00"), CString(L"A")},
      {"wide, two-byte length for a short text", Hex("FF FE FF FF 02 00 6D 00 6D 00"), CString(L"mm")},
      {"wide, four-byte length for a short text", Hex("FF FE FF FF FF FF 01 00 00 00 21 6A"), CString(L"模")},
  };
  for (const Case& c : cases) {
    CString loaded(L"previous");
    Loaded(c.bytes, [&](CArchive& ar) {
      ar >> loaded;
      EXPECT_EQ(0u, ar.GetBytesRemaining()) << c.what;
    });
    EXPECT_EQ(c.expected, loaded) << c.what;
  }
}

TEST(CArchive, WritesAndReadsCounts) {
  struct Case {
    DWORD_PTR nCount;
    const char* bytes;
  };
  // Counts up to 0xFFFE take a word, unlike string lengths, which leave that value out. The word
  // FF FF announces four bytes, and FF FF FF FF after it announces eight. So 0xFFFF itself already
  // needs six bytes: FF FF, then FF FF 00 00.
  const Case cases[] = {
      {0, "00 00"},
      {5, "05 00"},
      {0xFFFE, "FE FF"},
      {0xFFFF, "FF FF FF FF 00 00"},
      {0x12345, "FF FF 45 23 01 00"},
      {0xFFFFFFFE, "FF FF FE FF FF FF"},
      {0x100000000ULL, "FF FF FF FF FF FF 00 00 00 00 01 00 00 00"},
  };
  for (const Case& c : cases) {
    const Bytes got = Stored([&](CArchive& ar) { ar.WriteCount(c.nCount); });
    EXPECT_EQ(Hex(c.bytes), got) << c.nCount;
    Loaded(got, [&](CArchive& ar) { EXPECT_EQ(c.nCount, ar.ReadCount()); });
  }
}

// A fresh measurement record is 3 ints (0, 0, -1) and twelve zero counts.
TEST(CArchive, GoldenBytesOfAnEmptyMeasurementRecord) {
  const Bytes got = Stored([](CArchive& ar) {
    ar << 0 << 0 << -1;
    // These counts are written as plain ints, not with WriteCount, so each zero takes four bytes
    // instead of two: 15 ints give the 60 bytes checked below.
    for (int i = 0; i < 12; ++i) ar << 0;
  });
  ASSERT_EQ(60u, got.size());
  EXPECT_EQ(Concat({Hex("00 00 00 00 00 00 00 00 FF FF FF FF"), Bytes(48, 0)}), got);
}

// A record with one line (1, 2)-(3, 4), one value 5.5, rows {"模式", "直线"},
// {"单位", "mm"}, each element in the record's layout.
TEST(CArchive, GoldenBytesOfAMeasurementRecordWithALine) {
  const Bytes expected = Concat({
      Hex("00 00 00 00  00 00 00 00  FF FF FF FF"),                           // id, selected, tool type
      Hex("00 00 00 00"),                                                     // points
      Hex("01 00 00 00  01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00"),    // one line
      Hex("00 00 00 00  00 00 00 00  00 00 00 00"),                           // rectangles, circles, ellipses
      Hex("01 00 00 00  00 00 00 00 00 00 16 40"),                            // one value 5.5
      Hex("00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00"),  // ints .. pictures
      Hex("02 00 00 00"),                                                     // two rows
      Hex("FF FE FF 02 21 6A 0F 5F  FF FE FF 02 F4 76 BF 7E"),                // 模式, 直线
      Hex("FF FE FF 02 55 53 4D 4F  FF FE FF 02 6D 00 6D 00"),                // 单位, mm
  });
  const Bytes got = Stored([](CArchive& ar) {
    ar << 0 << 0 << -1 << 0;
    ar << 1 << CPoint(1, 2) << CPoint(3, 4);
    ar << 0 << 0 << 0;
    ar << 1 << 5.5;
    // Five zero counts stand between the value and the rows; leaving one out would make the row
    // count be read as one of them.
    for (int i = 0; i < 5; ++i) ar << 0;
    ar << 2 << CString(L"模式") << CString(L"直线") << CString(L"单位") << CString(L"mm");
  });
  EXPECT_EQ(expected, got);

  Loaded(got, [](CArchive& ar) {
    int nID, bSelected, nType, nPoints, nLines;
    CPoint ptStart, ptEnd;
    // The reads follow the layout by hand: with one line present, exactly two points follow the
    // line count.
    ar >> nID >> bSelected >> nType >> nPoints >> nLines >> ptStart >> ptEnd;
    EXPECT_EQ(-1, nType);
    EXPECT_EQ(1, nLines);
    EXPECT_EQ(CPoint(3, 4), ptEnd);
    int nZero;
    double dValue;
    // The first three reads take the zero counts after the line. The fourth takes the value count,
    // which is 1, so nZero does not hold zero when dValue is read.
    ar >> nZero >> nZero >> nZero >> nZero >> dValue;
    EXPECT_EQ(5.5, dValue);
    for (int i = 0; i < 5; ++i) ar >> nZero;
    int nRows;
    CString strName, strValue;
    ar >> nRows >> strName >> strValue;
    EXPECT_EQ(CString(L"模式"), strName);
    EXPECT_EQ(CString(L"直线"), strValue);
    ar >> strName >> strValue;
    EXPECT_EQ(CString(L"mm"), strValue);
    EXPECT_EQ(0u, ar.GetBytesRemaining());
  });
}

// A record with two picture elements, {1, p, 2, 2} with pixels and {1, NULL, 640,
// 480} without: 2, then 2, 2, 1 and 16 pixel bytes, then 0, 0, 1 and no bytes; written one
// byte at a time through the archive's buffer.
TEST(CArchive, GoldenBytesOfTwoPictureElements) {
  const BYTE pixels[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const Bytes got = Stored(
      [&](CArchive& ar) {
        ar << 2 << 2 << 2 << 1;
        // The pixel bytes carry no count of their own and follow directly on the three ints of
        // their element. The second element writes its three ints and nothing more.
        for (BYTE b : pixels) ar << b;
        ar << 0 << 0 << 1;
      },
      128);
  EXPECT_EQ(Concat({Hex("02 00 00 00  02 00 00 00  02 00 00 00  01 00 00 00"), Bytes(pixels, pixels + 16),
                    Hex("00 00 00 00  00 00 00 00  01 00 00 00")}),
            got);
}

// A sample of every kind of item, to cut at every length.
Bytes SampleArchive() {
  return Stored([](CArchive& ar) {
    // The 300 characters force the word length form (FF 2C 01), so some cuts fall inside an
    // escaped length as well as inside text.
    ar << 3 << 2.25 << CString(L"长度") << static_cast<BYTE>(7) << 1.5f << CString(L'q', 300) << CPoint(8, 9);
    // 70000 is above 0xFFFF and takes the six-byte count form, which can be cut between its escape
    // and its value.
    ar.WriteCount(70000);
    ar << static_cast<WORD>(1) << CString("narrow") << 0x1122334455667788ULL;
  });
}

void LoadSample(CArchive& ar) {
  int i;
  double d;
  CString s;
  BYTE by;
  float f;
  CPoint pt;
  WORD w;
  ULONGLONG q;
  // Must mirror SampleArchive item by item, including ReadCount between the point and the word.
  // The values are dropped, since the callers ask only whether the load finishes.
  ar >> i >> d >> s >> by >> f >> s >> pt;
  ar.ReadCount();
  ar >> w >> s >> q;
}

TEST(CArchive, EveryProperPrefixRaisesEndOfFile) {
  const Bytes full = SampleArchive();
  // Shows that both functions agree on the layout, so an exception in the loops below comes from
  // the cut and not from a mismatch.
  Loaded(full, LoadSample);  // the whole archive loads
  // With 128 bytes the buffer is refilled in the middle of items, as the long string alone takes
  // 606 bytes; with 4096 the whole sample fits in one fill.
  for (int nBufSize : {128, 4096}) {
    // Starts at 0, the empty file, and stops one byte short of the full archive, which must load.
    for (size_t n = 0; n < full.size(); ++n) {
      const Bytes prefix(full.begin(), full.begin() + n);
      try {
        Loaded(prefix, LoadSample, nBufSize);
        ADD_FAILURE() << "a prefix of " << n << " bytes loaded";
      } catch (CArchiveException& e) {
        EXPECT_EQ(CArchiveException::endOfFile, e.m_cause) << n;
      }
    }
  }
}

TEST(CArchive, StringLengthsBeyondTheDataRaiseEndOfFileBeforeAllocating) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // Each row promises more than it holds: "FF 00 10 61" claims 0x1000 characters and has one, and
  // "FF FE FF 01 41" has half a character. The largest lengths would overflow if turned into a
  // byte count without a check.
  const Case cases[] = {
      {"narrow, one-byte length", Hex("05 61 62")},
      {"narrow, two-byte length", Hex("FF 00 10 61")},
      {"narrow, four-byte length 2^31", Hex("FF FF FF 00 00 00 80")},
      {"narrow, eight-byte length", Hex("FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF")},
      {"wide, one-byte length", Hex("FF FE FF 02 41 00")},
      {"wide, odd byte short", Hex("FF FE FF 01 41")},
      {"wide, two-byte length", Hex("FF FE FF FF 00 01 41 00")},
      {"wide, 0xFFFE after the marker", Hex("FF FE FF FF FE FF")},
      {"wide, four-byte length 0x7FFFFFFF", Hex("FF FE FF FF FF FF FF FF FF 7F 41 00")},
      {"wide, eight-byte length", Hex("FF FE FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF 7F")},
      {"marker only", Hex("FF FE FF")},
      {"half a marker", Hex("FF FE")},
  };
  for (const Case& c : cases) {
    CString s(L"kept");
    try {
      Loaded(c.bytes, [&](CArchive& ar) { ar >> s; });
      // Reached when the load did not throw. Only CArchiveException is caught, so running out of
      // memory over a huge length would fail the test too.
      ADD_FAILURE() << c.what << " loaded";
    } catch (CArchiveException& e) {
      EXPECT_EQ(CArchiveException::endOfFile, e.m_cause) << c.what;
    }
    // The target must keep its old text after a failed load, so the loader may not empty or resize
    // it before the length is known to fit.
    EXPECT_EQ(CString(L"kept"), s) << c.what;
  }
}

TEST(CArchive, RefusesTheWrongDirection) {
  CMemFile file;
  {
    // The file is empty, yet the cause must be readOnly: the direction is checked before the data.
    // The inner scope ends this archive before another one is opened on the same file.
    CArchive ar(&file, CArchive::load);
    try {
      ar << 1;
      ADD_FAILURE() << "stored into a loading archive";
    } catch (CArchiveException& e) {
      EXPECT_EQ(CArchiveException::readOnly, e.m_cause);
    }
  }
  CArchive ar(&file, CArchive::store);
  EXPECT_TRUE(ar.IsStoring());
  EXPECT_FALSE(ar.IsLoading());
  int n;
  try {
    ar >> n;
    ADD_FAILURE() << "loaded from a storing archive";
  } catch (CArchiveException& e) {
    // The cause names what the archive is, not what was tried: loading from a storing archive
    // gives writeOnly, storing into a loading one gives readOnly.
    EXPECT_EQ(CArchiveException::writeOnly, e.m_cause);
  }
}

TEST(CArchive, CrossesItsBufferInSmallAndLargePieces) {
  std::vector<BYTE> block(1000);
  // Cut to a byte, i * 7 repeats only after 256 steps, so a piece that is shifted or refilled from
  // the wrong place does not match by chance.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<BYTE>(i * 7);
  const Bytes got = Stored(
      [&](CArchive& ar) {
        for (int i = 0; i < 40; ++i) {
          ar << i << CString(L'x', i * 3);
          // The pieces grow from 0 to 429 bytes, so they fit in the 128-byte buffer, straddle its
          // end or exceed it. The first round writes an empty string and no bytes at all.
          ar.Write(block.data(), static_cast<UINT>(i * 11));
        }
      },
      128);
  // The same writes through the default 4096-byte buffer must give equal bytes, since the buffer
  // size is not part of the format.
  EXPECT_EQ(got, Stored([&](CArchive& ar) {
              for (int i = 0; i < 40; ++i) {
                ar << i << CString(L'x', i * 3);
                ar.Write(block.data(), static_cast<UINT>(i * 11));
              }
            }));
  Loaded(
      got,
      [&](CArchive& ar) {
        for (int i = 0; i < 40; ++i) {
          int n;
          CString s;
          std::vector<BYTE> piece(i * 11);
          ar >> n >> s;
          ar.EnsureRead(piece.data(), static_cast<UINT>(piece.size()));
          EXPECT_EQ(i, n);
          EXPECT_EQ(CString(L'x', i * 3), s);
          EXPECT_TRUE(std::equal(piece.begin(), piece.end(), block.begin()));
        }
        BYTE extra;
        // At the end of the data, Read reports 0 bytes, where the extraction operators raise
        // endOfFile.
        EXPECT_EQ(0u, ar.Read(&extra, 1));
      },
      128);
}

TEST(CArchive, ClosingALoadGivesBackTheBytesReadAhead) {
  CMemFile file;
  // Writes the lowest byte of i, which comes first in memory, so the file holds the bytes 0 to 99.
  for (int i = 0; i < 100; ++i) file.Write(&i, 1);
  file.SeekToBegin();
  {
    CArchive ar(&file, CArchive::load);
    int n;
    ar >> n;
    EXPECT_EQ(0x03020100, n);
    // Counts both what is buffered and what is still in the file: 100 bytes less the 4 of the int.
    EXPECT_EQ(96u, ar.GetBytesRemaining());
    ar.Close();
  }
  // The archive had read past the int to fill its buffer. Close moves the file back to the first
  // unused byte, so whoever reads the file next continues at 4.
  EXPECT_EQ(4u, file.GetPosition());
  BYTE next;
  file.Read(&next, 1);
  EXPECT_EQ(4, next);
}

TEST(CArchive, StoresIntoARealFileAndLoadsItBack) {
  wchar_t folder[MAX_PATH], path[MAX_PATH];
  ::GetTempPathW(MAX_PATH, folder);
  ::GetTempFileNameW(folder, L"arc", 0, path);
  {
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    // The length is given because the data is full of zero bytes. They spell 1.0 (ending F0 3F)
    // and 2.0 (ending 00 40).
    file.Write("\0\0\0\0\0\0\xF0\x3F\0\0\0\0\0\0\0\x40", 16);  // two doubles, as a .grv file starts
    // Starts at the file's current position, 16, so the header stays in front. Being declared
    // after the file, the archive is destroyed first and flushes while the file is still open.
    CArchive ar(&file, CArchive::store);
    ar << 1 << CString(L"结果");
  }
  {
    CFile file(path, CFile::modeRead);
    double dX, dY;
    file.Read(&dX, 8);
    file.Read(&dY, 8);
    EXPECT_EQ(1.0, dX);
    EXPECT_EQ(2.0, dY);
    // Created after the two direct reads, because an archive takes over from the file's position
    // and reads ahead; reading the file directly once it has started would skip data.
    CArchive ar(&file, CArchive::load);
    int n;
    CString s;
    ar >> n >> s;
    EXPECT_EQ(1, n);
    EXPECT_EQ(CString(L"结果"), s);
    EXPECT_EQ(0u, ar.GetBytesRemaining());
  }
  // Both files have been closed by their scopes; Windows would refuse to delete one still open
  // without delete sharing.
  CFile::Remove(path);
}

TEST(CArchive, ExceptionsNameTheirCause) {
  wchar_t text[256];
  CArchiveException(CArchiveException::endOfFile, L"c:\\1.grv").GetErrorMessage(text, 256);
  EXPECT_STREQ(L"An attempt was made to access c:\\1.grv past its end.", text);
  try {
    AfxThrowArchiveException(CArchiveException::badSchema);
  } catch (CException& e) {
    // Caught by reference to the base class, so the run-time class is asserted before the cast
    // that reads m_cause.
    ASSERT_TRUE(e.IsKindOf(RUNTIME_CLASS(CArchiveException)));
    EXPECT_EQ(CArchiveException::badSchema, static_cast<CArchiveException&>(e).m_cause);
  }
}

TEST(CollectionArchive, StoresCountsAndElementsInTheClassLibraryForm) {
  CArray<int, int> numbers;
  numbers.Add(1);
  numbers.Add(-2);
  CStringArray texts;
  texts.Add(L"a");
  texts.Add(L"模");
  CList<CString, const CString&> list;
  list.AddTail(L"x");
  struct Case {
    const char* what;
    CObject* pObject;
    const char* bytes;
  };
  // Each collection stores its count in the WriteCount form and then its elements: ints as four
  // raw bytes, strings as marked wide text.
  const Case cases[] = {
      {"CArray<int>", &numbers, "02 00 01 00 00 00 FE FF FF FF"},
      {"CStringArray", &texts, "02 00 FF FE FF 01 61 00 FF FE FF 01 21 6A"},
      {"CList<CString>", &list, "01 00 FF FE FF 01 78 00"},
  };
  for (const Case& c : cases) {
    const Bytes got = Stored([&](CArchive& ar) { c.pObject->Serialize(ar); });
    EXPECT_EQ(Hex(c.bytes), got) << c.what;
  }
  CStringArray loaded;
  // This element must be gone after loading: an array replaces its contents, while a list appends,
  // as the CList in a later test shows.
  loaded.Add(L"old");
  Loaded(Hex("02 00 FF FE FF 01 61 00 FF FE FF 01 21 6A"), [&](CArchive& ar) { loaded.Serialize(ar); });
  ASSERT_EQ(2, loaded.GetSize());
  EXPECT_EQ(CString(L"模"), loaded[1]);
}

TEST(CollectionArchive, CountsBeyondTheDataRaiseEndOfFileAndKeepTheCollection) {
  struct Case {
    const char* what;
    const char* bytes;
  };
  // 0x40000000 ints take 2^32 bytes, which would wrap to 0 in 32 bits and pass a careless size
  // check. The last row ends after one of the four bytes that its FF FF announces.
  const Case cases[] = {
      {"two ints, one present", "02 00 01 00 00 00"},
      {"huge 32-bit count", "FF FF 00 00 00 40 01 00 00 00"},
      {"huge 64-bit count", "FF FF FF FF FF FF 00 00 00 00 00 00 00 10"},
      {"count cut short", "FF FF 01"},
  };
  for (const Case& c : cases) {
    CArray<int, int> numbers;
    numbers.Add(9);
    try {
      Loaded(Hex(c.bytes), [&](CArchive& ar) { numbers.Serialize(ar); });
      ADD_FAILURE() << c.what << " loaded";
    } catch (CArchiveException& e) {
      EXPECT_EQ(CArchiveException::endOfFile, e.m_cause) << c.what;
    }
    // Keeping the old element means that the count is weighed against the remaining data before
    // the array is resized, even in the first row, where one of the two ints is present.
    ASSERT_EQ(1, numbers.GetSize()) << c.what;
    EXPECT_EQ(9, numbers[0]) << c.what;
  }
}

TEST(CollectionArchive, PointerCollectionsAreNotArchived) {
  CPtrArray pointers;
  CObList objects;
  // Both collections are empty, so the refusal comes from the kind of collection and not from an
  // element in it.
  EXPECT_THROW(Stored([&](CArchive& ar) { pointers.Serialize(ar); }), CNotSupportedException);
  EXPECT_THROW(Stored([&](CArchive& ar) { objects.Serialize(ar); }), CNotSupportedException);
}

}  // namespace

namespace {

TEST(CArchive, ADestroyedStoreFlushesUnlessToldNotTo) {
  CMemFile file;
  { CArchive ar(&file, CArchive::store); ar << 7; }
  // No Close was called: the destructor at the end of the braces wrote the four bytes, so the
  // length may be read only after that scope.
  EXPECT_EQ(4u, file.GetLength());
  CMemFile kept;
  { CArchive ar(&kept, CArchive::store | CArchive::bNoFlushOnDelete); ar << 7; }
  // With the flag, the int was still in the buffer when the archive was destroyed, and it was
  // dropped.
  EXPECT_EQ(0u, kept.GetLength());
}

TEST(CArchive, UsesTheCallersBuffer) {
  BYTE buffer[256];
  const Bytes got = [&] {
    CMemFile file;
    {
      // The 100 ints take 400 bytes, more than the 256 of the buffer, so it has to be emptied on
      // the way. The buffer is declared outside and outlives the archive; the inner scope flushes
      // the rest before the file is measured.
      CArchive ar(&file, CArchive::store, sizeof(buffer), buffer);
      for (int i = 0; i < 100; ++i) ar << i;
    }
    Bytes bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
  }();
  ASSERT_EQ(400u, got.size());
  // The last int starts at offset 396, and its lowest byte comes first.
  EXPECT_EQ(99, got[396]);
}

// Two 4-byte fields before the double leave no padding, so a record is 16 bytes of pure values and
// memcmp can compare records whole.
struct SPlainRecord {
  int nValue1;
  float fValue1;
  double dValue;
};

TEST(CollectionArchive, PlainStructuresRoundTripBitForBit) {
  CArray<SPlainRecord, const SPlainRecord&> records;
  records.Add({1, 2.5f, -3.25});
  records.Add({-1, 0.0f, 1e300});
  const Bytes got = Stored([&](CArchive& ar) { records.Serialize(ar); });
  // A two-byte count and two records of 16 bytes make 34 bytes; the structure goes out as its raw
  // memory.
  ASSERT_EQ(2u + 2 * sizeof(SPlainRecord), got.size());
  CArray<SPlainRecord, const SPlainRecord&> loaded;
  Loaded(got, [&](CArchive& ar) { loaded.Serialize(ar); });
  ASSERT_EQ(2, loaded.GetSize());
  EXPECT_EQ(0, std::memcmp(records.GetData(), loaded.GetData(), 2 * sizeof(SPlainRecord)));

  CList<int, int> numbers;
  for (int n : {5, 6, 7}) numbers.AddTail(n);
  CList<int, int> appended;
  appended.AddTail(4);
  // Stored finishes before the load starts. Loading adds 5, 6 and 7 behind the existing 4, which
  // stays the head and makes the count 4.
  Loaded(Stored([&](CArchive& ar) { numbers.Serialize(ar); }), [&](CArchive& ar) { appended.Serialize(ar); });
  ASSERT_EQ(4, appended.GetCount());
  EXPECT_EQ(7, appended.GetTail());
  EXPECT_EQ(4, appended.GetHead());
}

TEST(CollectionArchive, ElementsWithoutAnArchiveFormAreRefused) {
  struct SWithString {
    CString strName;
  };
  CArray<SWithString, const SWithString&> rows;
  rows.Add({L"x"});
  // A CString member refers to text kept elsewhere, so copying the structure's raw bytes would
  // store an address, not the text. The array has to raise instead of writing such an element.
  EXPECT_THROW(Stored([&](CArchive& ar) { rows.Serialize(ar); }), CNotSupportedException);
}

}  // namespace
