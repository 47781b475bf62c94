// The device list and its hidden observer: filling, arrivals and removals from device-change
// messages (well formed and not), passing them on, and the list's life.
#include "video/dshow/VideoDevices.h"

#include <gtest/gtest.h>
#include <uuids.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "video/dshow/DeviceObserver.h"
#include "video/dshow/DeviceSearch.h"
#include "video/dshow/LiveCapture.h"
#include "video/dshow/tests/DShowTest.h"
#include "video/dshow/tests/support/TestRegistration.h"

using namespace dshowtest;
using testfilters::DeviceRegistration;
using testfilters::TestFilter;

namespace {

// Drives the shared device list by sending WM_DEVICECHANGE to its hidden observer window, then
// checks the list, the observer's last record and the messages that linked receivers got. The path
// runs from InterfaceRecord, which lays out the message data, through Send to the observer, on to
// the list and from there to a DeviceReceiver, which stores what it is given. The fixture
// registers two cameras and destroys the list around each test, so a test's first GetDeviceList
// call fills a new one. A recording function stands in for the list's pause and writes to the
// global g_pauses.
class DeviceReceiver : public CMsgReceiver {
 public:
  struct Received {
    UINT nMessage;
    // Holds its own copy of the path, so a test can read it after the sender's buffer is gone.
    CString strPath;
  };
  BOOL ReceiveMessage(UINT nMessage, void* pParam, CMsgStation* pSender) override {
    if (nMessage == DEVICE_ARRIVED || nMessage == DEVICE_REMOVED) {
      // For these two messages pParam is the device path as wide text. Handling ends here with
      // TRUE and the base class does not see them.
      m_received.push_back({nMessage, static_cast<LPCWSTR>(pParam)});
      return TRUE;
    }
    // Unlike arrivals and removals, notifications and station farewells are only noted in passing
    // and still go on to the base class below.
    if (nMessage == MSG_NOTIFICATION) m_notifications.push_back(*static_cast<MSG_NOTIFICATION_RECORD*>(pParam));
    if (nMessage == MSG_STATION_GONE) ++m_nStationsGone;
    return CMsgReceiver::ReceiveMessage(nMessage, pParam, pSender);
  }
  std::vector<Received> m_received;
  std::vector<MSG_NOTIFICATION_RECORD> m_notifications;
  int m_nStationsGone = 0;
};

TestFilter* MakeCamera(const CLSID& clsid) { return new TestFilter(clsid); }

// A device-change record of the capture category naming `path`, in a buffer with room to spare.
std::vector<BYTE> InterfaceRecord(const std::wstring& path, const GUID& category = AM_KSCATEGORY_CAPTURE) {
  // The name begins at its offset, not at the end of the structure, because the structure already
  // declares the first character of dbcc_name. Using sizeof would count that character and the
  // padding twice.
  const size_t nameOffset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
  // Room for the text and its terminator: with two-byte characters a path of 10 needs nameOffset +
  // 22 bytes. The vector starts zeroed, which leaves the reserved field at 0.
  std::vector<BYTE> buffer(nameOffset + (path.size() + 1) * sizeof(wchar_t));
  auto* record = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(buffer.data());
  // The stated size equals the buffer's length, which lets tests compare the observer's last
  // record with the whole buffer. Tests that need a wrong size overwrite this field.
  record->dbcc_size = static_cast<DWORD>(buffer.size());
  record->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  record->dbcc_classguid = category;
  std::memcpy(record->dbcc_name, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
  return buffer;
}

// Takes the text by value, so the caller's string keeps its letter case.
std::wstring Upper(std::wstring text) {
  for (wchar_t& ch : text) ch = static_cast<wchar_t>(towupper(ch));
  return text;
}

// The result points into the list itself: it is valid only while that element stays in the list,
// and null when no name matches.
const CDSDevice* FindByDisplayName(const CList<CDSDevice>& devices, const std::wstring& name) {
  for (POSITION pos = devices.GetHeadPosition(); pos != nullptr;) {
    const CDSDevice& device = devices.GetNext(pos);
    // This comparison is case-sensitive, so the name must be spelled just as the list stores it.
    if (device.m_strDisplayName == name.c_str()) return &device;
  }
  return nullptr;
}

// The pauses asked for, and how many records the list held at each.
std::vector<std::pair<DWORD, INT_PTR>> g_pauses;
// Runs in place of the real wait, so removals do not slow the tests. It reads the list in the
// middle of the removal, which shows whether the record is dropped before or after the pause.
void RecordPause(DWORD dwMilliseconds) { g_pauses.emplace_back(dwMilliseconds, GetDeviceList()->GetDevices().GetCount()); }

class VideoDevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The two cameras are registered by the fixture's members before SetUp runs. A list left from
    // earlier could lack them, so it is dropped and filled again on next use.
    DestroyDeviceList();
    g_pauses.clear();
    // The pause function is static state shared by the whole program, so the previous one is kept
    // for TearDown to put back. GoogleTest calls TearDown even when an assertion below fails.
    m_pfnPrevious = CVideoDevices::SetPause(RecordPause);
    ASSERT_TRUE(m_cameraA.Registered());
    ASSERT_TRUE(m_cameraB.Registered());
  }
  void TearDown() override {
    DestroyDeviceList();
    CVideoDevices::SetPause(m_pfnPrevious);
  }

