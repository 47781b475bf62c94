// CLiveCapture: the change of device and its announcement.
#include "video/dshow/LiveCapture.h"

#include "video/dshow/VideoDevices.h"

CLiveCapture::CLiveCapture() = default;

void CLiveCapture::SetDeviceName(LPCWSTR pszFriendlyName, LPCWSTR pszDisplayName) {
  const CString strName(pszFriendlyName);
  const CString strDisplayName(pszDisplayName);
  // Both names must match to count as no change. Two devices sharing a friendly name still differ
  // by display name, and leaving out a display name known before is a change too.
  if (strName == m_strDeviceName && strDisplayName == m_strDeviceDisplayName) return;
  m_strDeviceName = strName;
  m_strDeviceDisplayName = strDisplayName;
  const CVideoDevices* pDevices = GetDeviceList();
  const CDSDevice* pDevice = strDisplayName.IsEmpty() ? pDevices->FindByFriendlyName(strName)
                                                      : pDevices->FindByDisplayName(strDisplayName);
  m_nDeviceType = pDevice != nullptr ? pDevice->m_nType : DEVICE_TYPE_OTHER;
  if (m_bNotify) {
    // The record lives on the stack: Broadcast calls the receivers before it returns, so none may
    // keep the pointer.
    MSG_NOTIFICATION_RECORD record = {NOTIFY_DEVICE_CHANGED, this, 0, 0};
    Broadcast(this, MSG_NOTIFICATION, &record);
  }
}
