/*
 * Checks that an exception thrown inside the DLL can be caught in the program by its own type and
 * its base.
 */
#include "thrower.h"

#include <gtest/gtest.h>

#include <string>

TEST(SharedRuntime, ExceptionThrownInDllIsCaughtByTypeInProgram) {
  try {
    ThrowAcrossDll(42);
    FAIL() << "no exception arrived";
  } catch (const EnvcheckError& e) {
    EXPECT_EQ(e.code(), 42);
    EXPECT_EQ(std::string(e.what()), "thrown in the DLL");
  }
}

TEST(SharedRuntime, ExceptionCaughtAsStandardBase) {
  EXPECT_THROW(ThrowAcrossDll(1), std::runtime_error);
}
