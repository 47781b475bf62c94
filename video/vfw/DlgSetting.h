#pragma once
// CDlgSetting: the settings dialog of one video (the driver's source and format dialogs, the
// compression choice), closed by its close box.
#include <framework/framework.h>

class CVFWVideo;

class CDlgSetting : public CDialog {
 public:
  explicit CDlgSetting(CVFWVideo* pVideo, CWnd* pParent = nullptr);

 protected:
  void OnVideoDeviceSet();
  void OnSetVideoFormat();
  void OnSetCaptureFormat();

  DECLARE_MESSAGE_MAP()

 private:
  CVFWVideo* m_pVideo;
};
