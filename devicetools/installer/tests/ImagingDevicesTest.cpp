// The imaging devices of the camera, made with SetupAPI in the prefix's device registry under
// names of the test's own, and removed by the name the Capture key holds.
#include <windows.h>
#include <setupapi.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "devicetools/installer/ImagingDevices.h"
#include "devicetools/installer/InstallSteps.h"
#include "devicetools/installer/tests/InstallerFixture.h"

namespace setuvia_tests {
namespace {

// Registers a device of the imaging class with the description (none when empty).
void CreateImagingDevice(const std::wstring& description) {
  // The set is tied to the imaging class, and SetupAPI takes a new device into such a set only
  // when its class is the same.
  HDEVINFO devices = SetupDiCreateDeviceInfoList(&setuvia::kImagingDeviceClass, nullptr);
  ASSERT_NE(devices, INVALID_HANDLE_VALUE);
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  // DICD_GENERATE_ID makes a fresh instance number under IMAGE, so two devices with the same
  // description can stand side by side.
  ASSERT_TRUE(SetupDiCreateDeviceInfoW(devices, L"IMAGE", &setuvia::kImagingDeviceClass,
                                       description.empty() ? nullptr : description.c_str(), nullptr,
                                       DICD_GENERATE_ID, &device));
  if (!description.empty()) {
    EXPECT_TRUE(SetupDiSetDeviceRegistryPropertyW(devices, &device, SPDRP_DEVICEDESC,
                                                  reinterpret_cast<const BYTE*>(description.c_str()),
                                                  static_cast<DWORD>((description.size() + 1) * sizeof(wchar_t))));
  }
  // Until it is registered the device belongs to the set alone and would go with it; registering
  // lets later enumerations find it.
  EXPECT_TRUE(SetupDiRegisterDeviceInfo(devices, &device, 0, nullptr, nullptr, nullptr));
  SetupDiDestroyDeviceInfoList(devices);
}

// How many imaging devices carry each description that begins with `prefix`, and how many
// carry none.
std::map<std::wstring, int> DescriptionCounts(const std::wstring& prefix, int* undescribed) {
  std::map<std::wstring, int> counts;
  *undescribed = 0;
  // Without DIGCF_PRESENT the set also holds devices that are not plugged in. The test's devices
  // have no hardware behind them and would be missed otherwise.
  HDEVINFO devices = SetupDiGetClassDevsW(&setuvia::kImagingDeviceClass, nullptr, nullptr, 0);
  if (devices == INVALID_HANDLE_VALUE) return counts;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  for (DWORD i = 0; SetupDiEnumDeviceInfo(devices, i, &device); ++i) {
    wchar_t text[256] = {};
    // The size passed leaves out the last character of the zeroed buffer, so the text stays
    // terminated whatever is stored. A device without the property fails here and counts as
    // undescribed.
    if (SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_DEVICEDESC, nullptr,
                                          reinterpret_cast<BYTE*>(text), sizeof text - sizeof(wchar_t), nullptr)) {
      if (std::wstring(text).rfind(prefix, 0) == 0) ++counts[text];
    } else {
      ++*undescribed;
    }
  }
  SetupDiDestroyDeviceInfoList(devices);
  return counts;
}

class ImagingDevicesTest : public InstallerFixture {
 protected:
  ImagingDevicesTest() : prefix_(L"Setuvia test camera " + std::to_wstring(GetCurrentProcessId())) {}
  // These devices lie outside the fixture's own key, so its cleanup does not reach them. Both
  // descriptions are removed here, even when an assertion ended the test early.
  ~ImagingDevicesTest() override {
    setuvia::RemoveImagingDevices(prefix_);
    setuvia::RemoveImagingDevices(prefix_ + L" other");
  }
  std::wstring prefix_;
};

TEST_F(ImagingDevicesTest, DevicesDescribedExactlyByDeviceNameAreRemoved) {
  // The machine may have imaging devices without a description already, so later counts are
  // compared with this one and not with zero.
  int undescribedBefore = 0;
  DescriptionCounts(prefix_, &undescribedBefore);
  CreateImagingDevice(prefix_);
  CreateImagingDevice(prefix_);
  CreateImagingDevice(prefix_ + L" other");
  CreateImagingDevice(L"");
  int undescribed = 0;
  ASSERT_EQ(DescriptionCounts(prefix_, &undescribed), (std::map<std::wstring, int>{{prefix_, 2}, {prefix_ + L" other", 1}}));
  ASSERT_EQ(undescribed, undescribedBefore + 1);

  // An empty DeviceName is a missing one: the device without description stays.
  CreateKey(L"SYSTEM\\Corvane\\Zentra5\\Capture");
  SetText(L"SYSTEM\\Corvane\\Zentra5\\Capture", L"DeviceName", L"");
  setuvia::RunSteps(places_, setuvia::kZentra5Installer, setuvia::kZentra5Installer.uninstall);
  // Two entries mean that both descriptions are still there: the exact name and the one ending in
  // " other".
  EXPECT_EQ(DescriptionCounts(prefix_, &undescribed).size(), 2u);
  EXPECT_EQ(undescribed, undescribedBefore + 1);

  SetText(L"SYSTEM\\Corvane\\Zentra5\\Capture", L"DeviceName", prefix_);
  setuvia::RunSteps(places_, setuvia::kZentra3Installer, setuvia::kZentra3Installer.uninstall);
  EXPECT_EQ(DescriptionCounts(prefix_, &undescribed)[prefix_], 2) << "the Zentra3 build removes no device";
  setuvia::RunSteps(places_, setuvia::kZentra5Installer, setuvia::kZentra5Installer.uninstall);
  // The device ending in " other" begins with DeviceName and still stays, so the whole description
  // has to match, not its beginning.
  EXPECT_EQ(DescriptionCounts(prefix_, &undescribed), (std::map<std::wstring, int>{{prefix_ + L" other", 1}}));
  EXPECT_EQ(undescribed, undescribedBefore + 1);
}

}  // namespace
}  // namespace setuvia_tests
