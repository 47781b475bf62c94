#pragma once
// A capture graph builder for the tests: the system's own for everything but the output file,
// for which it puts a test multiplexer into the graph (one input pin taking any format) and
// notes the file's type and name, so that recording graphs can be looked at without a file.
// Registered in place of the system's class for the life of a TestCaptureBuilderOverride.

#include <windows.h>
#include <dshow.h>

#include <string>
#include <vector>

#include "video/dshow/tests/support/TestFilter.h"

namespace testfilters {

// What the builders made while an override was registered.
struct TestCaptureBuilderLog {
  std::vector<GUID> fileTypes;
  std::vector<std::wstring> fileNames;
  TestFilter* mux = nullptr;  // the last multiplexer made (held)
};

class TestCaptureBuilderOverride {
 public:
  TestCaptureBuilderOverride();
  ~TestCaptureBuilderOverride();
  TestCaptureBuilderOverride(const TestCaptureBuilderOverride&) = delete;
  TestCaptureBuilderOverride& operator=(const TestCaptureBuilderOverride&) = delete;

  bool Registered() const { return cookie_ != 0; }
  const TestCaptureBuilderLog& Log() const { return log_; }

 private:
  IClassFactory* system_ = nullptr;
  IClassFactory* factory_ = nullptr;
  DWORD cookie_ = 0;
  TestCaptureBuilderLog log_;
};

}  // namespace testfilters