  // Makes the list if there is none yet. It relies on the list having an observer, so a test that
  // closes the window must fetch the handle first.
  HWND Observer() { return GetDeviceList()->GetObserver()->GetSafeHwnd(); }
  // SendMessage returns only after the window has handled the message, so tests can check results
  // on the next line and the record need only live for the call.
  LRESULT Send(WPARAM event, std::vector<BYTE>& record) {
    return ::SendMessageW(Observer(), WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(record.data()));
  }

  // Both cameras carry the same friendly name and differ in display name, so a lookup by friendly
  // name alone cannot tell them apart.
  DeviceRegistration m_cameraA{CLSID_VideoInputDeviceCategory, CLSID_TestCameraA, L"Graphlet Test Camera",
                               L"graphletcore test camera a", [] { return MakeCamera(CLSID_TestCameraA); }};
  DeviceRegistration m_cameraB{CLSID_VideoInputDeviceCategory, CLSID_TestCameraB, L"Graphlet Test Camera",
                               L"graphletcore test camera b", [] { return MakeCamera(CLSID_TestCameraB); }};
  CVideoDevices::PFN_PAUSE m_pfnPrevious = nullptr;
};

TEST_F(VideoDevicesTest, ListHoldsTheCategoryInTheSystemsOrderWithNamesAndTypes) {
  // The expected records come from a separate enumeration, not a fixed list, so the test also
  // holds on a machine with cameras of its own.
  CList<CDSDevice> expected;
  EnumerateCategory(CLSID_VideoInputDeviceCategory, expected);
  const CList<CDSDevice>& devices = GetDeviceList()->GetDevices();
  // Must stop the test on a mismatch: the loop below advances posExpected without checking it, and
  // a shorter expected list would run out.
  ASSERT_EQ(devices.GetCount(), expected.GetCount());
  POSITION posExpected = expected.GetHeadPosition();
  for (POSITION pos = devices.GetHeadPosition(); pos != nullptr;) {
    const CDSDevice& device = devices.GetNext(pos);
    const CDSDevice& wanted = expected.GetNext(posExpected);
    EXPECT_EQ(device.m_strDisplayName, wanted.m_strDisplayName);
    EXPECT_EQ(device.m_strFriendlyName, wanted.m_strFriendlyName);
  }
  const CDSDevice* pA = FindByDisplayName(devices, m_cameraA.DisplayName());
  ASSERT_NE(pA, nullptr);
  EXPECT_EQ(pA->m_strFriendlyName, L"Graphlet Test Camera");
  // The test camera is a bare filter without Transport(); the camcorder in the settings test calls
  // it and is listed as DEVICE_TYPE_DV.
  EXPECT_EQ(pA->m_nType, DEVICE_TYPE_OTHER);
  EXPECT_NE(FindByDisplayName(devices, m_cameraB.DisplayName()), nullptr);
}

