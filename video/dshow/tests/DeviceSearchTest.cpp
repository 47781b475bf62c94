// Searches of the device categories: path comparison, device types, and finding devices by
// friendly name (as wide text), by display name and by interface path.
#include "video/dshow/DeviceSearch.h"

#include <gtest/gtest.h>
#include <uuids.h>

#include "video/dshow/tests/DShowTest.h"
#include "video/dshow/tests/support/TestRegistration.h"

using namespace dshowtest;
using Microsoft::WRL::ComPtr;
using testfilters::DeviceRegistration;
using testfilters::TestFilter;

namespace {

// Checks the search helpers from the bottom up: how two device paths are compared, how a filter's
// type is told, and how a device is found by friendly name, display name or path. The first two
// need no devices. The searches run against test devices registered for the length of a test, and
// a device found is recognised by the class of the filter that it binds to.
TEST(SamePath, ComparesSystemPathsFromTheirDoubleBackslashAndSoftwareDeviceNamesWhole) {
  // The same device in two spellings: the display name is this path behind an @device:pnp: prefix.
  // Both hold a double backslash, and from there on their texts agree, so they count as the same.
  const wchar_t kPath[] = L"\\\\?\\usb#vid_0ac8&pid_301b#5&1f&0&2#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
  const wchar_t kDisplay[] =
      L"@device:pnp:\\\\?\\usb#vid_0ac8&pid_301b#5&1f&0&2#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
  // Differs from the name above in a single digit, 3 for 2 before the #, so it is another device.
  const wchar_t kOtherDisplay[] =
      L"@device:pnp:\\\\?\\usb#vid_0ac8&pid_301b#5&1f&0&3#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
  const wchar_t kWineVideo[] = L"@device:sw:{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\Zentra3 Camera 1";
  const wchar_t kWineVideoUpper[] = L"@DEVICE:SW:{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\ZENTRA3 CAMERA 1";
  const wchar_t kWineVideo2[] = L"@device:sw:{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\Zentra3 Camera 2";
  // Once the escapes are read, three backslashes follow the brace, so this software name holds a
  // double backslash too. Compared from there it would equal the audio name below, which differs
  // only in its category GUID; the table expects FALSE, hence the whole names must be compared.
  const wchar_t kWineVideoPath[] = L"@device:sw:{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\\\\\?\\zentra3#1";
  const wchar_t kWineAudioPath[] = L"@device:sw:{33D9A762-90C8-11D0-BD43-00A0C911CE86}\\\\\\?\\zentra3#1";
  struct Case {
    const wchar_t* a;
    const wchar_t* b;
    BOOL same;
  } cases[] = {
      {kPath, kDisplay, TRUE},
      {kDisplay, kPath, TRUE},
      {L"\\\\?\\USB#VID_0AC8&PID_301B#5&1F&0&2#{65E8773D-8F56-11D0-A3B9-00A0C9223196}\\GLOBAL", kDisplay, TRUE},
      {kPath, kOtherDisplay, FALSE},
      {kDisplay, kOtherDisplay, FALSE},
      {L"camera", L"CAMERA", TRUE},
      {L"camera", L"camera2", FALSE},
      // Only one has a double backslash: the whole texts are compared.
      {L"\\\\?\\cam", L"?\\cam", FALSE},
      {L"\\\\?\\cam", L"\\\\?\\cam", TRUE},
      // Software-device names (the filter mapper's) are whole names.
      {kWineVideo, kWineVideoUpper, TRUE},
      {kWineVideo, kWineVideo2, FALSE},
      {kWineVideoPath, kWineVideoPath, TRUE},
      {kWineVideoPath, kWineAudioPath, FALSE},
      {kWineVideoPath, L"\\\\?\\zentra3#1", FALSE},
      {L"", L"", TRUE},
      {nullptr, kPath, FALSE},
      {kPath, nullptr, FALSE},
  };
  for (const Case& c : cases) {
    // The table has null pointers in it; going through CString lets those rows be printed like the
    // others.
    SCOPED_TRACE(testing::PrintToString(CString(c.a)) + " / " + testing::PrintToString(CString(c.b)));
    EXPECT_EQ(SamePath(c.a, c.b), c.same);
  }
}

TEST(GetDeviceType, TellsTheTypeByTheFirstInterfaceInOrder) {
  struct Case {
    const char* what;
    // Adds the interfaces of the case to a bare test filter. The lambdas capture nothing, which is
    // what lets them convert to a plain function pointer.
    void (*give)(TestFilter*);
    int type;
  } cases[] = {
      {"a camcorder", [](TestFilter* f) { f->Transport(); }, DEVICE_TYPE_DV},
      {"a camcorder with a decoder", [](TestFilter* f) { f->Decoder(); f->Transport(); }, DEVICE_TYPE_DV},
      {"a capture card", [](TestFilter* f) { f->Decoder(); f->VfwDialogs(); }, DEVICE_TYPE_ANALOG},
      {"a Video-for-Windows driver", [](TestFilter* f) { f->VfwDialogs(); f->Mixer(); }, DEVICE_TYPE_VFW},
      {"a mixer", [](TestFilter* f) { f->Mixer(); }, DEVICE_TYPE_AUDIO_MIXER},
      {"a USB camera", [](TestFilter*) {}, DEVICE_TYPE_OTHER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestFilter* filter = new TestFilter(CLSID_TestOther);
    c.give(filter);
    EXPECT_EQ(GetDeviceType(filter), c.type);
    // The test owns the reference that new gave it, and GetDeviceType must not have used it up.
    filter->Release();
  }
  // A null filter is accepted and gets the same type as a filter with none of these interfaces.
  EXPECT_EQ(GetDeviceType(nullptr), DEVICE_TYPE_OTHER);
}

class DeviceSearchTest : public ::testing::Test {
 protected:
  // Both cameras must be registered before a search; a failed ASSERT here skips the test body.
  void SetUp() override {
    ASSERT_TRUE(m_alpha.Registered());
    ASSERT_TRUE(m_beta.Registered());
  }
  // Two cameras whose names differ only in characters the ANSI code page lacks.
  DeviceRegistration m_alpha{CLSID_VideoInputDeviceCategory, CLSID_TestCameraA, L"Graphlet Cam \u03b1",
                             L"graphletcore search alpha", [] { return new TestFilter(CLSID_TestCameraA); }};
  DeviceRegistration m_beta{CLSID_VideoInputDeviceCategory, CLSID_TestCameraB, L"Graphlet Cam \u03b2",
                            L"graphletcore search beta", [] { return new TestFilter(CLSID_TestCameraB); }};
};

TEST_F(DeviceSearchTest, FriendlyNamesAreComparedAsWideTextExactly) {
  EXPECT_EQ(ClassOf(FindFilterByName(L"Graphlet Cam \u03b2", CLSID_VideoInputDeviceCategory).Get()),
            CLSID_TestCameraB);
  EXPECT_EQ(ClassOf(FindFilterByName(L"Graphlet Cam \u03b1", CLSID_VideoInputDeviceCategory).Get()),
            CLSID_TestCameraA);
  // Narrowing to the ANSI code page can turn a missing character into a question mark. If names
  // were compared that way, this text could match both cameras.
  EXPECT_FALSE(FindFilterByName(L"Graphlet Cam ?", CLSID_VideoInputDeviceCategory));
  // Only the first letters differ in case, and that is enough for no match: friendly names are
  // case-sensitive, unlike the paths tested below.
  EXPECT_FALSE(FindFilterByName(L"graphlet cam \u03b2", CLSID_VideoInputDeviceCategory));
  // The name is right but the category is not; a search stays inside the category it is given.
  EXPECT_FALSE(FindFilterByName(L"Graphlet Cam \u03b2", CLSID_AudioInputDeviceCategory));
  EXPECT_FALSE(FindFilterByName(L"", CLSID_VideoInputDeviceCategory));
  EXPECT_FALSE(FindFilterByName(nullptr, CLSID_VideoInputDeviceCategory));
}

TEST_F(DeviceSearchTest, DisplayNameBindsThatDevice) {
  EXPECT_EQ(ClassOf(FindFilterByDisplayName(m_beta.DisplayName().c_str(), CLSID_VideoInputDeviceCategory).Get()),
            CLSID_TestCameraB);
  EXPECT_EQ(ClassOf(FindFilterByDisplayName(m_alpha.DisplayName().c_str(), CLSID_VideoInputDeviceCategory).Get()),
            CLSID_TestCameraA);
  // A display name that exists is still not found through another category.
  EXPECT_FALSE(FindFilterByDisplayName(m_beta.DisplayName().c_str(), CLSID_AudioInputDeviceCategory));
  EXPECT_FALSE(FindFilterByDisplayName(L"@device:sw:{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\nothing",
                                       CLSID_VideoInputDeviceCategory));
}

TEST_F(DeviceSearchTest, PathFindsTheDeviceWithoutRegardToCase) {
  std::wstring path = m_beta.DisplayName();
  // Lowers the whole name, prefix and GUID included, so that a match proves the comparison ignores
  // case.
  for (wchar_t& ch : path) ch = static_cast<wchar_t>(towlower(ch));
  CDSDevice device;
  ASSERT_TRUE(FindDeviceByPath(path.c_str(), CLSID_VideoInputDeviceCategory, device));
  // The device comes back with the system's spelling, not with the lowered text that was searched
  // for.
  EXPECT_EQ(device.m_strDisplayName, m_beta.DisplayName().c_str());
  EXPECT_EQ(device.m_strFriendlyName, L"Graphlet Cam \u03b2");
  // The test camera has none of the interfaces that mark a type, so the search reports it as
  // other.
  EXPECT_EQ(device.m_nType, DEVICE_TYPE_OTHER);
  EXPECT_FALSE(FindDeviceByPath(L"\\\\?\\nothing", CLSID_VideoInputDeviceCategory, device));
  EXPECT_FALSE(FindDeviceByPath(L"", CLSID_VideoInputDeviceCategory, device));
}

TEST(FindCompressor, FindsAnInstalledCompressorByItsExactName) {
  // Registered under compressors, so the same name must stay unknown among the video input devices
  // in the last check.
  DeviceRegistration codec(CLSID_VideoCompressorCategory, CLSID_TestOther, L"Graphlet Test Codec",
                           L"graphletcore test codec", [] { return new TestFilter(CLSID_TestOther); });
  ASSERT_TRUE(codec.Registered());
  EXPECT_EQ(ClassOf(FindCompressor(L"Graphlet Test Codec").Get()), CLSID_TestOther);
  // The installed name is a prefix of this one; a prefix is not a match.
  EXPECT_FALSE(FindCompressor(L"Graphlet Test Codec 2"));
  EXPECT_FALSE(FindFilterByName(L"Graphlet Test Codec", CLSID_VideoInputDeviceCategory));
}

}  // namespace
