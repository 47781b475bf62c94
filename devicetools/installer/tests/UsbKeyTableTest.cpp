// The USB key tables against the simulated cameras' ids.
#include <gtest/gtest.h>

#include <cwchar>
#include <set>
#include <string>

#include "devicetools/installer/InstallerFamily.h"
#include "drivers/zentra3/control_contract.h"
#include "sim/zentra5/descriptors.h"

namespace setuvia_tests {
namespace {

// Rebuilds both camera families' USB key names from the simulated cameras' ids and compares them
// with the installer tables, position by position. A negative interface number gives the key
// without an MI_ part: -1 makes VID_2E1A&PID_0501, 0 makes VID_2E1A&PID_0501&MI_00. Order matters
// as much as content, since the purge can take a table's first keys and leave the rest.
std::wstring KeyName(std::uint16_t vendor, std::uint16_t product, int interfaceNumber) {
  wchar_t name[64];
  if (interfaceNumber < 0) {
    swprintf(name, 64, L"VID_%04X&PID_%04X", vendor, product);
  } else {
    swprintf(name, 64, L"VID_%04X&PID_%04X&MI_%02d", vendor, product, interfaceNumber);
  }
  return name;
}

TEST(UsbKeyTableTest, TheTablesNameTheSimulatedCamerasKeysInTheirOrder) {
  std::vector<std::wstring> zentra3;
  for (int interfaceNumber : {-1, 0, 1}) {
    for (const zentrax::FamilyCamera& camera : zentrax::kFamilyCameras) {
      zentra3.push_back(KeyName(zentrax::kFamilyVendorId, camera.productId, interfaceNumber));
    }
  }
  std::vector<std::wstring> zentra5;
  for (int interfaceNumber : {0, -1, 2, 1}) {
    for (std::uint16_t product : sim::zentra5::kFamilyProductIds) {
      zentra5.push_back(KeyName(sim::zentra5::kFamilyVendorId, product, interfaceNumber));
    }
  }
  const std::pair<const setuvia::InstallerFamily*, const std::vector<std::wstring>*> families[] = {
      {&setuvia::kZentra3Installer, &zentra3}, {&setuvia::kZentra5Installer, &zentra5}};
  for (const auto& [family, expected] : families) {
    SCOPED_TRACE(std::string(family->name, family->name + 7));
    ASSERT_EQ(family->usbKeys.size(), expected->size());
    for (std::size_t i = 0; i < expected->size(); ++i) {
      // The terminator must lie inside the entry's room, because the wstring built next reads up
      // to it.
      ASSERT_LT(wcsnlen(family->usbKeys[i], setuvia::kUsbKeyNameRoom), setuvia::kUsbKeyNameRoom);
      EXPECT_EQ(std::wstring(family->usbKeys[i]), (*expected)[i]) << i;
    }
  }
  // Three key forms of 6 cameras, then four key forms of 18 products.
  EXPECT_EQ(zentra3.size(), 18u);
  EXPECT_EQ(zentra5.size(), 72u);
}

}  // namespace
}  // namespace setuvia_tests
