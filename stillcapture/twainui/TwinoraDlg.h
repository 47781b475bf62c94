#pragma once
// CTwinoraDlg: the TWAIN user-interface program's dialog (102). It lists the cameras of the
// family's DeviceName, previews the chosen one, opens the camera's property pages and its
// stream-format page, and hands stills to the TWAIN data source that started it: each still in
// "Global\TWAIN_UI" and TopDIB0.COL, announced with 0x46F to the window the data source gave
// with 0x472; the data source finds the dialog through the block named as DeviceName.
//
// The chip family names the keys: HKLM SYSTEM\Corvane\<family>\Capture (DeviceName, and the
// SnapShotStatus the driver sets at a button press) and HKCU SOFTWARE\Corvane\<family>
// (TwainApRunning, SnapShotStatus; the key is made when missing).
#include <framework/framework.h>

#include <string>
#include <vector>

#include "stillcapture/twainui/PreviewGraph.h"
#include "stillcapture/twainui/TwainHandover.h"

class CTwinoraDlg : public CDialog {
public:
  CTwinoraDlg(LPCWSTR lpszFamily, const twinora::TwinoraMode& mode, CWnd* pParentWnd = nullptr);
  ~CTwinoraDlg() override;

  // One still: into the block, into TopDIB0.COL in TWAIN mode, announced to the data source.
  // TRUE when it was done (a whole frame of the preview, and the file written whole).
  BOOL CaptureStill();
  // The snapshot poll of the "TWAIN" mode.
  void PollSnapshot();

  const twinora::TwinoraMode& GetMode() const { return m_mode; }
  // The enumeration indexes of the listed cameras, in list order.
  const std::vector<int>& GetDeviceTable() const { return m_deviceTable; }
  int GetCurrentDevice() const { return m_nCurrentDevice; }
  HWND GetSourceWindow() const { return m_hSource; }
  const twinora::CPreviewGraph& GetGraph() const { return m_graph; }
  // The family's DeviceName, at most nMaxChars - 1 characters; empty when missing.
  CString ReadDeviceName(int nMaxChars) const;

protected:
  // The language that picks the texts: the system's.
  virtual LANGID GetLanguage() const { return ::GetSystemDefaultLangID(); }
  // The poll's pause after a still.
  virtual void PauseAfterPoll() { ::Sleep(1000); }

  BOOL OnInitDialog() override;
  // Capture (IDOK) takes a still; the dialog stays.
  void OnOK() override;
  // Exit, the close box and Escape: the preview stops, the graph goes, the dialog ends.
  void OnCancel() override;

  afx_msg void OnVideoControl();
  afx_msg void OnFormatSetting();
  afx_msg void OnSelectDevice();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnSetSource(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

private:
  void SetTexts();
  BOOL EnumerateCameras(int nSavedIndex);
  void SelectCamera();
  void BuildAndRunPreview();
  void StopPreview();
  void ShowSizes();
  void CreateWindowMapping();
  // The property frame of an object's pages at (30, 30), modal for the dialog.
  void ShowPropertyFrame(IUnknown* pObject, const CAUUID& pages);
  void Warn(const std::wstring& text, LPCWSTR lpszCaption = nullptr);
  CString UserKeyPath() const;
  CString CaptureKeyPath() const;
  BOOL WriteUserValue(LPCWSTR lpszName, DWORD nValue) const;
  // Acknowledges the driver's snapshot status: in the driver's key, or, where this user may not
  // write it, through the camera as the device monitor does. FALSE when neither took it.
  BOOL ClearButtonStatus();

  CString m_strFamily;
  twinora::TwinoraMode m_mode;
  std::vector<int> m_deviceTable;
  int m_nCurrentDevice;
  twinora::CPreviewGraph m_graph;
  int m_nWidth;
  int m_nHeight;
  HWND m_hSource;
  HANDLE m_hWindowMapping;
  BOOL m_bInitialised;
  BOOL m_bComStarted;
};
