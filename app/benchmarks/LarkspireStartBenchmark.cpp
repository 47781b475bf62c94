// Measures Larkspire's start over save folders of no stills and of 1,000 stills of 1280 x 960
// (BMP, the default capture type, and JPG) and prints, for each, the time from the start of the
// process to its main window shown and to every still listed in its image-folder bar (goal: no
// more than 2 s later than with the empty folder). The save folder is set through the
// program's settings and put back afterwards. A measuring program, not a test.
#include <framework/framework.h>

#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "MainFrameResource.h"
#include "settings/SettingsStore.h"
#include "testsupport/ProcessWindow.h"
#include "testsupport/ProgramFolder.h"
#include "utils/ImageConverter.h"
#include "utils/ImageConverterModule.h"

namespace {

constexpr int kStills = 1000;
constexpr int kStillWidth = 1280;
constexpr int kStillHeight = 960;
constexpr DWORD kWaitMs = 300000;

CWinApp g_startBenchmarkApp(L"LarkspireStartBenchmark");

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

CString MakeFolder(LPCWSTR lpszName) {
  wchar_t temp[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const CString strFolder = CString(temp) + lpszName;
  ::CreateDirectoryW(strFolder, nullptr);
  return strFolder + L"\\";
}

void EmptyFolder(const CString& strFolder) {
  WIN32_FIND_DATAW fd{};
  HANDLE search = ::FindFirstFileW(strFolder + L"*.*", &fd);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ::DeleteFileW(strFolder + fd.cFileName);
  } while (::FindNextFileW(search, &fd));
  ::FindClose(search);
}

// kStills copies of one camera-sized still of the extension, with no result files.
bool FillFolder(const CString& strFolder, LPCWSTR lpszExt) {
  const size_t stride = (static_cast<size_t>(kStillWidth) * 3 + 3) / 4 * 4;
  std::vector<BYTE> bits(stride * kStillHeight);
  for (int y = 0; y < kStillHeight; ++y) {
    for (int x = 0; x < kStillWidth; ++x) {
      BYTE* p = bits.data() + stride * y + 3 * static_cast<size_t>(x);
      p[0] = static_cast<BYTE>(x * 255 / kStillWidth);
      p[1] = static_cast<BYTE>(y * 255 / kStillHeight);
      p[2] = static_cast<BYTE>((x ^ y) & 0xFF);
    }
  }
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kStillWidth, kStillHeight, 1, 24, BI_RGB};
  const CString strSource = MakeFolder(L"larkspire_start_source");
  const CString strStill = strSource + L"still." + lpszExt;
  CImageConverter converter;
  if (!converter.LoadFromDIB(&info, bits.data()) || !converter.SaveToFile(strStill)) return false;
  for (int i = 0; i < kStills; ++i) {
    CString strName;
    strName.Format(L"%d.%s", i, lpszExt);
    if (!::CopyFileW(strStill, strFolder + strName, FALSE)) return false;
  }
  ::DeleteFileW(strStill);
  ::RemoveDirectoryW(strSource);
  return true;
}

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
    EmptyFolder(strFolder);
    bMeasured = FillFolder(strFolder, lpszExt);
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
