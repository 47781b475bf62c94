// The driver with the camera parts it ships, on simulated cameras carrying different sensors:
// what device initialisation, capture start and a power-up do with each sensor.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "drivers/zentra3/colour/tone_curve.h"
#include "drivers/zentra3/testsupport/device_fixture.h"
#include "drivers/zentra3/testsupport/test_folder.h"
#include "drivers/zentra3/camera_parts.h"
#include "kernel/file.h"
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

namespace zentrax {
namespace {

// The LED (bit 2 of chip register 0xCC) as capture start, capture stop, the stored settings
// and sub-command 53 program it through the exposure engine's rule: state 1 on, 2 off, 0 on in
// a dark band and off with sensor code 20.
TEST_F(CameraPartsTest, TheLedRuleRunsAtStartStopSettingsAndSubCommand53) {
  enum class Action { Command, Start, Stop, ApplySettings };
  struct Case {
    const char* what;
    int code;
    Action action;
    std::int32_t value;  // sub-command 53's argument, else the stored LED state
    bool dark;           // band 20 at step 80, else band 19 at step 75
    bool before, after;
  };
  const Case cases[] = {
      {"53: 1 turns it on", 8, Action::Command, 1, false, false, true},
      {"53: 2 turns it off", 8, Action::Command, 2, true, true, false},
      {"53: 0 in a dark band turns it on", 8, Action::Command, 0, true, false, true},
      {"53: 0 outside a dark band leaves it off", 8, Action::Command, 0, false, false, false},
      {"53: 0 with code 20 turns it off", 20, Action::Command, 0, true, true, false},
      {"53: -5 is taken as 0", 8, Action::Command, -5, true, false, true},
      {"53: 9 is taken as 2", 8, Action::Command, 9, true, true, false},
      {"start with state 1", 8, Action::Start, 1, false, false, true},
      {"start with state 2", 8, Action::Start, 2, true, true, false},
      {"start with state 0 in a dark band", 8, Action::Start, 0, true, false, true},
      {"start with state 0 and code 20", 20, Action::Start, 0, true, true, false},
      {"stop with state 1", 8, Action::Stop, 1, false, true, false},
      {"stop with state 0 in a dark band", 8, Action::Stop, 0, true, true, false},
      {"settings applied with state 1", 8, Action::ApplySettings, 1, false, false, true},
      {"settings applied with state 0 in a dark band", 8, Action::ApplySettings, 0, true, false, true},
      {"settings applied with state 0 and code 20", 20, Action::ApplySettings, 0, true, true, false},
  };
  // With CurrentSetting present the stored settings are applied once, at initialisation, so
  // that a capture start programs the LED by itself.
  registry.CreateKey(SettingsKeyPath(SettingsKey::CurrentSetting, 0));
  std::map<int, std::unique_ptr<testing::PluggedCamera>> cameras;
  for (int code : {8, 20}) {
    cameras[code] = PlugWithSensor(code);
    ASSERT_EQ(cameras[code]->Camera().SensorCode(), code);
    ASSERT_TRUE(cameras[code]->Camera().SettingsApplied());
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::PluggedCamera& camera = *cameras[c.code];
    Zentra3Camera& cam = camera.Camera();
    ControlState& state = cam.Controls().State();
    WithClockRunning([&] {
      kernel::WaitGuard hold(cam.Controls().Lock());
      if (c.action != Action::Command) state.led = c.value;
      // The stored settings take the LED state from CurrentSetting.
      if (c.action == Action::ApplySettings) {
        registry.Preset(SettingsKey::CurrentSetting, 0, u"LedLightStatus", static_cast<std::uint32_t>(c.value));
      }
      kernel::SpinLockGuard picture(state.pictureLock);
      state.exposureBand = c.dark ? 20 : 19;
      state.exposureStep = c.dark ? 80 : 75;
    });
    camera.usb.With([&](sim::zentra3::Camera& model) {
      const std::uint8_t port = model.BridgeChip().Latched(0xCC);
      model.BridgeChip().WriteRegister(0xCC, static_cast<std::uint8_t>(c.before ? port | 0x04 : port & ~0x04));
      return 0;
    });
    WithClockRunning([&] {
      switch (c.action) {
        case Action::Command: {
          kernel::WaitGuard hold(cam.Controls().Lock());
          EXPECT_EQ(cam.Controls().SetCameraControl(kCamCmdChannel, c.value, kCamCmdLed), STATUS_SUCCESS);
          break;
        }
        case Action::Start: EXPECT_EQ(cam.StartCapture(), STATUS_SUCCESS); break;
        case Action::Stop: EXPECT_EQ(cam.StopCapture(), STATUS_SUCCESS); break;
        case Action::ApplySettings: EXPECT_EQ(cam.ApplyStoredSettings(), STATUS_SUCCESS); break;
      }
    });
    EXPECT_EQ((camera.Latched(0xCC) & 0x04) != 0, c.after);
    // Only sub-command 53 changes the stored state; the stop switches the LED off without it.
    if (c.action != Action::Command) {
      EXPECT_EQ(state.led, c.value);
    }
  }
}

}  // namespace
}  // namespace zentrax

