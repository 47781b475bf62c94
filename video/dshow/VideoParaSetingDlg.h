#pragma once
// CVideoParaSetingDlg: dialog 1000, the video settings: image parameters, stream format or the
// recording file, and the compressor of the next recording.

#include <framework/framework.h>

class CVideoParaSetingDlg : public CDialog {
public:
  // What DoModal gives: the button that ended the dialog, or IDOK when it was closed.
  enum : int {
    CHOICE_NONE = IDOK,
    CHOICE_IMAGE_PARAMETERS = 1000,
    CHOICE_STREAM_FORMAT = 1001,
    CHOICE_VIDEO_SAVE = 1002,
  };

  explicit CVideoParaSetingDlg(const CArray<CString>& compressors, CWnd* pParent = nullptr);

  // The compressor text last selected (empty when the list is empty).
  CString m_strCompressor;
  // The recording file chosen through the video-save button; empty when cancelled or not asked.
  CString m_strSavePath;

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  void OnImageParameters();
  void OnStreamFormat();
  void OnVideoSave();
  void OnCompressorChange();

  DECLARE_MESSAGE_MAP()

private:
  void KeepCompressorText();

  const CArray<CString>& m_compressors;
};
