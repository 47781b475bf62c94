#include "texttool/TextLayout.h"

#include <climits>

namespace texttool {
namespace {

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The number of UTF-16 units of the character at `i`: 2 for a whole surrogate pair.
int CharacterLength(const CString& text, int i) {
  if (i + 1 < text.GetLength() && IsHighSurrogate(text[i]) && IsLowSurrogate(text[i + 1]))
    return 2;
  return 1;
}

}  // namespace

std::vector<TextLine> LayOutText(const CString& text, int width, const MeasureText& measure) {
  std::vector<TextLine> lines;
  CString line;
  long long index = 0;
  long long height = 0;
  auto emit = [&](const CString& done) {
    if (!done.IsEmpty()) {
      const long long offset = height * index;
      lines.push_back({done, offset > INT_MAX ? INT_MAX : static_cast<int>(offset)});
    }
  };
  for (int i = 0; i < text.GetLength();) {
    const int length = CharacterLength(text, i);
    const CString character = text.Mid(i, length);
    i += length;
    if (character[0] == L'\r' || character[0] == L'\n') {
      if (!line.IsEmpty()) {
        emit(line);
        ++index;
        line.Empty();
      }
      continue;
    }
    line += character;
    const CSize extent = measure(line);
    height = extent.cy;
    if (extent.cx > width) {
      // Broken before the character that made the line too wide; it starts the next line.
      emit(line.Left(line.GetLength() - length));
      ++index;
      line = character;
    }
  }
  emit(line);
  return lines;
}

}  // namespace texttool