namespace zentrax {
namespace {

// The working folder "C:\Scope" with the gamma file of sensor code 8 in its Resource folder.
struct CaptureGammaFolder {
  CaptureGammaFolder() { std::filesystem::create_directories(root / "C" / "Scope" / "Resource"); }
  ~CaptureGammaFolder() { std::filesystem::remove_all(root); }
  // Every level of the red, green and blue tables takes the one step given for the table.
  void Write(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    std::vector<char> bytes;
    for (std::uint8_t step : {red, green, blue}) bytes.insert(bytes.end(), 1024, static_cast<char>(step));
    std::ofstream(root / "C" / "Scope" / "Resource" / "8.dat", std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::filesystem::path root = zentrax::testing::OwnTestFolder("camera_parts_gamma");
  kernel::ScopedDosDevicesRoot scope{root};
};

// Every capture start reads the sensor's gamma file again and uploads the three curves, so that
// a replaced file counts from the next capture; with gamma 0 every start only bypasses them.
TEST_F(CameraPartsTest, EveryCaptureStartUploadsTheGammaFileItReads) {
  CaptureGammaFolder folder;
  registry.Preset(SettingsKey::Capture, 0, value::WorkingFolder, std::u16string(u"C:\\Scope"));
  registry.Preset(SettingsKey::CurrentSetting, 0, value::Gamma, 25u);
  folder.Write(40, 120, 200);
  auto camera = PlugWithSensor(8);
  Zentra3Camera& cam = camera->Camera();
  const colour::ToneCurve curve = colour::CalculateCBG(50, 50, 25);
  auto uploaded = [&](std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return camera->usb.With([&](sim::zentra3::Camera& c) {
      const sim::zentra3::GammaMemory& memory = c.BridgeChip().Gamma();
      const std::uint8_t steps[] = {red, green, blue};
      for (int channel = 0; channel < 3; ++channel) {
        for (std::uint8_t entry : memory.Curve(channel)) {
          if (entry != curve[steps[channel]]) return false;
        }
      }
      return true;
    });
  };
  ASSERT_NE(curve[40], curve[200]);
  WithClockRunning([&] { cam.StartCapture(); });
  EXPECT_TRUE(uploaded(40, 120, 200));
  WithClockRunning([&] { cam.StopCapture(); });
  folder.Write(200, 40, 120);
  WithClockRunning([&] { cam.StartCapture(); });
  EXPECT_TRUE(uploaded(200, 40, 120));
  WithClockRunning([&] { cam.StopCapture(); });

  WithClockRunning([&] {
    kernel::WaitGuard hold(cam.Controls().Lock());
    cam.Controls().Set(kCtlGamma, 0, kFlagManual);
  });
  for (int start = 0; start < 2; ++start) {
    camera->ClearRegisterLog();
    WithClockRunning([&] { cam.StartCapture(); });
    EXPECT_EQ(camera->RegisterLog(0xA6), (std::vector<sim::zentra3::RegisterWrite>{{0xA6, 2}}));
    EXPECT_TRUE(camera->RegisterLog(0xA7).empty());
    WithClockRunning([&] { cam.StopCapture(); });
  }
}

// With automatic exposure the stored step is the one in use after start, and so what the next
// save writes: it survives stops and restarts of the camera, bounded by ExposureMax.
TEST_F(CameraPartsTest, AutomaticExposureKeepsItsStoredStepAcrossRestarts) {
  struct Case {
    std::optional<std::uint32_t> most;
    std::int32_t step;
  };
  for (const Case& c : {Case{std::nullopt, 60}, Case{40u, 40}}) {
    SCOPED_TRACE(c.step);
    registry.DeleteKey(SettingsKeyPath(SettingsKey::CurrentSetting, 0));
    registry.DeleteKey(SettingsKeyPath(SettingsKey::DefaultSetting, 3));
    registry.Preset(SettingsKey::CurrentSetting, 0, value::AutoExposure, 1u);
    registry.Preset(SettingsKey::CurrentSetting, 0, value::Exposure, 60u);
    if (c.most) registry.Preset(SettingsKey::DefaultSetting, 3, value::ExposureMax, *c.most);
    for (int restart = 0; restart < 2; ++restart) {
      SCOPED_TRACE(restart);
      auto camera = PlugWithSensor(3);
      Zentra3Camera& cam = camera->Camera();
      WithClockRunning([&] {
        cam.StartCapture();
        kernel::WaitGuard hold(cam.Controls().Lock());
        EXPECT_TRUE(cam.Controls().State().autoExposure);
        EXPECT_EQ(cam.Controls().State().exposureStep, c.step);
        cam.StopCapture();
      });
      SettingsStore store;
      EXPECT_EQ(store.ReadDword(SettingsKey::CurrentSetting, 0, value::Exposure), static_cast<std::uint32_t>(c.step));
      EXPECT_EQ(store.ReadDword(SettingsKey::CurrentSetting, 0, value::AutoExposure), 1u);
    }
  }
}

}  // namespace
}  // namespace zentrax
