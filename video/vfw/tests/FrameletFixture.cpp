/*
 * Runs the library against a scripted capture driver while keeping the installation's registry and
 * stored record paths out of the tests' reach. The suite setup loads the driver, redirects
 * HKEY_LOCAL_MACHINE to a private key and saves the path rows; the suite teardown puts them back.
 * Each test then gets an installed driver, a foreground view and a manager. Tests script the
 * driver before a video is opened, because the probe runs inside that call, and read its log
 * afterwards.
 */
#include "video/vfw/tests/FrameletFixture.h"

#include "testsupport/DialogDriver.h"
#include "testsupport/ProgramFolder.h"

namespace {

constexpr wchar_t kDrivers32[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Drivers32";
constexpr wchar_t kPrivateRoot[] = L"Software\\FrameletTest";
constexpr wchar_t kPrivateMachine[] = L"Software\\FrameletTest\\Machine";

BOOL CALLBACK NoteCaptureWindow(HWND hWnd, LPARAM lParam) {
  wchar_t name[32] = {};
  GetClassNameW(hWnd, name, 32);
  if (lstrcmpW(name, L"VfwCaptureWindow") == 0) reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
  return TRUE;
}

// Thread enumeration yields top-level windows only. A probe may be top-level itself or a child of
// the view, so both places are searched; EnumChildWindows reaches deeper descendants by itself.
BOOL CALLBACK NoteCaptureWindowsBelow(HWND hWnd, LPARAM lParam) {
  NoteCaptureWindow(hWnd, lParam);
  EnumChildWindows(hWnd, &NoteCaptureWindow, lParam);
  return TRUE;
}

// Table VFWVideo as the installation makes it.
class CRecordPathRows : public CRecordset {
 public:
  // The count must match the number of fields exchanged in DoFieldExchange.
  CRecordPathRows() { m_nFields = 2; }
  CString GetDefaultConnect() override { return DataSourceConnect(L"VideoConfig"); }
  CString GetDefaultSQL() override { return L"[VFWVideo]"; }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, L"[nID]", m_nID);
    RFX_Text(pFX, L"[strPath]", m_strPath);
  }
  long m_nID = 0;
  CString m_strPath;
};

}  // namespace

std::vector<RecordPathRow> ReadRecordPathRows() {
  std::vector<RecordPathRow> rows;
  CRecordPathRows table;
  // Sorting by id makes the result independent of the order in which the table returns its rows.
  table.m_strSort = L"[nID]";
  table.Open();
  for (; !table.IsEOF(); table.MoveNext()) rows.push_back({table.m_nID, table.m_strPath});
  return rows;
}

void ReplaceRecordPathRows(const std::vector<RecordPathRow>& rows) {
  CRecordPathRows table;
  table.Open();
  // The recordset must move off a deleted row before the next one can be deleted.
  for (; !table.IsEOF(); table.MoveNext()) table.Delete();
  for (const RecordPathRow& row : rows) {
    table.AddNew();
    // Fields are set after AddNew, which starts an empty record. The id is written too, so
    // restored rows keep their old ids.
    table.m_nID = row.id;
    table.m_strPath = row.path;
    table.Update();
  }
}

LRESULT CNotingView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Mouse messages are noted and still passed on, so the view behaves as usual.
  if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) m_mouse.push_back({message, wParam, lParam});
  return CWnd::WindowProc(message, wParam, lParam);
}

