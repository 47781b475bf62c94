// CString: construction, parts, searching, changes in place, formatting and buffers.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "test_resources.h"

namespace {

// Checks CString through its results: most tests build a string, apply one operation and compare
// the text, a position or a count. The larger groups are tables whose rows give a label, the
// result and the expected value, so a new case is one more row. Positions count from 0 in wide
// characters, and -1 stands for not found. The last tests use the program's string table and
// depend on the host's module being the current resource module.
TEST(CString, ConstructsFromWideAndNarrowText) {
  EXPECT_TRUE(CString().IsEmpty());
  // The casts choose between the wide and the narrow constructor; a bare nullptr would fit both. A
  // null pointer gives an empty string.
  EXPECT_TRUE(CString(static_cast<LPCWSTR>(nullptr)).IsEmpty());
  EXPECT_TRUE(CString(static_cast<LPCSTR>(nullptr)).IsEmpty());
  EXPECT_EQ(CString(L"abc"), CString("abc"));
  EXPECT_EQ(CString(L"ab"), CString(L"abc", 2));
  EXPECT_EQ(CString(L"ab"), CString("abc", 2));
  EXPECT_EQ(CString(L"xxx"), CString(L'x', 3));
  EXPECT_EQ(CString(L"yy"), CString('y', 2));
  EXPECT_EQ(CString(L"模式"), CString(L"\u6a21\u5f0f"));
  EXPECT_EQ(2, CString(L"模式").GetLength());
}

TEST(CString, ConvertsNarrowTextThroughTheSystemCodePage) {
  const char narrow[] = "caf\xE9";
  wchar_t expected[8] = {};
  ::MultiByteToWideChar(CP_ACP, 0, narrow, -1, expected, 8);
  // The expected text comes from the system's own conversion, so the check holds under whatever
  // code page is active; the literal é is compared under 1252 alone.
  EXPECT_EQ(CString(expected), CString(narrow));
  if (::GetACP() == 1252) {
    EXPECT_EQ(CString(L"caf\u00e9"), CString(narrow));
  }
  CString s(L"x");
  s += "\xE9";
  // narrow + 3 skips "caf" and leaves the single byte E9, the same text that was appended above.
  EXPECT_EQ(CString(L"x") + CString(narrow + 3), s);
}

TEST(CString, ConcatenatesAndCompares) {
  CString s(L"ab");
  s += L"cd";
  s += L'e';
  s += CString(L"f");
  s += "g";
  EXPECT_EQ(CString(L"abcdefg"), s);
  EXPECT_EQ(CString(L"abX"), CString(L"ab") + L'X');
  EXPECT_EQ(CString(L"Xab"), L'X' + CString(L"ab"));
  EXPECT_EQ(CString(L"preab"), L"pre" + CString(L"ab"));
  EXPECT_EQ(CString(L"abpost"), CString(L"ab") + L"post");
  EXPECT_TRUE(CString(L"abc") == L"abc");
  EXPECT_TRUE(L"abc" == CString(L"abc"));
  EXPECT_TRUE(CString(L"abc") != L"abd");
  EXPECT_TRUE(CString(L"abc") < CString(L"abd"));
  EXPECT_TRUE(CString(L"b") > L"abc");
  // Compare goes by character code: A is 65 and a is 97, so the capitals sort first.
  EXPECT_LT(CString(L"ABC").Compare(L"abc"), 0);
  EXPECT_EQ(0, CString(L"ABC").CompareNoCase(L"abc"));
  EXPECT_GT(CString(L"abd").CompareNoCase(L"ABC"), 0);
  // Null compares as an empty string.
  EXPECT_EQ(0, CString(L"").Compare(nullptr));
}

TEST(CString, ReadsAndWritesCharacters) {
  CString s(L"abc");
  EXPECT_EQ(L'b', s.GetAt(1));
  EXPECT_EQ(L'c', s[2]);
  s.SetAt(0, L'X');
  EXPECT_EQ(CString(L"Xbc"), s);
  // Valid indexes run from 0 to length - 1, here 0 to 2; the terminator's position is refused as
  // well.
  EXPECT_THROW(s.GetAt(3), CInvalidArgException);
  EXPECT_THROW(s.GetAt(-1), CInvalidArgException);
  EXPECT_THROW(s.SetAt(3, L'x'), CInvalidArgException);
  LPCWSTR p = s;
  EXPECT_STREQ(L"Xbc", p);
  s.Empty();
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(0, s.GetLength());
}

TEST(CString, TakesPartsClampedToTheString) {
  struct Case {
    const wchar_t* what;
    CString got;
    const wchar_t* expected;
  };
  const CString s(L"Hello");
  // Out-of-range values are clamped and raise nothing. Mid(-2, 3) moves the start to 0 but keeps
  // the count, giving "Hel"; Mid(3, 10) stops after the two characters that are left. Negative
  // counts give an empty string.
  const Case cases[] = {
      {L"Mid(1)", s.Mid(1), L"ello"},
      {L"Mid(1,3)", s.Mid(1, 3), L"ell"},
      {L"Mid(-2,3)", s.Mid(-2, 3), L"Hel"},
      {L"Mid(3,10)", s.Mid(3, 10), L"lo"},
      {L"Mid(5)", s.Mid(5), L""},
      {L"Mid(9,2)", s.Mid(9, 2), L""},
      {L"Mid(1,-1)", s.Mid(1, -1), L""},
      {L"Left(2)", s.Left(2), L"He"},
      {L"Left(0)", s.Left(0), L""},
      {L"Left(-1)", s.Left(-1), L""},
      {L"Left(99)", s.Left(99), L"Hello"},
      {L"Right(2)", s.Right(2), L"lo"},
      {L"Right(-3)", s.Right(-3), L""},
      {L"Right(99)", s.Right(99), L"Hello"},
      {L"SpanIncluding", CString(L"aabxa").SpanIncluding(L"ab"), L"aab"},
      {L"SpanExcluding", CString(L"key=value").SpanExcluding(L"=;"), L"key"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.expected, c.got.GetString()) << c.what;
}

TEST(CString, Finds) {
  struct Case {
    const wchar_t* what;
    int got;
    int expected;
  };
  const CString s(L"a.b.c");
  // The start index is included in the search, and the result counts from the start of the string:
  // from 2, the next dot is at 3. A start that is negative or past the end finds nothing, while an
  // empty search text is found at the start index itself.
  const Case cases[] = {
      {L"Find('.')", s.Find(L'.'), 1},
      {L"Find('.', 2)", s.Find(L'.', 2), 3},
      {L"Find('.', 4)", s.Find(L'.', 4), -1},
      {L"Find('.', -1)", s.Find(L'.', -1), -1},
      {L"Find('.', 99)", s.Find(L'.', 99), -1},
      {L"Find('x')", s.Find(L'x'), -1},
      {L"Find(\"b.c\")", s.Find(L"b.c"), 2},
      {L"Find(\"b.c\", 3)", s.Find(L"b.c", 3), -1},
      {L"Find(\"\", 2)", s.Find(L"", 2), 2},
      {L"Find(\"c\", 5)", s.Find(L"c", 5), -1},
      {L"Find(\"c\", 6)", s.Find(L"c", 6), -1},
      {L"ReverseFind('.')", s.ReverseFind(L'.'), 3},
      {L"ReverseFind('z')", s.ReverseFind(L'z'), -1},
      {L"FindOneOf(\"cb\")", s.FindOneOf(L"cb"), 2},
      {L"FindOneOf(\"xyz\")", s.FindOneOf(L"xyz"), -1},
      {L"FindOneOf(\"\")", s.FindOneOf(L""), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.got) << testing::PrintToString(std::wstring(c.what));
}

TEST(CString, ChangesInPlace) {
  struct Case {
    const wchar_t* start;
    void (*change)(CString&, int&);
    const wchar_t* expected;
    // What the operation returned: a number of replacements or removals, or the new length for
    // Insert and Delete. Rows whose lambda ignores n expect 0.
    int nResult;
  };
  // Replace scans left to right without overlap, so "aaa" with "aa" to "b" becomes "ba" with a
  // count of 1. Replacing a character by itself counts 0, and an empty search text changes
  // nothing. Insert clamps its index to the string: 9 appends and -1 puts the text in front.
  // Delete cuts its count at the end, so Delete(4, 9) on "abcdef" leaves 4 characters.
  const Case cases[] = {
      {L"MiXeD 1é", [](CString& s, int&) { s.MakeUpper(); }, L"MIXED 1É", 0},
      {L"MiXeD 1É", [](CString& s, int&) { s.MakeLower(); }, L"mixed 1é", 0},
      {L"abc", [](CString& s, int&) { s.MakeReverse(); }, L"cba", 0},
      {L"a.b.c", [](CString& s, int& n) { n = s.Replace(L'.', L'/'); }, L"a/b/c", 2},
      {L"a.b.c", [](CString& s, int& n) { n = s.Replace(L'.', L'.'); }, L"a.b.c", 0},
      {L"aaa", [](CString& s, int& n) { n = s.Replace(L"aa", L"b"); }, L"ba", 1},
      {L"one two one", [](CString& s, int& n) { n = s.Replace(L"one", L"three"); }, L"three two three", 2},
      {L"abc", [](CString& s, int& n) { n = s.Replace(L"", L"x"); }, L"abc", 0},
      {L"abcb", [](CString& s, int& n) { n = s.Replace(L"b", L""); }, L"ac", 2},
      {L"banana", [](CString& s, int& n) { n = s.Remove(L'a'); }, L"bnn", 3},
      {L"ac", [](CString& s, int& n) { n = s.Insert(1, L'b'); }, L"abc", 3},
      {L"ac", [](CString& s, int& n) { n = s.Insert(9, L"de"); }, L"acde", 4},
      {L"ac", [](CString& s, int& n) { n = s.Insert(-1, L"x"); }, L"xac", 3},
      {L"abcdef", [](CString& s, int& n) { n = s.Delete(1, 2); }, L"adef", 4},
      {L"abcdef", [](CString& s, int& n) { n = s.Delete(4, 9); }, L"abcd", 4},
      {L"abc", [](CString& s, int& n) { n = s.Delete(5, 1); }, L"abc", 3},
      {L" \t ab c \r\n", [](CString& s, int&) { s.Trim(); }, L"ab c", 0},
      {L"  ab  ", [](CString& s, int&) { s.TrimLeft(); }, L"ab  ", 0},
      {L"  ab  ", [](CString& s, int&) { s.TrimRight(); }, L"  ab", 0},
      {L"xxabxx", [](CString& s, int&) { s.Trim(L'x'); }, L"ab", 0},
      {L"xyabyx", [](CString& s, int&) { s.TrimLeft(L"xy"); }, L"abyx", 0},
      {L"xyabyx", [](CString& s, int&) { s.TrimRight(L"xy"); }, L"xyab", 0},
      {L"   ", [](CString& s, int&) { s.Trim(); }, L"", 0},
      {L"", [](CString& s, int&) { s.Trim(); }, L"", 0},
  };
  for (const Case& c : cases) {
    CString s(c.start);
    int nResult = 0;
    c.change(s, nResult);
    EXPECT_STREQ(c.expected, s.GetString()) << testing::PrintToString(std::wstring(c.start));
    EXPECT_EQ(c.nResult, nResult) << testing::PrintToString(std::wstring(c.start));
  }
}

TEST(CString, Tokenizes) {
  CString s(L"%one two%%three");
  int nPos = 0;
  std::vector<std::wstring> tokens;
  // nPos is both the place to go on from and the end signal. The last token still comes back with
  // nPos other than -1; the call after it sets -1. Runs of delimiters are skipped, so "%%" yields
  // no empty token.
  for (CString token = s.Tokenize(L"% ", nPos); nPos != -1; token = s.Tokenize(L"% ", nPos)) {
    tokens.push_back(token.GetString());
  }
  EXPECT_EQ((std::vector<std::wstring>{L"one", L"two", L"three"}), tokens);
}

TEST(CString, FormatsLikePrintfWithWideConventions) {
  struct Case {
    const wchar_t* what;
    CString got;
    const wchar_t* expected;
  };
  // Formats into a fresh string so that a whole case fits in one table row; the arguments keep
  // their types on the way to Format.
  auto format = [](LPCWSTR pszFormat, const auto&... args) {
    CString s;
    s.Format(pszFormat, args...);
    return s;
  };
  const CString name(L"直线");
  // Ties round away from zero: 2.5 gives 3 and 0.125 gives 0.13, where rounding to even would give
  // 2 and 0.12. 0.1235 is no tie, as its stored binary value lies slightly below, hence 0.123.
  // Integers are cut to the conversion's size: %hd of 70000 gives 70000 - 65536 = 4464. A missing
  // argument prints as 0 or (null), and an unknown or unfinished conversion is copied as it
  // stands.
  const Case cases[] = {
      {L"%d", format(L"%d", 42), L"42"},
      {L"%d negative", format(L"%d", -7), L"-7"},
      {L"%5d", format(L"[%5d]", 42), L"[   42]"},
      {L"%-5d", format(L"[%-5d]", 42), L"[42   ]"},
      {L"%05d", format(L"%05d", -42), L"-0042"},
      {L"%+d", format(L"%+d", 5), L"+5"},
      {L"%u", format(L"%u", 4000000000u), L"4000000000"},
      {L"%x", format(L"%x", 255), L"ff"},
      {L"%#X", format(L"%#X", 255), L"0XFF"},
      {L"%08x", format(L"%08x", 0xABCu), L"00000abc"},
      {L"%o", format(L"%o", 8), L"10"},
      {L"%ld", format(L"%ld", 123456L), L"123456"},
      {L"%lld", format(L"%lld", -9000000000LL), L"-9000000000"},
      {L"%I64d", format(L"%I64d", 9000000000LL), L"9000000000"},
      {L"%hd truncates", format(L"%hd", 70000), L"4464"},
      {L"%d truncates to 32 bits", format(L"%d", 0x100000005LL), L"5"},
      {L"%f", format(L"%f", 1.5), L"1.500000"},
      {L"%.3f", format(L"%.3f", 2.0 / 3.0), L"0.667"},
      {L"%.3f rounding", format(L"%.3f", 5.5), L"5.500"},
      {L"%.3f negative", format(L"%.3f", -0.0005), L"-0.001"},
      {L"%8.2f", format(L"[%8.2f]", 3.14159), L"[    3.14]"},
      {L"%.0f tie", format(L"%.0f", 2.5), L"3"},
      {L"%.2f tie", format(L"%.2f", 0.125), L"0.13"},
      {L"%.3f tie", format(L"%.3f", 2.5625), L"2.563"},
      {L"%.3f negative tie", format(L"%.3f", -0.0625), L"-0.063"},
      {L"%.1e tie", format(L"%.1e", 1.25), L"1.3e+00"},
      {L"%.3f no tie", format(L"%.3f", 0.1235), L"0.123"},
      {L"%g", format(L"%g", 0.0001), L"0.0001"},
      {L"%e", format(L"%.2e", 12345.678), L"1.23e+04"},
      {L"%f from float", format(L"%.1f", 2.25f), L"2.3"},
      {L"%s wide", format(L"<%s>", L"text"), L"<text>"},
      {L"%s CString", format(L"%s=%s", name, CString(L"1.000")), L"直线=1.000"},
      {L"%10s", format(L"[%6s]", L"ab"), L"[    ab]"},
      {L"%-6s", format(L"[%-6s]", L"ab"), L"[ab    ]"},
      {L"%.2s", format(L"%.2s", L"abcdef"), L"ab"},
      {L"%hs narrow", format(L"%hs", "narrow"), L"narrow"},
      {L"%S narrow", format(L"%S", "narrow"), L"narrow"},
      {L"%ls", format(L"%ls", L"wide"), L"wide"},
      {L"%s null", format(L"%s", static_cast<LPCWSTR>(nullptr)), L"(null)"},
      {L"%c", format(L"%c%c", L'模', L'x'), L"模x"},
      {L"%hc", format(L"%hc", 'n'), L"n"},
      {L"%%", format(L"100%%"), L"100%"},
      {L"%*d", format(L"[%*d]", 4, 7), L"[   7]"},
      {L"%.*f", format(L"%.*f", 2, 1.0), L"1.00"},
      {L"%p", format(L"%p", reinterpret_cast<void*>(0x1234)), L"0000000000001234"},
      {L"mixed", format(L"%s: %d (%.3f %s)", L"长度", 3, 12.3456, "mm"), L"长度: 3 (12.346 mm)"},
      {L"missing args", format(L"%d|%s|"), L"0|(null)|"},
      {L"unknown", format(L"%y"), L"%y"},
      {L"unfinished", format(L"abc%"), L"abc%"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.expected, c.got.GetString()) << testing::PrintToString(std::wstring(c.what));
}

// Gives FormatV a real va_list. pszFormat has to stay the last named parameter, because va_start
// begins after it.
void FormatThroughVaList(CString& s, LPCWSTR pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  s.FormatV(pszFormat, args);
  va_end(args);
}

TEST(CString, FormatsAVaList) {
  CString s;
  // A va_list carries no types, so the format must describe them exactly: %hs for the narrow text
  // and %lld for 1LL << 40, which is 1099511627776. The tie in 0.125 rounds up here too.
  FormatThroughVaList(s, L"%s %hs %d %lld %.2f %c", L"w", "n", -3, 1LL << 40, 0.125, L'z');
  EXPECT_EQ(CString(L"w n -3 1099511627776 0.13 z"), s);
  s.AppendFormat(L"+%d", 1);
  EXPECT_EQ(CString(L"w n -3 1099511627776 0.13 z+1"), s);
}

TEST(CString, LendsItsBuffer) {
  CString s(L"abc");
  LPWSTR p = s.GetBuffer(10);
  wcscpy(p, L"longer text");
  s.ReleaseBuffer();
  EXPECT_EQ(CString(L"longer text"), s);

  p = s.GetBuffer(3);
  // ReleaseBuffer without a length looks for the terminator, so a null at index 2 shortens "longer
  // text" to "lo". This also shows that asking for 3 characters kept the existing text.
  p[2] = 0;
  s.ReleaseBuffer();
  EXPECT_EQ(CString(L"lo"), s);

  // Makes the length 4 at once, so the four characters are written without a terminator of the
  // caller's.
  p = s.GetBufferSetLength(4);
  p[0] = L'w';
  p[1] = L'x';
  p[2] = L'y';
  p[3] = L'z';
  // An explicit length is taken as given instead of searching for a terminator: 3 of the 4
  // characters remain.
  s.ReleaseBuffer(3);
  EXPECT_EQ(CString(L"wxy"), s);

  wchar_t text[32];
  ::GetModuleFileNameW(nullptr, s.GetBuffer(MAX_PATH), MAX_PATH);
  // The length must be taken from the terminator the system wrote; until then the string does not
  // know its new text.
  s.ReleaseBuffer();
  ::GetModuleFileNameW(nullptr, text, 32);
  // A path longer than the small buffer is cut to 31 characters and a terminator, so no more than
  // 31 can be compared.
  EXPECT_EQ(0, wcsncmp(text, s, 31));
  EXPECT_EQ(static_cast<int>(wcslen(s)), s.GetLength());
}

// A failed load must leave the old text alone, so a caller can set a default first and ignore the
// result.
TEST(CString, LoadsNothingForAMissingString) {
  CString s(L"kept");
  EXPECT_FALSE(s.LoadString(65000));
  EXPECT_EQ(CString(L"kept"), s);
}

}  // namespace

namespace {

TEST(CString, LoadsStringsFromTheCurrentResourceModule) {
  CString s;
  ASSERT_TRUE(s.LoadString(IDS_TEST_PLAIN));
  EXPECT_EQ(CString(L"Host text"), s);
  ASSERT_TRUE(s.LoadString(IDS_TEST_CHINESE));
  EXPECT_EQ(CString(L"模式\n模式"), s);
  // An id packed into a pointer by MAKEINTRESOURCEW is loaded as a string resource and not read as
  // an address.
  EXPECT_EQ(CString(L"Host text"), CString(MAKEINTRESOURCEW(IDS_TEST_PLAIN)));
  CString formatted;
  // Here the format itself comes from the string table, chosen by id, and is then filled in as
  // usual.
  formatted.Format(IDS_TEST_FORMAT, L"list", 3);
  EXPECT_EQ(CString(L"list has 3 items"), formatted);
  // String tables are stored in blocks of 16 with empty entries for unused ids. Finding the block
  // is therefore not enough: an empty entry has to count as a failure and leave s as it was.
  EXPECT_FALSE(s.LoadString(IDS_TEST_PLAIN + 1));  // same block, no string
  EXPECT_EQ(CString(L"模式\n模式"), s);
}

}  // namespace
