/*
 * Hands each button click to the video given at construction, which opens the matching dialog
 * itself. No setting is stored here, only the pointer, so the video must outlive the dialog.
 */
#include "video/vfw/DlgSetting.h"

#include "video/vfw/VFWVideo.h"
#include "video/vfw/resources/resource.h"

BEGIN_MESSAGE_MAP(CDlgSetting, CDialog)
  ON_BN_CLICKED(IDC_VIDEO_DEVICE_SET, &CDlgSetting::OnVideoDeviceSet)
  ON_BN_CLICKED(IDC_SET_VIDEO_FORMAT, &CDlgSetting::OnSetVideoFormat)
  ON_BN_CLICKED(IDC_SET_CAPTURE_FORMAT, &CDlgSetting::OnSetCaptureFormat)
END_MESSAGE_MAP()

CDlgSetting::CDlgSetting(CVFWVideo* pVideo, CWnd* pParent)
    : CDialog(IDD_VIDEO_SETTING, pParent), m_pVideo(pVideo) {}

void CDlgSetting::OnVideoDeviceSet() { m_pVideo->ShowVideoSourceDialog(); }

void CDlgSetting::OnSetVideoFormat() { m_pVideo->ShowVideoFormatDialog(); }

void CDlgSetting::OnSetCaptureFormat() { m_pVideo->ShowCompressionDialog(); }
