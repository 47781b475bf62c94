#pragma once
// CCaptureController: recording. The device's capture stream goes, through the chosen
// compressor when there is one, into an AVI file; its preview stays on the video renderer.

#include "video/dshow/GraphController.h"

class CCaptureController : public CGraphController {
public:
  CCaptureController(CAdminDShow* pAdmin, CLiveCapture* pSettings);
  ~CCaptureController() override;

  // Recording graphs take no stills.
  BOOL Snapshot(LPCWSTR pszPath) override;

  CDXFilter* GetCompressor() const { return m_pCompressor.get(); }

protected:
  BOOL ConnectFilters() override;
  void ReleaseRenderers() override;

private:
  // The compressor the settings name, in the graph; NULL (after telling the user) when it is
  // not installed.
  IBaseFilter* AddCompressor();

  std::unique_ptr<CDXFilter> m_pCompressor;
  std::unique_ptr<CSmartTeeFilter> m_pSmartTee;
};
