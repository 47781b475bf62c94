#pragma once
// Finds and opens capture driver 0: the DLL named by the Drivers32 value "msvideo".
#include <windows.h>

#include <string>

#include "platform/vfwcapture/CaptureDriver.h"

namespace vfwcapture {

// The driver's module (which the caller frees after releasing the driver) with the opened
// driver in `driver`; null, with `problem` saying why, when there is none.
HMODULE LoadCaptureDriver(ICaptureDriver*& driver, std::wstring& problem);

}  // namespace vfwcapture
