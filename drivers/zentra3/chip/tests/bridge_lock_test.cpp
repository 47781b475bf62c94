// Transfers from several threads (property calls, stream start and stop, power changes) share
// the bridge registers; the bridge lock keeps each transfer whole.
#include <gtest/gtest.h>

#include <thread>

#include "drivers/zentra3/chip/chip_protocol.h"
#include "drivers/zentra3/chip/tests/sim_chip_port.h"
#include "sim/zentra3/sensor_models.h"

namespace zentrax {
namespace {

TEST(BridgeLock, ConcurrentTransfersReachTheSensorWhole) {
  testing::SimChipPort port;
  const auto model = sim::zentra3::SensorModelForCode(8);
  port.chip.Bus().SetSensor(model);
  port.chip.WriteRegister(0xC0, 0x80);
  ChipProtocol protocol(port, port, [](kernel::Duration) { std::this_thread::yield(); });
  protocol.SetSensorCode(8);

  constexpr int kTransfers = 150;
  // Thread t writes registers 0x40 + t with values that encode the thread and the round, and
  // reads each back; a transfer mixed with another's would carry the other's register or byte.
  auto worker = [&](int thread) {
    for (int round = 0; round < kTransfers; ++round) {
      const std::uint8_t reg = static_cast<std::uint8_t>(0x40 + thread);
      const std::uint8_t value = static_cast<std::uint8_t>(thread << 6 | (round & 0x3F));
      if (round % 3 == 0) {
        ASSERT_EQ(protocol.WriteI2C2(model->busAddress, reg, value), kernel::STATUS_SUCCESS);
      } else {
        ASSERT_EQ(protocol.WriteI2C(model->busAddress, reg, value), kernel::STATUS_SUCCESS);
      }
      std::uint8_t back = 0;
      ASSERT_EQ(protocol.ReadI2C(model->busAddress, reg, back), kernel::STATUS_SUCCESS);
      ASSERT_EQ(back, value) << "thread " << thread << " round " << round;
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) threads.emplace_back(worker, t);
  for (std::thread& t : threads) t.join();

  const auto& writes = port.chip.Bus().Writes();
  ASSERT_EQ(writes.size(), 3u * kTransfers);
  for (const auto& write : writes) {
    ASSERT_EQ(write.data.size(), 1u);
    EXPECT_EQ(write.data[0] >> 6, write.reg - 0x40);
  }
}

}  // namespace
}  // namespace zentrax
