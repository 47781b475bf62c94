#pragma once
// A folder of the running test's own under the temporary folder, for tests whose files go
// through "\DosDevices\..." paths. Tests run in parallel processes: the name carries a random
// number and the test's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <string_view>

namespace zentrax::testing {

inline std::filesystem::path OwnTestFolder(std::string_view prefix) {
  return std::filesystem::temp_directory_path() /
         (std::string(prefix) + "-" + std::to_string(std::random_device{}()) + "-" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

}  // namespace zentrax::testing
