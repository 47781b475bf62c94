// Transfers from several threads (property calls, stream start and stop, power changes) share
// the bridge registers; the bridge lock keeps each transfer whole. The chip is reached as the
// driver reaches it, through the camera framework's transfers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "drivers/zentra3/chip/chip_protocol.h"
#include "drivers/zentra3/exposure/exposure_engine.h"
#include "drivers/zentra3/testsupport/control_fixture.h"
#include "sim/zentra3/sensor_models.h"

namespace zentrax {
namespace {

using sim::zentra3::RegisterWrite;

// Sets up the sensor of code 8 behind the bridge of a camera.
std::uint8_t AttachSensor(testing::ChipRoad& road) {
  const auto model = sim::zentra3::SensorModelForCode(8);
  road.usb.With([&](sim::zentra3::Camera& c) {
    c.BridgeChip().Bus().SetSensor(model);
    c.BridgeChip().WriteRegister(0xC0, model->busModes.front());
    c.BridgeChip().ClearWriteLog();
    return 0;
  });
  return model->busAddress;
}

TEST(BridgeLock, ConcurrentTransfersReachTheSensorWhole) {
  testing::ChipRoad road({0x2E1A, 0x0301, false}, 8, [](kernel::Duration) { std::this_thread::yield(); });
  const std::uint8_t address = AttachSensor(road);
  ChipProtocol& protocol = road.chip;

  constexpr int kTransfers = 100;
  // Thread t writes registers 0x40 + t with values that encode the thread and the round, and
  // reads each back; a transfer mixed with another's would carry the other's register or byte.
  auto worker = [&](int thread) {
    for (int round = 0; round < kTransfers; ++round) {
      const std::uint8_t reg = static_cast<std::uint8_t>(0x40 + thread);
      const std::uint8_t value = static_cast<std::uint8_t>(thread << 6 | (round & 0x3F));
      if (round % 3 == 0) {
        ASSERT_EQ(protocol.WriteI2C2(address, reg, value), kernel::STATUS_SUCCESS);
      } else {
        ASSERT_EQ(protocol.WriteI2C(address, reg, value), kernel::STATUS_SUCCESS);
      }
      std::uint8_t back = 0;
      ASSERT_EQ(protocol.ReadI2C(address, reg, back), kernel::STATUS_SUCCESS);
      ASSERT_EQ(back, value) << "thread " << thread << " round " << round;
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) threads.emplace_back(worker, t);
  for (std::thread& t : threads) t.join();

  const auto writes = road.usb.With([](sim::zentra3::Camera& c) { return c.BridgeChip().Bus().Writes(); });
  ASSERT_EQ(writes.size(), 3u * kTransfers);
  for (const auto& write : writes) {
    ASSERT_EQ(write.data.size(), 1u);
    EXPECT_EQ(write.data[0] >> 6, write.reg - 0x40);
  }
}

// The LED shares register 0xCC with the sensor lines: the LED rule's read, modify and write
// waits while a sensor-bus transfer holds the bridge, and runs whole after it.
TEST(BridgeLock, TheLedWaitsForTheSensorTransferInProgress) {
  std::atomic<bool> inTransfer{false};
  std::atomic<bool> paused{false};
  std::atomic<bool> release{false};
  // The sensor write's first pause (before its status poll) lasts until the test lets it go.
  testing::ChipRoad road({0x2E1A, 0x0301, false}, 8, [&](kernel::Duration) {
    if (inTransfer.exchange(false)) {
      paused = true;
      while (!release) std::this_thread::yield();
    }
  });
  const std::uint8_t address = AttachSensor(road);
  testing::ControlFixture f;  // for the controls and effects the engine needs
  exposure::ExposureEngine engine(road.chip, f.controls, f.effects);

  std::thread sensor([&] {
    kernel::WaitGuard hold(road.chip.BridgeLock());
    inTransfer = true;
    road.chip.WriteI2C(address, 0x30, 0x12);
  });
  while (!paused) std::this_thread::yield();
  std::atomic<bool> ledDone{false};
  std::thread led([&] {
    kernel::WaitGuard hold(f.controls.Lock());
    engine.SetLedLight(1);
    ledDone = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(ledDone.load());
  EXPECT_EQ(road.usb.With([](sim::zentra3::Camera& c) { return c.BridgeChip().Reads(0xCC); }), 0);
  release = true;
  sensor.join();
  led.join();

  const auto log = road.usb.With([](sim::zentra3::Camera& c) { return c.BridgeChip().WriteLog(); });
  const std::vector<RegisterWrite> expected = {{0xC1, 0}, {0xC2, address}, {0xC3, 0x30}, {0xC4, 0x12}, {0xC1, 1},
                                               {0xCC, 0xC4}};
  EXPECT_EQ(log, expected);
}

}  // namespace
}  // namespace zentrax
