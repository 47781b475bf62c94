#pragma once
// How a text record is laid out: broken into lines at carriage returns and line feeds and
// wrapped to a width, one whole character at a time.

#include <framework/framework.h>

#include <functional>
#include <vector>

namespace texttool {

struct TextLine {
  CString text;
  int nOffsetY;  // below the top of the box: the line's index times the line height
};

// Measures a line as the device context would draw it.
using MeasureText = std::function<CSize(const CString&)>;

// The lines of `text` that hold something, no wider than `width` (as measured), each with its
// offset below the top (its index times the last measured line height). A carriage return or line feed ends a line that
// holds something; empty lines are not kept. A line that grows wider than `width` is broken
// before the character that made it too wide (a surrogate pair counts as one character), and
// that character starts the next line; a character wider than `width` on its own still takes a
// line, after an empty one.
std::vector<TextLine> LayOutText(const CString& text, int width, const MeasureText& measure);

}  // namespace texttool