TEST_F(VideoDevicesTest, ObserverIsAHiddenSmallPopUpLinkedToTheList) {
  CVideoDevices* pList = GetDeviceList();
  CDeviceObserver* pObserver = pList->GetObserver();
  ASSERT_NE(pObserver, nullptr);
  HWND hWnd = pObserver->GetSafeHwnd();
  ASSERT_TRUE(::IsWindow(hWnd));
  EXPECT_FALSE(::IsWindowVisible(hWnd));
  wchar_t title[32] = {};
  ::GetWindowTextW(hWnd, title, 32);
  EXPECT_STREQ(title, L"Devices");
  const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(hWnd, GWL_STYLE));
  // Only the three wanted bits are compared, because Windows adds others of its own, such as
  // WS_CLIPSIBLINGS on top-level windows.
  EXPECT_EQ(style & (WS_POPUP | WS_BORDER | WS_SYSMENU), static_cast<DWORD>(WS_POPUP | WS_BORDER | WS_SYSMENU));
  RECT rect;
  ::GetWindowRect(hWnd, &rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right - rect.left, 2);
  EXPECT_EQ(rect.bottom - rect.top, 2);
  ASSERT_EQ(pObserver->m_receivers.GetSize(), 1);
  // The list is the observer's one receiver and at the same time the station that the tests'
  // receivers link to. The cast picks the list's CMsgReceiver part, whose address can differ from
  // that of the whole object.
  EXPECT_EQ(pObserver->m_receivers[0], static_cast<CMsgReceiver*>(pList));
}

TEST_F(VideoDevicesTest, ArrivalAppendsTheDeviceAtTheEndAndPassesItOn) {
  DeviceReceiver receiver;
  Link(GetDeviceList(), &receiver);
  // The list is already filled here, before camera C is registered, so C has to come in through
  // the arrival message.
  const INT_PTR nBefore = GetDeviceList()->GetDevices().GetCount();
  DeviceRegistration cameraC(CLSID_VideoInputDeviceCategory, CLSID_TestCameraC, L"Graphlet Test Camera C",
                             L"graphletcore test camera c", [] { return MakeCamera(CLSID_TestCameraC); });
  ASSERT_TRUE(cameraC.Registered());
  // The path comes in other letter case than the display name.
  std::vector<BYTE> record = InterfaceRecord(Upper(cameraC.DisplayName()));
  Send(DBT_DEVICEARRIVAL, record);

  const CList<CDSDevice>& devices = GetDeviceList()->GetDevices();
  ASSERT_EQ(devices.GetCount(), nBefore + 1);
  // The list keeps the display name in its registered letter case, while the receiver below gets
  // the path exactly as the message spelled it, in upper case.
  EXPECT_EQ(devices.GetTail().m_strDisplayName, cameraC.DisplayName().c_str());
  EXPECT_EQ(devices.GetTail().m_strFriendlyName, L"Graphlet Test Camera C");
  EXPECT_EQ(devices.GetTail().m_nType, DEVICE_TYPE_OTHER);
  ASSERT_EQ(receiver.m_received.size(), 1u);
  EXPECT_EQ(receiver.m_received[0].nMessage, static_cast<UINT>(DEVICE_ARRIVED));
  EXPECT_EQ(receiver.m_received[0].strPath, Upper(cameraC.DisplayName()).c_str());
  const CDeviceObserver* pObserver = GetDeviceList()->GetObserver();
  EXPECT_EQ(pObserver->GetLastEvent(), static_cast<UINT>(DBT_DEVICEARRIVAL));
  EXPECT_EQ(pObserver->GetLastRecord(), record);
}

TEST_F(VideoDevicesTest, ArrivalOfNoCaptureDeviceIsDroppedAndNotPassedOn) {
  DeviceReceiver receiver;
  Link(GetDeviceList(), &receiver);
  const INT_PTR nBefore = GetDeviceList()->GetDevices().GetCount();
  // The record is well formed and of the capture category, but its path names no registered
  // device. The observer therefore accepts it, and it is the list that drops it.
  std::vector<BYTE> record = InterfaceRecord(L"\\\\?\\usb#vid_0000&pid_0000#none#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global");
  Send(DBT_DEVICEARRIVAL, record);
  EXPECT_EQ(GetDeviceList()->GetDevices().GetCount(), nBefore);
  EXPECT_TRUE(receiver.m_received.empty());
  // The observer itself still kept the record.
  EXPECT_EQ(GetDeviceList()->GetObserver()->GetLastRecord(), record);
}

