// Measures how long the Excel export of 5,000 measurements of four description rows takes (the
// grid laid out from the result list, the workbook written at commit; the goal is 2 s), and
// prints it. A measuring program, not a test.
#include <framework/framework.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "documents/ExcelExport.h"
#include "tools/api/ResultListApi.h"
#include "tools/api/ToolDllApi.h"

namespace {

constexpr int kMeasurements = 5000;
constexpr int kRuns = 5;

// The framework expects one application object; at file scope it is constructed before wmain runs.
CWinApp g_benchmarkApp(L"ExcelExportBenchmark");

CString BenchmarkFile() {
  wchar_t temp[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH, temp);
  // GetTempPathW returns a path that ends in a backslash, so the file name is appended directly.
  return CString(temp) + L"excel_export_benchmark.xls";
}

// Builds the list once for all runs; the caller owns the handle and frees it with
// QV_ToolDll_DeleteObject.
HTOOLOBJECT MakeResults() {
  const HTOOLOBJECT hList = QV_ToolDll_CreateResultList();
  for (int i = 0; i < kMeasurements; ++i) {
    CObjectResult line;
    line.m_nToolType = 1;
    line.m_arrValues.Add(i * 0.5);
    CString strLength;
    // Values rise by 0.5, from "0.000" for the first measurement to "2499.500" for i = 4999, so
    // the length text differs from line to line.
    strLength.Format(L"%.3f", i * 0.5);
    line.m_arrDescribe.Add(S_ResultDescribe{L"模式", L"直线"});
    line.m_arrDescribe.Add(S_ResultDescribe{L"单位", L"mm"});
    line.m_arrDescribe.Add(S_ResultDescribe{L"线长度", strLength});
    line.m_arrDescribe.Add(S_ResultDescribe{L"角度", L"45.000"});
    QV_ResultList_Add(hList, &line);
  }
  return hList;
}

}  // namespace

int wmain() {
  const HTOOLOBJECT hList = MakeResults();
  const CString strPath = BenchmarkFile();
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    CPersonRecorder person;
    // Each run gets its own recorder with the path queued before the clock starts, which keeps
    // this preparation out of the measured time.
    person.QueueFileName(strPath);
    const auto start = std::chrono::steady_clock::now();
    const BOOL bExported = ExportResultListToExcel(hList);
    const auto end = std::chrono::steady_clock::now();
    // Tested after the end time is taken; a failed export ends the program, so its time never
    // enters the figures.
    if (!bExported) {
      std::printf("the export failed\n");
      return 1;
    }
    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  WIN32_FILE_ATTRIBUTE_DATA attributes{};
  ::GetFileAttributesExW(strPath, GetFileExInfoStandard, &attributes);
  // Sorting puts the best time first and the worst last; with 5 runs, index 5 / 2 = 2 is the
  // median.
  std::sort(times.begin(), times.end());
  std::printf("Excel export of %d measurements of 4 description rows (%lu bytes): median %.1f ms, best %.1f ms, "
              "worst %.1f ms over %d runs (goal: within 2000 ms)\n",
              kMeasurements, static_cast<unsigned long>(attributes.nFileSizeLow), times[times.size() / 2], times.front(),
              times.back(), kRuns);
  ::DeleteFileW(strPath);
  QV_ToolDll_DeleteObject(hList);
  return 0;
}
