#pragma once
// CDeviceObserver: the hidden window that hears the system's device-interface notifications
// for capture devices and passes arrivals and removals on to the device list.

#include <framework/framework.h>

#include <dbt.h>

#include <vector>

#include "video/dshow/MsgLink.h"

class CDeviceObserver : public CFrameWnd, public CMsgStation {
public:
  CDeviceObserver();
  ~CDeviceObserver() override;

  // Creates the window hidden: "Devices", a 2 x 2 pop-up at the screen's corner. On failure
  // the object is gone (a frame deletes itself), as after DestroyWindow.
  BOOL CreateHidden();

  HDEVNOTIFY GetRegistration() const { return m_hNotify; }
  UINT GetLastEvent() const { return m_nLastEvent; }
  // The last capture-device record, as it came (empty before the first one).
  const std::vector<BYTE>& GetLastRecord() const { return m_lastRecord; }

protected:
  afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg LRESULT OnDeviceChange(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

private:
  typedef HDEVNOTIFY(WINAPI* PFN_REGISTER)(HANDLE hRecipient, LPVOID pFilter, DWORD dwFlags);
  typedef BOOL(WINAPI* PFN_UNREGISTER)(HDEVNOTIFY hNotify);

  void Unregister();

  HDEVNOTIFY m_hNotify = nullptr;
  PFN_REGISTER m_pfnRegister = nullptr;
  PFN_UNREGISTER m_pfnUnregister = nullptr;
  UINT m_nLastEvent = 0;
  std::vector<BYTE> m_lastRecord;
};
