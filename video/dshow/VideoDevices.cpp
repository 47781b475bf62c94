// CVideoDevices: the device list singleton and its reaction to arrivals and removals.
#include "video/dshow/VideoDevices.h"

#include <uuids.h>

#include "video/dshow/DeviceObserver.h"
#include "video/dshow/DeviceSearch.h"

namespace {

// Holds the one device list, made on first use by GetDeviceList. Its constructor starts COM, links
// a hidden observer and enumerates the devices; after that the observer's messages change the list
// in ReceiveMessage, which passes them on to the linked receivers. The list is updated before each
// broadcast, so a receiver that looks a device up sees the new state.
CVideoDevices* g_pDeviceList = nullptr;

void SystemPause(DWORD dwMilliseconds) { ::Sleep(dwMilliseconds); }
void (*g_pfnPause)(DWORD) = nullptr;

// A removal is applied only after this pause, so that the system has let go of the device.
constexpr DWORD kRemovalPause = 100;

}  // namespace

CVideoDevices::PFN_PAUSE CVideoDevices::SetPause(PFN_PAUSE pfn) {
  PFN_PAUSE pfnPrevious = g_pfnPause;
  g_pfnPause = pfn;
  return pfnPrevious;
}

CVideoDevices::CVideoDevices() {
  const HRESULT hr = ::CoInitialize(nullptr);
  // S_FALSE, COM already initialised on this thread, also counts as success and needs its own
  // CoUninitialize; a failed call must not be balanced.
  m_bComInitialized = SUCCEEDED(hr);
  m_pObserver = new CDeviceObserver;
  if (!m_pObserver->CreateHidden()) m_pObserver = nullptr;  // it deleted itself
  if (m_pObserver != nullptr) Link(m_pObserver, this);
  EnumerateCategory(CLSID_VideoInputDeviceCategory, m_devices);
}

CVideoDevices::~CVideoDevices() {
  if (m_pObserver != nullptr) m_pObserver->DestroyWindow();  // its station unlinks it from here
  m_pObserver = nullptr;
  m_devices.RemoveAll();
  if (m_bComInitialized) ::CoUninitialize();
  // Taken from the end, as Unlink shortens the array.
  while (m_stations.GetSize() > 0) {
    Unlink(static_cast<CMsgStation*>(m_stations[m_stations.GetSize() - 1]), this);
  }
  if (g_pDeviceList == this) g_pDeviceList = nullptr;
}

BOOL CVideoDevices::ReceiveMessage(UINT nMessage, void* pParam, CMsgStation* pSender) {
  switch (nMessage) {
    case DEVICE_ARRIVED: {
      const LPCWSTR pszPath = static_cast<LPCWSTR>(pParam);
      CDSDevice device;
      if (!FindDeviceByPath(pszPath, CLSID_VideoInputDeviceCategory, device)) return FALSE;
      m_devices.AddTail(device);
      Broadcast(this, nMessage, pParam);
      return TRUE;
    }
    case DEVICE_REMOVED: {
      const LPCWSTR pszPath = static_cast<LPCWSTR>(pParam);
      (g_pfnPause != nullptr ? g_pfnPause : SystemPause)(kRemovalPause);
      // GetNext moves pos on before the removal, so posDevice keeps the node to remove. Only the
      // first match goes, and the broadcast follows even when none was found.
      for (POSITION pos = m_devices.GetHeadPosition(); pos != nullptr;) {
        const POSITION posDevice = pos;
        if (SamePath(m_devices.GetNext(pos).m_strDisplayName, pszPath)) {
          m_devices.RemoveAt(posDevice);
          break;
        }
      }
      Broadcast(this, nMessage, pParam);
      return TRUE;
    }
    case MSG_STATION_GONE:
      // The cast gives the address of the observer's CMsgStation base, which can differ from the
      // observer's own address. Clearing the pointer keeps the destructor from destroying a window
      // that is gone.
      if (pParam == static_cast<CMsgStation*>(m_pObserver)) m_pObserver = nullptr;
      return CMsgReceiver::ReceiveMessage(nMessage, pParam, pSender);
    default:
      return CMsgReceiver::ReceiveMessage(nMessage, pParam, pSender);
  }
}

// The pointer leads into the list itself, so it is good only until that device is removed or the
// list destroyed.
const CDSDevice* CVideoDevices::FindByFriendlyName(LPCWSTR pszName) const {
  for (POSITION pos = m_devices.GetHeadPosition(); pos != nullptr;) {
    const CDSDevice& device = m_devices.GetNext(pos);
    if (device.m_strFriendlyName == pszName) return &device;
  }
  return nullptr;
}

const CDSDevice* CVideoDevices::FindByDisplayName(LPCWSTR pszDisplayName) const {
  for (POSITION pos = m_devices.GetHeadPosition(); pos != nullptr;) {
    const CDSDevice& device = m_devices.GetNext(pos);
    if (device.m_strDisplayName == pszDisplayName) return &device;
  }
  return nullptr;
}

CVideoDevices* GetDeviceList() {
  if (g_pDeviceList == nullptr) g_pDeviceList = new CVideoDevices;
  return g_pDeviceList;
}

void DestroyDeviceList() { delete g_pDeviceList; }

void DestroyUnusedDeviceList() {
  if (g_pDeviceList != nullptr && g_pDeviceList->m_receivers.GetSize() == 0) DestroyDeviceList();
}
