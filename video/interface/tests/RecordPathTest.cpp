// The name test of recording paths.
#include "video/interface/RecordPath.h"

#include <gtest/gtest.h>

namespace {

// Only the text after the last backslash counts, so the dot in the folder a.b plays no part, and a
// path with forward slashes alone fails for want of a backslash.
TEST(RecordPathTest, PathPassesWhenItNamesAFileInAFolder) {
  const struct {
    const wchar_t* path;
    BOOL passes;
  } cases[] = {
      {L"c:\\video", TRUE},         {L"c:\\video.avi", TRUE},   {L"video.avi", FALSE},
      {L"c:\\", FALSE},             {L"c:\\video.", FALSE},     {L"", FALSE},
      {L"c:\\a.b\\video", TRUE},    {L"c:\\a.b\\", FALSE},      {L"\\.avi", TRUE},
      {L"c:\\clips\\.", FALSE},     {L"c:/clips/video.avi", FALSE}, {L"d:\\x\\y.tar.gz", TRUE},
  };
  for (const auto& c : cases) {
    // Adds the path to a failure message, since all cases share one expectation.
    SCOPED_TRACE(testing::Message() << c.path);
    EXPECT_EQ(PassesNameTest(c.path), c.passes);
  }
}

}  // namespace
