// A program's end on a fault no one handles: a call through a pointer to memory that holds no
// code (a released object's) ends the process at once with the access violation's code, and
// standard error names the program, the fault, the address as in no module and, below it, the
// caller's module.
#include <windows.h>

#include <gtest/gtest.h>

#include "utils/UnhandledFaultReport.h"

namespace {

// Kept out of line, so that the caller's frame lies in this program.
__attribute__((noinline)) void CallThrough(void (*routine)()) {
  routine();
  asm volatile("");
}

TEST(FaultReportDeathTest, ACallThroughADataPointerEndsTheProcessNamingTheCaller) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  void* data = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  ASSERT_NE(data, nullptr);
  EXPECT_EXIT(
      {
        EndOnUnhandledFaults("TestProgram");
        CallThrough(reinterpret_cast<void (*)()>(data));
      },
      ::testing::ExitedWithCode(static_cast<int>(EXCEPTION_ACCESS_VIOLATION)),
      "TestProgram: unhandled exception 0xC0000005 at 0x\\w+ in thread \\w+ \\(execute of 0x\\w+\\)\\s+"
      "0x\\w+ \\(in no module\\)\\s+unhandled_fault_report_tests\\.exe\\+0x\\w+\\s");
  VirtualFree(data, 0, MEM_RELEASE);
}

}  // namespace
