// The driver with the camera parts it ships, on simulated cameras carrying different sensors:
// what device initialisation, capture start and a power-up do with each sensor.
#include <gtest/gtest.h>

#include "drivers/zentra3/testsupport/device_fixture.h"
#include "drivers/zentra3/camera_parts.h"
#include "sim/zentra3/sensor_models.h"

namespace zentrax {
namespace {

using namespace kernel;

struct CameraPartsTest : ::testing::Test, testing::DeviceFixture {
  CameraPartsTest() : DeviceFixture(&MakeCameraParts) {}

  // A camera carrying the sensor of `code` (none for 0), started.
  std::unique_ptr<testing::PluggedCamera> PlugWithSensor(int code, int variant = 0) {
    auto camera = Plug();
    const std::vector<sim::zentra3::SensorModel> variants = sim::zentra3::SensorModelVariants(code);
    std::optional<sim::zentra3::SensorModel> model;
    if (!variants.empty()) model = variants[static_cast<std::size_t>(variant)];
    camera->usb.With([&](sim::zentra3::Camera& c) {
      c.BridgeChip().Bus().SetSensor(model);
      return 0;
    });
    EXPECT_EQ(camera->Start(), STATUS_SUCCESS);
    return camera;
  }
  std::vector<sim::zentra3::SensorWrite> SensorWrites(testing::PluggedCamera& camera) {
    return camera.usb.With([](sim::zentra3::Camera& c) { return c.BridgeChip().Bus().Writes(); });
  }
};

// Initialisation probes the sensor and keeps its code as SensorID; code 14 gets its record
// table at once, the others at capture start.
TEST_F(CameraPartsTest, InitialisationFindsTheSensorAndKeepsItsCode) {
  struct Case {
    int model, variant, code;
    bool tableAtInitialisation;
  };
  const Case cases[] = {{8, 0, 8, false}, {20, 1, 20, false}, {3, 0, 3, false}, {19, 0, 19, false},
                        {14, 0, 14, true}, {0, 0, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "model " << c.model << " variant " << c.variant);
    auto camera = PlugWithSensor(c.model, c.variant);
    EXPECT_EQ(camera->Camera().SensorCode(), c.code);
    EXPECT_EQ(camera->Camera().Chip().SensorCode(), c.code);
    SettingsStore store;
    EXPECT_EQ(store.ReadDword(SettingsKey::Capture, 0, u"SensorID"), static_cast<std::uint32_t>(c.code));
    const std::size_t probeWrites = c.model == 0 ? 0 : SensorWrites(*camera).size();
    if (c.tableAtInitialisation) {
      EXPECT_GT(probeWrites, 12u);
    } else {
      EXPECT_LE(probeWrites, 3u);  // what the probe itself wrote
    }
  }
}

// Capture start sends the sensor table once; a power-up resets the sensor and the next start
// sends it again.
TEST_F(CameraPartsTest, CaptureStartSendsTheSensorTableOncePerPowerUp) {
  auto camera = PlugWithSensor(8);
  Zentra3Camera& cam = camera->Camera();
  auto start = [&] {
    camera->usb.With([](sim::zentra3::Camera& c) {
      c.BridgeChip().Bus().ClearWrites();
      return 0;
    });
    WithClockRunning([&] { cam.StartCapture(); });
    return SensorWrites(*camera).size();
  };
  EXPECT_EQ(start(), 44u);
  EXPECT_EQ(start(), 0u);
  WithClockRunning([&] { cam.RestoreState(); });
  EXPECT_EQ(start(), 44u);
  EXPECT_EQ(camera->Latched(0xE8), 0xD9);
}

}  // namespace
}  // namespace zentrax

namespace zentrax {
namespace {

// The exposure engine runs at capture start with automatic exposure and when sub-command 18
// asks for the sensor timing again, programming the detected sensor's shutter and gain.
TEST_F(CameraPartsTest, CaptureStartAndFrameRateProgramTheDetectedSensorsExposure) {
  auto camera = PlugWithSensor(3);
  Zentra3Camera& cam = camera->Camera();
  auto registers = [&] {
    std::vector<std::uint8_t> regs;
    for (const auto& w : SensorWrites(*camera)) regs.push_back(w.reg);
    camera->usb.With([](sim::zentra3::Camera& c) {
      c.BridgeChip().Bus().ClearWrites();
      return 0;
    });
    return regs;
  };
  WithClockRunning([&] {
    kernel::WaitGuard hold(cam.Controls().Lock());
    cam.Controls().State().autoExposure = true;
    cam.Controls().State().exposureStep = 30;
  });
  registers();
  WithClockRunning([&] { cam.StartCapture(); });
  const std::vector<std::uint8_t> started = registers();
  ASSERT_GE(started.size(), 4u);
  EXPECT_EQ(std::vector<std::uint8_t>(started.end() - 4, started.end()),
            (std::vector<std::uint8_t>{0x25, 0x26, 0x27, 0x30}));
  WithClockRunning([&] { cam.Controls().Commands().Command(kCamCmdFrameRate, 0); });
  EXPECT_EQ(registers(), (std::vector<std::uint8_t>{0x25, 0x26, 0x27, 0x30}));
  // The same step again programs nothing.
  WithClockRunning([&] { cam.Controls().Set(kCtlExposure, 30, kFlagManual); });
  EXPECT_TRUE(registers().empty());
}

}  // namespace
}  // namespace zentrax
