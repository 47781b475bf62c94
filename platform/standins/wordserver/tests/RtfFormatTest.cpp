// The stand-in's rich text: what it writes reads back as the same paragraphs (tables as tabbed
// lines, pictures left out), and broken files are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RtfFormat.h"

namespace {

TEST(RtfFormat, WrittenParagraphsAndTablesReadBack) {
  wordserver::Document document({L"Results", L"a {brace} \\ back", L"长度 μm"});
  document.MoveDown(2);
  document.TypeParagraph();
  document.AddTable(document.SelectionStart(), 1, 2);
  document.TypeText(L"n1");
  document.MoveRight(1);
  document.TypeText(L"v2");
  document.MoveDown(1);
  document.InsertPicture({2, 1, {0, 0, 0, 255, 255, 255}});
  const std::string rtf = wordserver::WriteRtf(document);
  EXPECT_NE(std::string::npos, rtf.find("\\pngblip\\picw2\\pich1"));
  EXPECT_NE(std::string::npos, rtf.find("\\trowd"));
  for (unsigned char c : rtf) EXPECT_LT(c, 0x80);
  // The paragraph split before its text, which the table then pushed below itself.
  EXPECT_EQ((std::vector<std::wstring>{L"Results", L"a {brace} \\ back", L"", L"n1\tv2\t", L"长度 μm"}),
            wordserver::ReadRtfParagraphs(rtf));
}

TEST(RtfFormat, ReadsATemplateAndRefusesBrokenFiles) {
  EXPECT_EQ((std::vector<std::wstring>{L"Results", L"caf\u00e9", L""}),
            wordserver::ReadRtfParagraphs("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\generator x;}\n\\pard\\b Results\\b0\\par\ncaf\\'e9\\par\n\\par\n}"));
  for (const char* broken : {"plain text", "{\\rtf1 {\\b open", "{\\rtf1 }}", ""}) {
    SCOPED_TRACE(broken);
    EXPECT_THROW(wordserver::ReadRtfParagraphs(broken), wordserver::DocumentError);
  }
  EXPECT_THROW(wordserver::ReadRtfParagraphs(std::string("{\\rtf1") + std::string(300, '{')), wordserver::DocumentError);
}

}  // namespace
