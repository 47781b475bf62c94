#pragma once
// The Word export of both documents: the file question "SaveAs Word", then a report made from
// Template.doc beside the program: the heading, the date and time, one table per measurement
// with values (its description names over its values) and the composed picture.

#include <framework/framework.h>

#include <functional>
#include <vector>

#include "documents/WordReport.h"
#include "tools/api/ToolHandle.h"

// What a document says when its picture cannot be composed; no report is written then.
constexpr wchar_t kWordPictureFailed[] = L"The picture could not be composed. No report was written.";

// Where the report's date and time come from: the local time, unless a test sets its own.
using WordReportClock = void (*)(SYSTEMTIME*);
// Sets the clock (null: the local time again); returns the one before.
WordReportClock SetWordReportClock(WordReportClock pfnClock);

// "%d-%d-%d  %d:%d" of year, month, day, hour and minute.
CString WordReportDate(const SYSTEMTIME& time);

// The file question: "SaveAs Word", Word documents, default extension doc. FALSE on Cancel.
BOOL AskWordReportPath(CString& strPath);

// A screen-compatible bitmap holding the composed picture (bottom-up 24-bit rows padded to 4
// bytes) 1:1; null when the sizes do not fit the bits or the bitmap cannot be made.
HBITMAP ScreenBitmapOfPicture(int nWidth, int nHeight, const std::vector<BYTE>& bits);

// Writes the report at strPath (steps after the question): nothing without Word or with an
// unusable target or template; an error Word raises is shown in the framework's standard box.
// Word is quit in every case.
void WriteWordReport(const CString& strPath, const CString& strHeading, HTOOLOBJECT hResultList, HBITMAP hPicture,
                     LPCWSTR lpszProgID = kWordProgID);

// The Export Word command of a document: the file question, the picture its view composes
// (a report without it is not written: kWordPictureFailed is said instead), then the report.
void ExportWord(const CString& strHeading, HTOOLOBJECT hResultList,
                const std::function<BOOL(int& nWidth, int& nHeight, std::vector<BYTE>& bits)>& composePicture);
