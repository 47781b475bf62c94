// Measures Larkspire's start over save folders of no stills and of 1,000 stills of 1280 x 960
// (BMP, the default capture type, and JPG) and prints, for each, the time from the start of the
// process to its main window shown and to every still listed in its image-folder bar (goal: no
// more than 2 s later than with the empty folder). The save folder is set through the
// program's settings and put back afterwards. A measuring program, not a test.
#include <framework/framework.h>

#include <commctrl.h>

#include <cstdio>
#include <string>

#include "MainFrameResource.h"
#include "settings/SettingsStore.h"
#include "testsupport/ProcessWindow.h"
#include "testsupport/ProgramFolder.h"
#include "utils/ImageConverterModule.h"
#include "utils/listimage/benchmarks/BenchmarkStills.h"

namespace {

using namespace benchmark_stills;

constexpr DWORD kWaitMs = 300000;

CWinApp g_startBenchmarkApp(L"LarkspireStartBenchmark");

// Starts the program over the folder and prints the two times; false when it did not come up.
bool MeasureStart(LPCWSTR lpszWhat, int nStills) {
  std::wstring commandLine = L"\"" + testsupport::BesideThisProgram(L"Larkspire.exe") + L"\"";
  STARTUPINFOW si{sizeof(si)};
  PROCESS_INFORMATION process{};
  const Clock::time_point start = Clock::now();
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &process)) {
    std::printf("Larkspire.exe could not be started\n");
    return false;
  }
  HWND hMain = testsupport::WaitForProcessWindow(process.hProcess, process.dwProcessId, L"Larkspire", kWaitMs);
  const double dWindowMs = MsSince(start);
  double dBarMs = -1.0;
  while (hMain != nullptr && MsSince(start) < kWaitMs) {
    HWND hList = testsupport::FindProcessControl(process.dwProcessId, IDC_IMAGE_BAR_LIST, WC_LISTVIEWW);
    if (hList != nullptr && ::SendMessageW(hList, LVM_GETITEMCOUNT, 0, 0) == nStills) {
      dBarMs = MsSince(start);
      break;
    }
    ::Sleep(10);
  }
  if (hMain != nullptr) ::PostMessageW(hMain, WM_CLOSE, 0, 0);
  if (::WaitForSingleObject(process.hProcess, 30000) == WAIT_TIMEOUT) ::TerminateProcess(process.hProcess, 1);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  if (hMain == nullptr || dBarMs < 0) {
    std::printf("%ls: the window or the bar's %d stills did not show\n", lpszWhat, nStills);
    return false;
  }
  std::printf("%ls: main window shown after %.0f ms, image bar listing every still after %.0f ms\n", lpszWhat,
              dWindowMs, dBarMs);
  return true;
}

}  // namespace

int wmain() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (!ImageConverterModuleStartup()) return 1;
  const S_SavedSettings stored = ReadSavedSettings();
  const CString strFolder = MakeFolder(L"larkspire_start_benchmark");
  EmptyFolder(strFolder);
  WriteSavedSettings(strFolder, stored.nSaveType);
  bool bMeasured = MeasureStart(L"empty save folder", 0);
  for (LPCWSTR lpszExt : {L"bmp", L"jpg"}) {
    if (!bMeasured) break;
    bMeasured = FillFolder(strFolder, lpszExt, L"%d.%s");
    CString strWhat;
    strWhat.Format(L"%d %s stills of %d x %d", kStills, lpszExt, kStillWidth, kStillHeight);
    if (bMeasured) bMeasured = MeasureStart(strWhat, kStills);
  }
  WriteSavedSettings(stored.strSaveDirectory, stored.nSaveType);
  EmptyFolder(strFolder);
  ::RemoveDirectoryW(strFolder);
  ImageConverterModuleShutdown();
  return bMeasured ? 0 : 1;
}
