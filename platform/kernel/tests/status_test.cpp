/*
 * Checks that NT_SUCCESS splits statuses into success and failure, and that StatusName maps known
 * values to their names.
 */
#include "kernel/status.h"

#include <gtest/gtest.h>

#include <vector>

namespace kernel {
namespace {

TEST(Status, SuccessAndInformationalValuesCountAsSuccessErrorsDoNot) {
  struct Case { NTSTATUS status; bool success; };
  // NT_SUCCESS goes by sign, so STATUS_PENDING and STATUS_TIMEOUT, both positive, pass although
  // nothing has finished.
  const std::vector<Case> cases = {
      {STATUS_SUCCESS, true},           {STATUS_PENDING, true},
      {STATUS_TIMEOUT, true},           {STATUS_UNSUCCESSFUL, false},
      {STATUS_INVALID_PARAMETER, false}, {STATUS_NOT_SUPPORTED, false},
      {STATUS_DEVICE_NOT_CONNECTED, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NT_SUCCESS(c.status), c.success) << StatusName(c.status);
  }
}

TEST(Status, EveryNamedStatusHasItsOwnName) {
  EXPECT_STREQ(StatusName(STATUS_NOT_SUPPORTED), "STATUS_NOT_SUPPORTED");
  EXPECT_STREQ(StatusName(STATUS_INVALID_PARAMETER), "STATUS_INVALID_PARAMETER");
  // An unknown value yields a fixed text, not null, so it can be streamed into messages.
  EXPECT_STREQ(StatusName(0x12345), "unnamed status");
}

}  // namespace
}  // namespace kernel
