#pragma once
// CVideoDevices: the library's one list of video capture devices, kept current from the
// hidden observer's arrivals and removals and passed on to the linked graph administrators.

#include <framework/framework.h>

#include "video/dshow/DSDevice.h"
#include "video/dshow/MsgLink.h"

class CDeviceObserver;

class CVideoDevices : public CMsgStation, public CMsgReceiver {
public:
  // The pause before a removal is applied (milliseconds); ::Sleep unless a test puts its own.
  typedef void (*PFN_PAUSE)(DWORD dwMilliseconds);
  // Installs pfn (NULL: ::Sleep) and returns the previous one.
  static PFN_PAUSE SetPause(PFN_PAUSE pfn);

  // DEVICE_ARRIVED appends the arriving device, DEVICE_REMOVED drops it after a pause; both
  // are passed on to this list's receivers (an arrival of no capture device is dropped).
  BOOL ReceiveMessage(UINT nMessage, void* pParam, CMsgStation* pSender) override;

  const CList<CDSDevice>& GetDevices() const { return m_devices; }
  // The record of the device with this friendly name (the first), or NULL.
  const CDSDevice* FindByFriendlyName(LPCWSTR pszName) const;
  // The record of the device with this display name, or NULL.
  const CDSDevice* FindByDisplayName(LPCWSTR pszDisplayName) const;
  // The observer window (NULL once it was closed).
  CDeviceObserver* GetObserver() const { return m_pObserver; }

private:
  friend CVideoDevices* GetDeviceList();
  friend void DestroyDeviceList();

  CVideoDevices();
  ~CVideoDevices() override;

  CList<CDSDevice> m_devices;
  CDeviceObserver* m_pObserver = nullptr;
  BOOL m_bComInitialized = FALSE;
};

// The library's device list, made and filled on first use (on the thread that will receive
// the device notifications).
CVideoDevices* GetDeviceList();
// Destroys the device list, if there is one; the next GetDeviceList makes a new one.
void DestroyDeviceList();
// Destroys the device list when there is one and no receiver is linked to it any more.
void DestroyUnusedDeviceList();
