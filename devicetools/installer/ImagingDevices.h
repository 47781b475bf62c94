#pragma once
// The imaging devices of the family's camera, found by their description.
#include <string>

namespace setuvia {

// The imaging setup class {6BDD1FC6-810F-11D0-BEC7-08002BE2092F}.
extern const GUID kImagingDeviceClass;

// Removes every device of the imaging class, present or not, whose device description equals
// `deviceName` exactly, with its hardware and driver keys. An empty name removes nothing.
void RemoveImagingDevices(const std::wstring& deviceName);

}  // namespace setuvia
