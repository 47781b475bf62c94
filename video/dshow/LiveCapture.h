#pragma once
// CLiveCapture: the capture settings of one graph administrator: which device, at what size,
// with which renderer, crossbar input, TV standard and audio input. A station: a change of
// device is announced to the linked receivers.

#include <framework/framework.h>

#include "video/dshow/DSDevice.h"
#include "video/dshow/MsgLink.h"

// Notification code (MSG_NOTIFICATION) of a change of the settings' device.
constexpr UINT NOTIFY_DEVICE_CHANGED = 0x6C636171;

// Physical connector type routed on a crossbar by default: composite video.
constexpr int kDefaultCrossbarInputType = 2;

// TV standard classes.
enum : int { TV_STANDARD_NTSC = 0, TV_STANDARD_PAL = 1, TV_STANDARD_SECAM = 2, TV_STANDARD_OTHER = 3 };

class CLiveCapture : public CMsgStation {
public:
  CLiveCapture();

  // A different device (by friendly name, and display name when one is known): takes its
  // type from the device list (DEVICE_TYPE_OTHER when it is not there) and, with
  // notifications on, broadcasts NOTIFY_DEVICE_CHANGED.
  void SetDeviceName(LPCWSTR pszFriendlyName, LPCWSTR pszDisplayName = nullptr);
  const CString& GetDeviceName() const { return m_strDeviceName; }
  const CString& GetDeviceDisplayName() const { return m_strDeviceDisplayName; }
  int GetDeviceType() const { return m_nDeviceType; }

  BOOL m_bGrabberAlways = FALSE;      // grabber and Smart Tee also for devices without a video port
  BOOL m_bNotify = TRUE;              // broadcast changes
  BOOL m_bUseMixingRenderer = FALSE;  // set by the input set's build
  BOOL m_bUseGrabber = TRUE;          // set by the input set's build
  int m_nCrossbarInputType = kDefaultCrossbarInputType;
  int m_nTVStandard = TV_STANDARD_PAL;
  CString m_strAudioDeviceName;
  int m_nAudioInput = -1;             // -1: pick the enabled one
  int m_nWidth = 640;
  int m_nHeight = 480;
  CString m_strRecordPath = L"C:\\sample.avi";
  CString m_strCompressor;

private:
  CString m_strDeviceName;
  CString m_strDeviceDisplayName;
  int m_nDeviceType = DEVICE_TYPE_OTHER;
};