TEST_F(VideoDevicesTest, RemovalPausesThenDropsTheRecordAndPassesItOnEvenWhenNothingIsLeft) {
  DeviceReceiver receiver;
  Link(GetDeviceList(), &receiver);
  const INT_PTR nBefore = GetDeviceList()->GetDevices().GetCount();
  std::vector<BYTE> record = InterfaceRecord(m_cameraA.DisplayName());
  Send(DBT_DEVICEREMOVECOMPLETE, record);

  ASSERT_EQ(g_pauses.size(), 1u);
  // One pause of 100 milliseconds is asked for; RecordPause notes it and returns at once.
  EXPECT_EQ(g_pauses[0].first, 100u);
  EXPECT_EQ(g_pauses[0].second, nBefore);  // the record was still there during the pause
  EXPECT_EQ(GetDeviceList()->GetDevices().GetCount(), nBefore - 1);
  EXPECT_EQ(FindByDisplayName(GetDeviceList()->GetDevices(), m_cameraA.DisplayName()), nullptr);
  // Camera B has the same friendly name as the removed one, so its survival shows that the removal
  // went by display name.
  EXPECT_NE(FindByDisplayName(GetDeviceList()->GetDevices(), m_cameraB.DisplayName()), nullptr);

  // The same removal again finds no record to drop. The count stays at nBefore - 1, yet the
  // receiver gets a second message.
  Send(DBT_DEVICEREMOVECOMPLETE, record);
  EXPECT_EQ(GetDeviceList()->GetDevices().GetCount(), nBefore - 1);
  ASSERT_EQ(receiver.m_received.size(), 2u);
  for (const DeviceReceiver::Received& received : receiver.m_received) {
    EXPECT_EQ(received.nMessage, static_cast<UINT>(DEVICE_REMOVED));
    EXPECT_EQ(received.strPath, m_cameraA.DisplayName().c_str());
  }
  EXPECT_EQ(GetDeviceList()->GetObserver()->GetLastEvent(), static_cast<UINT>(DBT_DEVICEREMOVECOMPLETE));
}

TEST_F(VideoDevicesTest, RecordsThatAreNotWholeCaptureInterfaceRecordsAreIgnored) {
  DeviceReceiver receiver;
  Link(GetDeviceList(), &receiver);
  const std::wstring path = m_cameraA.DisplayName();
  const DWORD nameOffset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
  struct Case {
    const char* what;
    WPARAM event;
    std::vector<BYTE> record;
    // Sends 0 as the message's LPARAM. The data() of an empty vector need not be null, so the case
    // says so explicitly.
    bool nullRecord;
  };
  std::vector<Case> cases;
  auto add = [&](const char* what, WPARAM event, std::vector<BYTE> record, bool nullRecord = false) {
    cases.push_back({what, event, std::move(record), nullRecord});
  };
  // Changes only the size the record claims; the buffer keeps its full length. Both structures
  // start with the size field, so writing through the header type sets dbcc_size.
  auto sized = [&](DWORD size) {
    std::vector<BYTE> record = InterfaceRecord(path);
    reinterpret_cast<DEV_BROADCAST_HDR*>(record.data())->dbch_size = size;
    return record;
  };
  add("size below the header", DBT_DEVICEREMOVECOMPLETE, sized(sizeof(DEV_BROADCAST_HDR) - 1));
  add("size of the header alone", DBT_DEVICEREMOVECOMPLETE, sized(sizeof(DEV_BROADCAST_HDR)));
  add("size up to the name", DBT_DEVICEREMOVECOMPLETE, sized(nameOffset));
  // Four characters of the name fall within the claimed size and the terminator does not, although
  // the buffer does hold it.
  add("size ending inside the name", DBT_DEVICEREMOVECOMPLETE, sized(nameOffset + 4 * sizeof(wchar_t)));
  // The claimed size cuts the terminator in half: for a path of 10 characters it is nameOffset +
  // 21, where nameOffset + 22 would be whole.
  add("size one byte short of the terminator", DBT_DEVICEREMOVECOMPLETE,
      sized(static_cast<DWORD>(nameOffset + (path.size() + 1) * sizeof(wchar_t) - 1)));
  add("size zero", DBT_DEVICEREMOVECOMPLETE, sized(0));
  {
    std::vector<BYTE> record = InterfaceRecord(path);
    // Everything but the type stays a whole interface record, so the type alone must get it
    // refused.
    reinterpret_cast<DEV_BROADCAST_HDR*>(record.data())->dbch_devicetype = DBT_DEVTYP_PORT;
    add("a port record", DBT_DEVICEREMOVECOMPLETE, record);
  }
  add("another interface class", DBT_DEVICEREMOVECOMPLETE, InterfaceRecord(path, AM_KSCATEGORY_AUDIO));
  add("no record", DBT_DEVICEREMOVECOMPLETE, {}, true);
  // This record and the next are whole and name a listed camera, so only the event code can keep
  // them from being taken as a removal.
  add("another event", DBT_DEVICEQUERYREMOVE, InterfaceRecord(path));
  add("a removal still pending", DBT_DEVICEREMOVEPENDING, InterfaceRecord(path));

  const INT_PTR nBefore = GetDeviceList()->GetDevices().GetCount();
  // The receiver, the pauses and the last record are not reset between cases. Once one case is
  // wrongly accepted, later ones fail too, so the first trace reported is the one to look at.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::SendMessageW(Observer(), WM_DEVICECHANGE, c.event, c.nullRecord ? 0 : reinterpret_cast<LPARAM>(c.record.data()));
    EXPECT_TRUE(receiver.m_received.empty());
    EXPECT_TRUE(g_pauses.empty());
    EXPECT_TRUE(GetDeviceList()->GetObserver()->GetLastRecord().empty());
    EXPECT_EQ(GetDeviceList()->GetDevices().GetCount(), nBefore);
  }
}

