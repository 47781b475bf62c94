#pragma once
// CRecordingVideo: a video object for tests that notes every slot called on it (with its
// arguments and the module state current during the call) and answers with values no neutral
// result has.

#include <string>
#include <vector>

#include "framework/ModuleState.h"
#include "video/interface/VideoBase.h"

class CRecordingVideo : public CVideoBase {
public:
  explicit CRecordingVideo(const CString& strDeviceName = L"B-cam", int nWidth = 641, int nHeight = 481);

  // The base's state, open to tests that set up a video in a given state.
  using CVideoBase::m_bCapture;
  using CVideoBase::m_bFullScreen;
  using CVideoBase::m_bInit;
  using CVideoBase::m_bPause;
  using CVideoBase::m_bSaving;
  using CVideoBase::m_bStart;
  using CVideoBase::m_dTimes;
  using CVideoBase::m_nHeight;
  using CVideoBase::m_nMode;
  using CVideoBase::m_nWidth;
  using CVideoBase::m_pfnPaint;
  using CVideoBase::m_pPaintContext;
  using CVideoBase::m_pView;
  using CVideoBase::m_strDeviceName;

  std::vector<std::wstring> m_calls;              // "Start 1", "SaveBMPFile C:\a.bmp", ...
  std::vector<CModuleState*> m_statesInCalls;     // AfxGetModuleState() during each call
  int* m_pDestroyed = nullptr;                    // counted up by the destructor when set

  ~CRecordingVideo() override;
  BOOL Init() override;
  BOOL Start(CWnd* pView, int nMode) override;
  BOOL Stop() override;
  BOOL GetImage(BYTE* pBuffer) override;
  void Release() override;
  BOOL SaveBMPFile(CString strPath) override;
  BOOL SaveJPGFile(CString strPath) override;
  BOOL Pause(BOOL bPause) override;
  void FullScreen(BOOL bOn) override;
  void VideoSetting() override;
  int GetPanintMode() override;
  void VedeoScroll(double x, double y) override;
  COLORREF GetColorKey() override;
  void SaveVideo(CString strPath) override;
  void StopSave() override;
  CString GetDeviceName() override;
  int GetWidth() override;
  int GetHeight() override;
  BOOL IsInit() override;
  BOOL IsStart() override;
  BOOL IsPause() override;
  BOOL IsFullScreen() override;
  BOOL IsSaving() override;
  double GetTimes() override;
  void SetCapture(BOOL bInUse) override;
  BOOL IsCapture() override;
  void SetPaintCallback(VideoPaintCallback pfn, void* pContext) override;

private:
  void Note(const std::wstring& call);
};
