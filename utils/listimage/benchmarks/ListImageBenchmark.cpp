// Measures the thumbnail list over a folder of 1,000 captured stills, JPG and then BMP (the
// default capture type), and prints for each: the first fill (goal: under 3 s), a rescan that
// finds no change, and the time from one more still written whole to its thumbnail shown (the
// goal of the last two is 1 s each). A measuring program, not a test.
#include <framework/framework.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "utils/ImageConverterModule.h"
#include "utils/listimage/ListImage.h"
#include "utils/listimage/benchmarks/BenchmarkStills.h"

namespace {

using namespace benchmark_stills;

constexpr int kRescans = 20;
constexpr int kNewStills = 10;

CWinApp g_listImageBenchmarkApp(L"ListImageBenchmark");

struct Figures {
  std::vector<double> times;
  void Print(const char* pszWhat, const char* pszGoal) {
    std::sort(times.begin(), times.end());
    std::printf("%s: median %.1f ms, best %.1f ms, worst %.1f ms over %zu runs%s\n", pszWhat, times[times.size() / 2],
                times.front(), times.back(), times.size(), pszGoal);
  }
};

Clock::time_point g_addedAt;
bool g_bAdded = false;

void OnListEvent(int nEvent, CStringArray*, CStringArray*, void*) {
  if (nEvent != kListImageAdded) return;
  g_bAdded = true;
  g_addedAt = Clock::now();
}

void Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

// Fills the list with a folder of kStills copies of one still of the extension and prints the
// figures; false when something could not be set up.
bool MeasureFolder(CWnd& parent, LPCWSTR lpszExt) {
  const CString strFolder = MakeFolder(L"listimage_benchmark");
  if (!FillFolder(strFolder, lpszExt, L"Image%04d.%s")) {
    std::printf("could not write the stills\n");
    return false;
  }
  std::string strKind;
  for (const wchar_t* p = lpszExt; *p != 0; ++p) strKind += static_cast<char>(*p);

  CListImage list;
  HWND hList = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_ICON, 0, 0, 380, 660, parent, nullptr,
                                 nullptr, nullptr);
  if (hList == nullptr || !list.SubclassWindow(hList)) return false;
  list.m_nThumbWidth = 64;
  list.m_nThumbHeight = 48;
  for (const wchar_t* ext : {L"bmp", L"BMP", L"jpg", L"JPG"}) {
    CImageFilter filter;
    filter.m_strExt = ext;
    list.AddFilter(filter);
  }
  list.m_pfnNotify = &OnListEvent;

  const Clock::time_point fillStart = Clock::now();
  list.SetDir(strFolder);
  list.UpdateWindow();
  const double dFillMs = MsSince(fillStart);
  if (list.GetItemCount() != kStills) {
    std::printf("the first fill listed %d %s stills instead of %d\n", list.GetItemCount(), strKind.c_str(), kStills);
    return false;
  }
  std::printf("first fill of %d %s stills of %d x %d: %.1f ms (goal: under 3000 ms)\n", kStills, strKind.c_str(),
              kStillWidth, kStillHeight, dFillMs);

  Figures rescans;
  for (int i = 0; i < kRescans; ++i) {
    const Clock::time_point start = Clock::now();
    list.Rescan();
    rescans.times.push_back(MsSince(start));
  }
  rescans.Print((strKind + " rescan of 1,000 stills with no change").c_str(), " (goal: within 1000 ms)");

  // The refresh thread finds each new still; the time runs from the still's last byte written to
  // its thumbnail painted.
  Figures shown;
  std::vector<char> bytes;
  {
    CFile still(strFolder + L"Image0000." + lpszExt, CFile::modeRead);
    bytes.resize(static_cast<size_t>(still.GetLength()));
    still.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  }
  for (int i = 0; i < kNewStills; ++i) {
    CString strName;
    strName.Format(L"New%02d.%s", i, lpszExt);
    HANDLE hFile = ::CreateFileW(strFolder + strName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
    DWORD written = 0;
    ::WriteFile(hFile, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(hFile);
    g_bAdded = false;
    const Clock::time_point start = Clock::now();
    while (!g_bAdded && MsSince(start) < 10000) {
      Pump();
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    if (!g_bAdded) {
      std::printf("still %d did not show within 10 s\n", i);
      return false;
    }
    list.UpdateWindow();
    shown.times.push_back(MsSince(start));
    // Apart, so that each still is found by a rescan of its own.
    const Clock::time_point pause = Clock::now();
    while (MsSince(pause) < 300) {
      Pump();
      ::Sleep(5);
    }
  }
  shown.Print((strKind + " still written to its thumbnail shown").c_str(), " (goal: within 1000 ms)");

  list.DestroyWindow();
  EmptyFolder(strFolder);
  ::RemoveDirectoryW(strFolder);
  return true;
}

}  // namespace

int wmain() {
  if (!ImageConverterModuleStartup()) return 1;
  CWnd parent;
  if (!parent.CreateEx(0, nullptr, L"List image benchmark", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 700,
                       nullptr, nullptr)) {
    return 1;
  }
  const bool bMeasured = MeasureFolder(parent, L"jpg") && MeasureFolder(parent, L"bmp");
  parent.DestroyWindow();
  ImageConverterModuleShutdown();
  return bMeasured ? 0 : 1;
}