TEST_F(VideoDevicesTest, RecordLongerThanItsNameIsTakenWhole) {
  DeviceReceiver receiver;
  Link(GetDeviceList(), &receiver);
  const std::wstring path = m_cameraB.DisplayName();
  // The name is built with 9 extra characters and then cut at path.size(), where the terminator
  // replaces the first of them. The stated size still covers the rest, so 18 bytes follow the
  // terminator.
  std::vector<BYTE> record = InterfaceRecord(path + L"-and-more");
  // The name ends early; what follows up to the size belongs to the record.
  reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(record.data())->dbcc_name[path.size()] = L'\0';
  Send(DBT_DEVICEREMOVECOMPLETE, record);
  ASSERT_EQ(receiver.m_received.size(), 1u);
  EXPECT_EQ(receiver.m_received[0].strPath, path.c_str());
  // The observer keeps all the bytes up to the stated size, while the path handed on ends at the
  // first terminator.
  EXPECT_EQ(GetDeviceList()->GetObserver()->GetLastRecord(), record);
  EXPECT_EQ(FindByDisplayName(GetDeviceList()->GetDevices(), path), nullptr);
}

TEST_F(VideoDevicesTest, BroadcastToEveryWindowReachesTheHiddenObserver) {
  // What the system (here the device host) does when a camera is plugged in.
  DeviceReceiver receiver;
  // Linking also makes the list and with it the observer window, which must exist before the
  // broadcast goes out.
  Link(GetDeviceList(), &receiver);
  std::vector<BYTE> record = InterfaceRecord(m_cameraB.DisplayName());
  // A broadcast goes to the top-level windows of other programs too, hidden ones included. The
  // time limit and SMTO_ABORTIFHUNG keep a window that does not answer from blocking the test for
  // good.
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(HWND_BROADCAST, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(record.data()),
                        SMTO_ABORTIFHUNG, 5000, &result);
  ASSERT_EQ(receiver.m_received.size(), 1u);
  EXPECT_EQ(receiver.m_received[0].nMessage, static_cast<UINT>(DEVICE_ARRIVED));
  EXPECT_EQ(GetDeviceList()->GetDevices().GetTail().m_strDisplayName, m_cameraB.DisplayName().c_str());
}