void FrameletTest::SetUpTestSuite() {
  const HMODULE driver = LoadLibraryW(testsupport::BesideThisProgram(L"VfwScriptDriver.dll").c_str());
  ASSERT_TRUE(driver);
  set_ = reinterpret_cast<ScriptDriverSetFn>(reinterpret_cast<void*>(GetProcAddress(driver, "ScriptDriver_Set")));
  readLog_ = reinterpret_cast<ScriptDriverReadLogFn>(
      reinterpret_cast<void*>(GetProcAddress(driver, "ScriptDriver_ReadLog")));
  ASSERT_TRUE(set_ && readLog_);
  // The driver is installed in a machine key of this process's own, so that no other program
  // of the prefix loads it.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kPrivateMachine, 0, nullptr, 0, KEY_ALL_ACCESS,
                                           nullptr, &machine_, nullptr));
  ASSERT_EQ(ERROR_SUCCESS, RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine_));
  // Every video reads and writes the stored recording path; the installation's rows come back
  // after the suite.
  ASSERT_NO_THROW(storedRows_ = ReadRecordPathRows());
}

void FrameletTest::TearDownTestSuite() {
  // The rows are put back while the redirection still holds, the same state in which they were
  // read.
  EXPECT_NO_THROW(ReplaceRecordPathRows(storedRows_));
  RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
  RegCloseKey(machine_);
  RegDeleteTreeW(HKEY_CURRENT_USER, kPrivateRoot);
}

void FrameletTest::SetUp() {
  // Installed anew for each test, because a test may have replaced or removed the driver.
  InstallDriver(L"VfwScriptDriver.dll");
  Script(ScriptDriverSetup{});
  LPCWSTR viewClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursorW(nullptr, IDC_CROSS),
                                          static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ASSERT_TRUE(view_.CreateEx(0, viewClass, L"Framelet view", WS_POPUP | WS_VISIBLE, 0, 0, 700, 540, nullptr,
                             nullptr));
  // The probe takes the foreground window as parent only when it belongs to this process.
  SetForegroundWindow(view_.GetSafeHwnd());
  manager_ = QV_VFWVideo_CreateManager();
  ASSERT_TRUE(manager_);
}

void FrameletTest::TearDown() {
  // The videos go before the view, since their capture windows are its children.
  QV_VFWVideo_Delete(manager_);
  view_.DestroyWindow();
  testsupport::PumpMessages(10);
}

void FrameletTest::InstallDriver(const wchar_t* name) {
  HKEY key;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExW(machine_, kDrivers32, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  // The stored size includes the terminator: VfwScriptDriver.dll has 19 characters, so 40 bytes
  // are written.
  if (name)
    RegSetValueExW(key, L"msvideo", 0, REG_SZ, reinterpret_cast<const BYTE*>(name),
                   static_cast<DWORD>((wcslen(name) + 1) * sizeof(wchar_t)));
  else
    RegDeleteValueW(key, L"msvideo");
  RegCloseKey(key);
}

void FrameletTest::Script(const ScriptDriverSetup& setup) { set_(&setup); }

ScriptDriverLog FrameletTest::Log() {
  ScriptDriverLog log{};
  readLog_(&log);
  return log;
}

CVideoInterface* FrameletTest::OpenVideo(const ScriptDriverSetup& setup) {
  Script(setup);
  return QV_VFWVideo_GetVideo(manager_);
}

std::vector<HWND> FrameletTest::CaptureWindows() {
  std::vector<HWND> windows;
  EnumThreadWindows(GetCurrentThreadId(), &NoteCaptureWindowsBelow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

std::vector<BYTE> FrameletTest::GetImage(CVideoInterface* pVideo) {
  const std::size_t size = VideoFrameBuffer::Size(QV_VFWVideo_GetWidth(pVideo), QV_VFWVideo_GetHeight(pVideo));
  // Known bytes behind the picture reveal a write past its end. An empty result means that no
  // image was given.
  std::vector<BYTE> buffer(size + kGuardBytes, 0xCD);
  if (!QV_VFWVideo_GetImage(pVideo, buffer.data())) return {};
  for (std::size_t i = size; i < buffer.size(); ++i) EXPECT_EQ(0xCD, buffer[i]) << "written past the buffer";
  buffer.resize(size);
  return buffer;
}

std::wstring FrameletTest::TempPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  // The folder text already ends in a backslash, so the name follows directly.
  return std::wstring(folder) + name;
}
