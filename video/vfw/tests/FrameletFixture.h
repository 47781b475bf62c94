#pragma once
// The fixture of Framelet's tests: the script capture driver installed as driver 0 for this
// process only, a view window to show videos in, and a module manager of the library.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <framework/framework.h>

#include "platform/vfwcapture/tests/ScriptDriver.h"
#include "video/vfw/Framelet.h"

// A view that notes the mouse messages it gets.
class CNotingView : public CWnd {
 public:
  struct MouseMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<MouseMessage> m_mouse;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The rows of table VFWVideo of the "VideoConfig" data source, read and written apart from the
// library. The fixture keeps the rows it found and puts them back after the tests.
struct RecordPathRow {
  long id;
  CString path;
};
std::vector<RecordPathRow> ReadRecordPathRows();
void ReplaceRecordPathRows(const std::vector<RecordPathRow>& rows);

class FrameletTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // The library named as capture driver 0 (NULL: none is).
  static void InstallDriver(const wchar_t* name);
  static void Script(const ScriptDriverSetup& setup);
  static ScriptDriverLog Log();

  // A video of the manager on the script driver set up so; NULL when GetVideo gave none.
  CVideoInterface* OpenVideo(const ScriptDriverSetup& setup = ScriptDriverSetup{});
  // The capture windows of this thread (top level or below any of its windows).
  static std::vector<HWND> CaptureWindows();
  // A frame through GetImage, in a buffer with guard bytes after it (0xCD); empty when it failed.
  static std::vector<BYTE> GetImage(CVideoInterface* pVideo);

  static std::wstring TempPath(const wchar_t* name);

  static inline std::vector<RecordPathRow> storedRows_;
  static inline HKEY machine_ = nullptr;
  static inline ScriptDriverSetFn set_ = nullptr;
  static inline ScriptDriverReadLogFn readLog_ = nullptr;
  CNotingView view_;
  CVideoArray* manager_ = nullptr;
};

// Bytes GetImage leaves after the frame buffer to show it wrote nothing past it.
inline constexpr std::size_t kGuardBytes = 64;