TEST_F(VideoDevicesTest, ClosedObserverLeavesTheListWithoutIt) {
  CVideoDevices* pList = GetDeviceList();
  // Taken before closing, since the list gives no observer afterwards to ask for its handle.
  HWND hObserver = Observer();
  ::SendMessageW(hObserver, WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(hObserver));
  EXPECT_EQ(pList->GetObserver(), nullptr);
  // The observer was the list's station, so closing the window must also undo that link, not just
  // clear the pointer.
  EXPECT_EQ(pList->m_stations.GetSize(), 0);
  // The old list stays without an observer; a new one comes with the next list, which
  // GetDeviceList makes after this call.
  DestroyDeviceList();
  ASSERT_NE(GetDeviceList()->GetObserver(), nullptr);
  EXPECT_TRUE(::IsWindow(Observer()));
}

TEST_F(VideoDevicesTest, DestroyedListLetsItsReceiversGoAndIsMadeAgainOnUse) {
  DeviceReceiver oldReceiver;
  Link(GetDeviceList(), &oldReceiver);
  HWND hOldObserver = Observer();
  DestroyDeviceList();
  // The receiver outlives the list it was linked to. It is told once that its station is gone and
  // keeps no entry for it.
  EXPECT_EQ(oldReceiver.m_nStationsGone, 1);
  EXPECT_EQ(oldReceiver.m_stations.GetSize(), 0);
  EXPECT_FALSE(::IsWindow(hOldObserver));

  DeviceReceiver newReceiver;
  Link(GetDeviceList(), &newReceiver);
  std::vector<BYTE> record = InterfaceRecord(m_cameraA.DisplayName());
  Send(DBT_DEVICEREMOVECOMPLETE, record);
  // Links are not carried over to the new list: the old receiver hears nothing of this removal.
  EXPECT_TRUE(oldReceiver.m_received.empty());
  EXPECT_EQ(newReceiver.m_received.size(), 1u);
}

TEST_F(VideoDevicesTest, SettingsTakeTheDeviceTypeFromTheListAndAnnounceAChange) {
  // Registered before anything in this test asks for the list, so the camcorder is there when the
  // list is filled.
  DeviceRegistration camcorder(CLSID_VideoInputDeviceCategory, CLSID_TestCamcorder, L"Graphlet Test Camcorder",
                               L"graphletcore test camcorder", [] {
                                 TestFilter* filter = new TestFilter(CLSID_TestCamcorder);
                                 filter->Transport();
                                 return filter;
                               });
  ASSERT_TRUE(camcorder.Registered());
  CLiveCapture settings;
  DeviceReceiver receiver;
  Link(&settings, &receiver);

  settings.SetDeviceName(L"Graphlet Test Camcorder");
  EXPECT_EQ(settings.GetDeviceType(), DEVICE_TYPE_DV);
  ASSERT_EQ(receiver.m_notifications.size(), 1u);
  EXPECT_EQ(receiver.m_notifications[0].nCode, NOTIFY_DEVICE_CHANGED);
  EXPECT_EQ(receiver.m_notifications[0].pSender, &settings);

  // Setting the same name again is no change, so the count of notifications stays at 1.
  settings.SetDeviceName(L"Graphlet Test Camcorder");
  EXPECT_EQ(receiver.m_notifications.size(), 1u);

  // Turning m_bNotify off silences the announcement only. The device still changes, as the type
  // shows by going from DV to OTHER for a name that is not in the list.
  settings.m_bNotify = FALSE;
  settings.SetDeviceName(L"No Such Camera");
  EXPECT_EQ(settings.GetDeviceType(), DEVICE_TYPE_OTHER);
  EXPECT_EQ(receiver.m_notifications.size(), 1u);

  // Cameras of one family share their friendly name; the display name tells them apart.
  settings.SetDeviceName(L"Graphlet Test Camera", m_cameraB.DisplayName().c_str());
  // Both cameras have the type OTHER, so this line, not the type, shows that camera B was the one
  // taken.
  EXPECT_EQ(settings.GetDeviceDisplayName(), m_cameraB.DisplayName().c_str());
  EXPECT_EQ(settings.GetDeviceType(), DEVICE_TYPE_OTHER);
}

}  // namespace
