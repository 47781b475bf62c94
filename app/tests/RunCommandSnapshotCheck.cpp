// The camera's snapshot button under the run command's layout. run_command_snapshot.sh lays the
// device programs out as the run command does (the viewers and Plugwatch in the Windows folder,
// the settings imported, the monitors running) and starts Larkspire.exe with camera 1 as the run
// command does; this program then works Larkspire as a person does: Open Video, the camera
// chosen, the live picture on the screen; a press and release of the camera's snapshot button,
// which the monitor answers by starting the program of the Windows folder, the relay Larkspire
// put there, whose connection to the capture pipe makes Larkspire capture: a new still of the
// scene and its result file in Larkspire's capture folder. Then the program is closed and the
// installed viewers are back, byte for byte.
#include <gtest/gtest.h>

#include <framework/framework.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "RunCommandFrame.h"
#include "app/capture/CapturePipeName.h"
#include "app/resources/MainFrameResource.h"
#include "platform/devicehost/client/CameraFamilies.h"
#include "platform/devicehost/client/DeviceClient.h"
#include "testsupport/DialogDriver.h"
#include "testsupport/DibCanvas.h"
#include "testsupport/ProgramFolder.h"
#include "testsupport/SceneCheck.h"
#include "testsupport/TestFiles.h"
#include "testsupport/WaitUntil.h"
#include "video/manager/resources/resource.h"

namespace {

// The camera the run command plugs in.
constexpr std::uint32_t kRunCamera = 1;
// The camera list of Graphlet's device chooser (its resources' IDC_DEVICE_LIST, whose header
// clashes with Feedwright's).
constexpr int kDeviceList = 2000;

std::string FileBytes(const std::wstring& path) { return testsupport::ReadWholeFile(path.c_str()); }

std::wstring WindowsFile(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  ::GetWindowsDirectoryW(folder, MAX_PATH);
  return std::wstring(folder) + L"\\" + name;
}

// The snapshot programs of the Windows folder and their backups, each told by the file it is
// a copy of (one of `known`, "<missing>", or "other").
using Programs = std::map<std::wstring, std::string>;
using KnownFiles = std::map<std::string, std::string>;  // tag -> bytes
Programs SnapshotPrograms(const KnownFiles& known) {
  Programs files;
  for (const wchar_t* name : {L"Snapwick.exe", L"Snapwick_BK.exe", L"Snapwick5x.exe", L"Snapwick5x_BK.exe",
                              L"Quickgrab.exe", L"Quickgrab_BK.exe"}) {
    const std::string bytes = FileBytes(WindowsFile(name));
    std::string& tag = files[name];
    tag = bytes == "<missing>" ? bytes : "other";
    for (const auto& [what, knownBytes] : known) {
      if (bytes == knownBytes) tag = what;
    }
  }
  return files;
}

// A visible dialog of the process whose caption begins with `caption`.
HWND DialogOf(DWORD dwProcessId, const wchar_t* caption) {
  for (HWND hWnd = ::FindWindowW(L"#32770", nullptr); hWnd != nullptr;
       hWnd = ::FindWindowExW(nullptr, hWnd, L"#32770", nullptr)) {
    DWORD dwOwner = 0;
    ::GetWindowThreadProcessId(hWnd, &dwOwner);
    wchar_t text[128] = {};
    ::GetWindowTextW(hWnd, text, 128);
    if (dwOwner == dwProcessId && ::IsWindowVisible(hWnd) && ::wcsncmp(text, caption, ::wcslen(caption)) == 0) {
      return hWnd;
    }
  }
  return nullptr;
}

// The dialog waited for, the entry of its drop-down list nList named `entry` picked when the
// list offers it, and OK given.
bool AnswerDialog(DWORD dwProcessId, const wchar_t* caption, int nList, const wchar_t* entry) {
  HWND hDialog = nullptr;
  if (!testsupport::WaitUntil([&] { return (hDialog = DialogOf(dwProcessId, caption)) != nullptr; }, 30000)) {
    return false;
  }
  ::Sleep(300);  // its own initialisation fills the list
  testsupport::DialogHands hands(hDialog);
  const std::vector<CString> offered = hands.ComboTexts(nList);
  for (size_t i = 0; i < offered.size(); ++i) {
    if (offered[i] == entry) hands.PickComboEntry(nList, static_cast<int>(i));
  }
  // Posted: the dialog's end goes on in the program while this one looks for the next.
  ::PostMessageW(hDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, IDOK)));
  return true;
}

// The first document window inside the frame's MDI client.
HWND DocumentWindow(HWND hFrame) {
  HWND hClient = ::FindWindowExW(hFrame, nullptr, L"MDIClient", nullptr);
  return hClient != nullptr ? ::GetWindow(hClient, GW_CHILD) : nullptr;
}

