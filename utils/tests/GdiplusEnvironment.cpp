// GDI+ runs for the whole test program, as it does for a module that carries the converter.
#include <gtest/gtest.h>

#include "ImageConverterModule.h"

namespace {

class GdiplusEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(ImageConverterModuleStartup()); }
  void TearDown() override { ImageConverterModuleShutdown(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new GdiplusEnvironment);

}  // namespace
