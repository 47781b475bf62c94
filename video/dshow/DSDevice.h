#pragma once
// CDSDevice: one record of the device list: the device's type, friendly name and moniker
// display name.

#include <framework/framework.h>

// Device types, by the first control interface the device's filter offers (GetDeviceType).
enum : int {
  DEVICE_TYPE_DV = 0,            // IAMExtTransport: a DV camcorder
  DEVICE_TYPE_ANALOG = 1,        // IAMAnalogVideoDecoder
  DEVICE_TYPE_VFW = 2,           // IAMVfwCaptureDialogs
  DEVICE_TYPE_AUDIO_MIXER = 3,   // IAMAudioInputMixer
  DEVICE_TYPE_OTHER = 4,         // none of these (USB cameras)
};

class CDSDevice {
public:
  int m_nType = DEVICE_TYPE_OTHER;
  CString m_strFriendlyName;
  CString m_strDisplayName;
};
