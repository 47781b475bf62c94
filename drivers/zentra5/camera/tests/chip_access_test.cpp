// The chip registers are reached in two requests (the register asked for, then the answer), so
// the button thread's reads and the controls' writes, which come from other threads, must not
// come between each other's two: a read answers its own register, whatever else is written.
#include <gtest/gtest.h>


#include "drivers/zentra5/testsupport/camera_on_bus.h"
#include "kernel/thread.h"

namespace zentra5 {
namespace {

using namespace kernel;
using testing::CameraOnBus;

TEST(Zentra5ChipAccess, AButtonReadAnswersTheButtonRegisterWhileAnotherThreadWritesRegisters) {
  CameraOnBus on;
  ASSERT_EQ(on.Start(), STATUS_SUCCESS);
  UvcRequests& chip = on.camera.Requests();
  constexpr int kRounds = 500;
  constexpr std::uint8_t kButtonRegister = 1, kReleased = 0xFF, kStartupRegister = 0xB3;
  int wrong = 0;
  NTSTATUS failed = STATUS_SUCCESS;
  on.Run([&] {
    SystemThread writer;
    writer.Start([&] {
      for (int i = 0; i < 4 * kRounds; ++i) chip.WriteChipRegister(kStartupRegister, static_cast<std::uint8_t>(i & 0x3F));
    });
    for (int i = 0; i < kRounds; ++i) {
      std::uint8_t buttons = 0;
      const NTSTATUS status = chip.ReadChipRegister(kButtonRegister, buttons);
      if (!NT_SUCCESS(status)) failed = status;
      if (buttons != kReleased) ++wrong;
    }
    writer.WaitForEnd();
  });
  EXPECT_EQ(failed, STATUS_SUCCESS);
  EXPECT_EQ(wrong, 0) << "of " << kRounds << " reads of the button register answered another register";
}

}  // namespace
}  // namespace zentra5