// The scene as the screen shows it inside a window's client area.
testsupport::SceneCheck SceneOnScreen(HWND hWnd) {
  CRect client;
  ::GetClientRect(hWnd, &client);
  if (client.Width() <= 0 || client.Height() <= 0) return {};
  testsupport::DibCanvas picture(client.Width(), client.Height(), RGB(0, 0, 0));
  POINT origin = {0, 0};
  ::ClientToScreen(hWnd, &origin);
  const HDC screen = ::GetDC(nullptr);
  ::BitBlt(picture.Hdc(), 0, 0, picture.Width(), picture.Height(), screen, origin.x, origin.y, SRCCOPY);
  ::ReleaseDC(nullptr, screen);
  return testsupport::ReadScene(reinterpret_cast<const BYTE*>(picture.Bits()), picture.Width(), picture.Height(),
                                static_cast<size_t>(picture.Width()) * 4, false, 4);
}

// The stills of the capture folder, by name.
std::set<std::wstring> Stills(const std::wstring& folder) {
  std::set<std::wstring> names;
  WIN32_FIND_DATAW found{};
  HANDLE hFind = ::FindFirstFileW((folder + L"\\*.bmp").c_str(), &found);
  if (hFind == INVALID_HANDLE_VALUE) return names;
  do {
    names.insert(found.cFileName);
  } while (::FindNextFileW(hFind, &found));
  ::FindClose(hFind);
  return names;
}

// A 24-bit BMP file's picture read as the scene; no tick spacing when it is none.
testsupport::SceneCheck SceneOfBmp(const std::string& bytes, int& nWidth, int& nHeight) {
  nWidth = nHeight = 0;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  if (bytes.size() < sizeof(file) + sizeof(info)) return {};
  std::memcpy(&file, bytes.data(), sizeof(file));
  std::memcpy(&info, bytes.data() + sizeof(file), sizeof(info));
  if (file.bfType != 0x4D42 || info.biBitCount != 24 || info.biWidth <= 0 || info.biHeight == 0) return {};
  const int height = info.biHeight < 0 ? -info.biHeight : info.biHeight;
  const size_t stride = (static_cast<size_t>(info.biWidth) * 3 + 3) & ~size_t{3};
  if (file.bfOffBits > bytes.size() || bytes.size() - file.bfOffBits < stride * static_cast<size_t>(height)) return {};
  nWidth = info.biWidth;
  nHeight = height;
  return testsupport::ReadScene(reinterpret_cast<const BYTE*>(bytes.data()) + file.bfOffBits, info.biWidth, height,
                                stride, info.biHeight > 0);
}

// A result file of no results: the sizes of a pixel along X and Y, then the count 0.
std::string EmptyResultFile(double dPerPixX, double dPerPixY) {
  std::string bytes;
  const std::int32_t nNoResults = 0;
  bytes.append(reinterpret_cast<const char*>(&dPerPixX), sizeof dPerPixX);
  bytes.append(reinterpret_cast<const char*>(&dPerPixY), sizeof dPerPixY);
  bytes.append(reinterpret_cast<const char*>(&nNoResults), sizeof nNoResults);
  return bytes;
}

bool PressSnapshotButton() {
  using devicehost::HostCommand;
  if (devicehost::SendHostCommand(devicehost::CameraFamily::Zentra3, kRunCamera, HostCommand::PressSnapshot) !=
      kernel::STATUS_SUCCESS) {
    return false;
  }
  ::Sleep(700);  // the driver polls the button every 200 ms
  return devicehost::SendHostCommand(devicehost::CameraFamily::Zentra3, kRunCamera, HostCommand::ReleaseSnapshot) ==
         kernel::STATUS_SUCCESS;
}

