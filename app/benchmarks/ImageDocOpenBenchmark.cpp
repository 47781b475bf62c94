// Measures how long an image document takes to load a picture whose result file holds 10,000
// line results (the goal is 100 ms), and prints it. A measuring program, not a test.
#include <framework/framework.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "documents/ImageDoc.h"
#include "documents/ResultFile.h"
#include "documents/SavedPicture.h"
#include "tools/api/ResultListApi.h"
#include "tools/api/ToolDllApi.h"
#include "utils/ImageConverterModule.h"

namespace {

constexpr int kResults = 10000;
constexpr int kRuns = 5;

// The framework's application object, constructed before wmain because document code may look for
// it.
CWinApp g_benchmarkApp(L"ImageDocOpenBenchmark");

CString BenchmarkFolder() {
  wchar_t temp[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH, temp);
  // A folder left by an earlier run is simply used again: the creation then fails without harm.
  CString strFolder = CString(temp) + L"imagedoc_benchmark";
  ::CreateDirectoryW(strFolder, nullptr);
  return strFolder + L"\\";
}

bool WritePictureAndResults(const CString& strPicture) {
  // Three bytes per pixel give rows of 640 * 3 = 1920 bytes, already a multiple of 4, so no row
  // padding is needed; the buffer holds 921,600 bytes of value 128.
  std::vector<BYTE> bits(static_cast<size_t>(640) * 3 * 480, 128);
  std::vector<BYTE> file;
  if (!BuildSavedBitmap(640, 480, bits, file)) return false;
  CFile picture;
  if (!picture.Open(strPicture, CFile::modeCreate | CFile::modeWrite)) return false;
  picture.Write(file.data(), static_cast<UINT>(file.size()));
  picture.Close();

  const HTOOLOBJECT hList = QV_ToolDll_CreateResultList();
  for (int i = 0; i < kResults; ++i) {
    CObjectResult line;
    line.m_nToolType = 1;
    line.m_bSelected = i % 2;
    // The remainders keep both ends inside the 640 x 480 picture. For i = 1000 the line runs from
    // (360, 40) to (600, 120).
    line.m_arrLines.Add(S_ObjectLine{CPoint(i % 640, i % 480), CPoint((i * 7) % 640, (i * 3) % 480)});
    line.m_arrColors.Add(RGB(255, 0, 0));
    line.m_arrValues.Add(i * 0.5);
    line.m_arrDescribe.Add(S_ResultDescribe{L"Mode", L"Line"});
    line.m_arrDescribe.Add(S_ResultDescribe{L"Length", L"12.5"});
    QV_ResultList_Add(hList, &line);
  }
  // ResultFilePath derives the result file's name from the picture's, and wmain uses it again for
  // the size query and the deletion. The list is freed only after it has been written.
  const BOOL bWritten = WriteResultFile(ResultFilePath(strPicture), 1.25, 1.25, hList);
  QV_ToolDll_DeleteObject(hList);
  return bWritten != FALSE;
}

}  // namespace

int wmain() {
  // The converter stays up for all runs and is shut down after the last document has been deleted.
  if (!ImageConverterModuleStartup()) return 1;
  const CString strPicture = BenchmarkFolder() + L"bench.bmp";
  if (!WritePictureAndResults(strPicture)) {
    std::printf("could not write the picture and its result file\n");
    return 1;
  }
  WIN32_FILE_ATTRIBUTE_DATA attributes{};
  ::GetFileAttributesExW(ResultFilePath(strPicture), GetFileExInfoStandard, &attributes);
  // Joins the two 32-bit halves of the size; the high half is widened before the shift, so a high
  // part of 1 with a low part of 0 gives 4,294,967,296.
  const unsigned long long nResultBytes =
      (static_cast<unsigned long long>(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow;
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    // Every run loads into a new document, so no result of the run before is still in its list.
    // Construction and deletion both lie outside the timed span.
    CImageDoc* pDoc = new CImageDoc;
    const auto start = std::chrono::steady_clock::now();
    pDoc->LoadImageFile(strPicture);
    const auto end = std::chrono::steady_clock::now();
    // A load that yields fewer or more results would give a meaningless time, so the count must be
    // exactly 10,000 before the time is kept.
    if (QV_ResultList_GetSize(pDoc->m_hResultList) != kResults) {
      std::printf("loaded %d results instead of %d\n", QV_ResultList_GetSize(pDoc->m_hResultList), kResults);
      return 1;
    }
    delete pDoc;
    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  // In ascending order the front is the best time, the back the worst, and index 2 of 5 the
  // median.
  std::sort(times.begin(), times.end());
  std::printf("image document load of a result file with %d line results (%lld bytes): median %.1f ms, best %.1f ms, "
              "worst %.1f ms over %d runs (goal: within 100 ms)\n",
              kResults, static_cast<long long>(nResultBytes), times[times.size() / 2], times.front(), times.back(), kRuns);
  ::DeleteFileW(strPicture);
  ::DeleteFileW(ResultFilePath(strPicture));
  ImageConverterModuleShutdown();
  return 0;
}
