#pragma once
// What the tests on a device host's simulated Zentra3 share: the camera's capture filter loaded
// by its device path, as a device moniker loads it, and photo frames of the test's own in a
// working folder, where the driver loads a chosen frame.
#include <windows.h>
#include <dshow.h>

#include <string>
#include <vector>

namespace tunepane_test {

// The capture filter of the host's camera; null when it cannot be made or refuses the path.
IBaseFilter* CameraFilter(const std::wstring& devicePath);

// The folder `name` beside the test program with its Resource folder, named as the family's
// working folder (the Capture key's WorkingFolder); empty when the key cannot be written.
std::wstring PhotoFrameFolder(const wchar_t* name);

// The driver's photo frame `number` in the working folder's resources: 640 x 480 pixels of
// blue, green, red and alpha, the bottom row first.
void WritePhotoFrame(const std::wstring& folder, int number, const std::vector<BYTE>& pixels);

}  // namespace tunepane_test