TEST(RunCommandSnapshot, AButtonPressCapturesAStillInLarkspireAndTheViewersComeBack) {
  // What the layout installed: the viewers of bin\snapwick; and the relay beside Larkspire.exe.
  const std::string viewer = FileBytes(testsupport::BesideThisProgram(L"snapwick\\Snapwick.exe"));
  const std::string viewer5x = FileBytes(testsupport::BesideThisProgram(L"snapwick\\Snapwick5x.exe"));
  const std::string relay = FileBytes(testsupport::BesideThisProgram(L"Snapwick.exe"));
  ASSERT_NE(viewer, "<missing>");
  ASSERT_NE(relay, "<missing>") << "no relay beside Larkspire.exe";
  ASSERT_NE(relay, viewer);
  for (const wchar_t* copy : {L"Snapwick5x.exe", L"Quickgrab.exe"}) {
    EXPECT_EQ(FileBytes(testsupport::BesideThisProgram(copy)), relay) << "the relay's copy " << std::wstring(copy);
  }
  const KnownFiles known = {{"viewer", viewer}, {"viewer5x", viewer5x}, {"relay", relay}};
  const Programs installed = {{L"Snapwick.exe", "viewer"},         {L"Snapwick_BK.exe", "<missing>"},
                              {L"Snapwick5x.exe", "viewer5x"},     {L"Snapwick5x_BK.exe", "<missing>"},
                              {L"Quickgrab.exe", "<missing>"},     {L"Quickgrab_BK.exe", "<missing>"}};
  const Programs replaced = {{L"Snapwick.exe", "relay"},    {L"Snapwick_BK.exe", "viewer"},
                             {L"Snapwick5x.exe", "relay"},  {L"Snapwick5x_BK.exe", "viewer5x"},
                             {L"Quickgrab.exe", "relay"},   {L"Quickgrab_BK.exe", "<missing>"}};
  ASSERT_TRUE(testsupport::WaitUntil([] { return ::FindWindowW(L"Plugwatch", nullptr) != nullptr; }, 30000))
      << "Plugwatch is not running";

  HWND hFrame = nullptr;
  ASSERT_TRUE(
      testsupport::WaitUntil([&] { return (hFrame = larkspire_test::FindLarkspireFrame()) != nullptr; }, 120000))
      << "Larkspire's frame did not come up";
  DWORD dwProcessId = 0;
  ::GetWindowThreadProcessId(hFrame, &dwProcessId);
  const HANDLE hProcess = ::OpenProcess(SYNCHRONIZE, FALSE, dwProcessId);
  ASSERT_NE(hProcess, nullptr);
  // Whatever the checks find, the program is asked to close at the end.
  struct Closer {
    HANDLE hProcess;
    HWND hFrame;
    ~Closer() {
      if (::WaitForSingleObject(hProcess, 0) == WAIT_TIMEOUT) ::PostMessageW(hFrame, WM_CLOSE, 0, 0);
      ::CloseHandle(hProcess);
    }
  } closer{hProcess, hFrame};

  // Serving, with the relays in the viewers' place.
  EXPECT_TRUE(testsupport::WaitUntil([] { return ::WaitNamedPipeW(kCapturePipeName, 100) != FALSE; }, 20000));
  EXPECT_TRUE(testsupport::WaitUntil([&] { return SnapshotPrograms(known) == replaced; }, 10000));
  EXPECT_EQ(SnapshotPrograms(known), replaced);

  // Open Video: the camera's DirectShow source, the camera, its format.
  ::PostMessageW(hFrame, WM_COMMAND, ID_OPEN_VIDEO, 0);
  ASSERT_TRUE(AnswerDialog(dwProcessId, L"Video Device Select", IDC_VIDEO_LIST, L"DShowDisplay"));
  ASSERT_TRUE(AnswerDialog(dwProcessId, L"Device Choose", kDeviceList,
                           devicehost::FamilyInfo(devicehost::CameraFamily::Zentra3).friendlyName));
  // The first start may ask for the capture format in a property frame, given OK as it comes.
  HWND hDocument = nullptr;
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    if (HWND hFormat = DialogOf(dwProcessId, L"Properties for")) ::PostMessageW(hFormat, WM_COMMAND, IDOK, 0);
    hDocument = DocumentWindow(hFrame);
    return hDocument != nullptr && SceneOnScreen(hDocument).tickSpacing != 0;
  }, 60000)) << "no live picture";

  const std::wstring folder = testsupport::BesideThisProgram(L"Image");
  const std::set<std::wstring> before = Stills(folder);
  ASSERT_TRUE(PressSnapshotButton());
  std::wstring still;
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    for (const std::wstring& name : Stills(folder)) {
      if (before.count(name) == 0) still = name;
    }
    return !still.empty() && FileBytes(folder + L"\\" + still.substr(0, still.size() - 4) + L".grv") != "<missing>";
  }, 20000)) << "no new still in " << folder;
  ::Sleep(1000);
  EXPECT_EQ(Stills(folder).size(), before.size() + 1) << "one press, one still";
  int nWidth = 0;
  int nHeight = 0;
  const testsupport::SceneCheck scene = SceneOfBmp(FileBytes(folder + L"\\" + still), nWidth, nHeight);
  EXPECT_GT(nWidth, 0);
  EXPECT_NE(scene.tickSpacing, 0) << "the still shows no scene";
  EXPECT_GT(scene.redOverBlue, 0);
  // No calibration is chosen in the run's settings: one micrometre a pixel each way.
  EXPECT_EQ(FileBytes(folder + L"\\" + still.substr(0, still.size() - 4) + L".grv"), EmptyResultFile(1.0, 1.0));

  ::PostMessageW(hFrame, WM_CLOSE, 0, 0);
  ASSERT_EQ(::WaitForSingleObject(hProcess, 30000), WAIT_OBJECT_0) << "Larkspire did not end after its close";
  EXPECT_EQ(SnapshotPrograms(known), installed);
}

}  // namespace
