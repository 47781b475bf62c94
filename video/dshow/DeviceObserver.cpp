// CDeviceObserver: registration for capture-device notifications and their checking.
#include "video/dshow/DeviceObserver.h"

#include <uuids.h>

#include <cstddef>

BEGIN_MESSAGE_MAP(CDeviceObserver, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_DEVICECHANGE, &CDeviceObserver::OnDeviceChange)
END_MESSAGE_MAP()

namespace {

constexpr size_t kNameOffset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);

// The record's size when it is a capture device-interface record whose own size covers the
// header and a terminated name; 0 for anything else. The record is another program's data:
// nothing is read beyond the size it states.
size_t CaptureRecordSize(LPARAM lParam) {
  const auto* pHeader = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
  if (pHeader == nullptr) return 0;
  const size_t nSize = pHeader->dbch_size;
  if (nSize < kNameOffset + sizeof(WCHAR)) return 0;
  if (pHeader->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE) return 0;
  const auto* pRecord = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(lParam);
  if (!::IsEqualGUID(pRecord->dbcc_classguid, AM_KSCATEGORY_CAPTURE)) return 0;
  const size_t nChars = (nSize - kNameOffset) / sizeof(WCHAR);
  for (size_t i = 0; i < nChars; ++i) {
    if (pRecord->dbcc_name[i] == L'\0') return nSize;
  }
  return 0;
}

}  // namespace

CDeviceObserver::CDeviceObserver() = default;

CDeviceObserver::~CDeviceObserver() = default;

BOOL CDeviceObserver::CreateHidden() {
  return Create(nullptr, L"Devices", WS_POPUP | WS_BORDER | WS_SYSMENU, CRect(0, 0, 2, 2));
}

int CDeviceObserver::OnCreate(LPCREATESTRUCTW lpCreateStruct) {
  if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // Taken by name: systems without device notifications simply report no changes.
  HMODULE hUser = ::GetModuleHandleW(L"user32.dll");
  if (hUser != nullptr) {
    m_pfnRegister = reinterpret_cast<PFN_REGISTER>(
        reinterpret_cast<void*>(::GetProcAddress(hUser, "RegisterDeviceNotificationW")));
    m_pfnUnregister = reinterpret_cast<PFN_UNREGISTER>(
        reinterpret_cast<void*>(::GetProcAddress(hUser, "UnregisterDeviceNotification")));
  }
  if (m_pfnRegister != nullptr) {
    DEV_BROADCAST_DEVICEINTERFACE_W filter = {};
    filter.dbcc_size = sizeof(filter);
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = AM_KSCATEGORY_CAPTURE;
    m_hNotify = m_pfnRegister(m_hWnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
  }
  return 0;
}

void CDeviceObserver::OnClose() {
  Unregister();
  CFrameWnd::OnClose();
}

void CDeviceObserver::OnDestroy() {
  Unregister();
  CFrameWnd::OnDestroy();
}

void CDeviceObserver::Unregister() {
  if (m_hNotify != nullptr && m_pfnUnregister != nullptr) m_pfnUnregister(m_hNotify);
  m_hNotify = nullptr;
}

LRESULT CDeviceObserver::OnDeviceChange(WPARAM wParam, LPARAM lParam) {
  if (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE) {
    const size_t nSize = CaptureRecordSize(lParam);
    if (nSize != 0) {
      m_nLastEvent = static_cast<UINT>(wParam);
      const BYTE* pRecord = reinterpret_cast<const BYTE*>(lParam);
      m_lastRecord.assign(pRecord, pRecord + nSize);
      // Receivers get a path of their own: a notification that arrives while one of them
      // waits replaces the kept record.
      const CString strPath(reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(m_lastRecord.data())->dbcc_name);
      Broadcast(this, wParam == DBT_DEVICEARRIVAL ? DEVICE_ARRIVED : DEVICE_REMOVED,
                const_cast<LPWSTR>(strPath.GetString()));
    }
  }
  return Default();
}
