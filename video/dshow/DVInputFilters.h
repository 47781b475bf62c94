#pragma once
// CDVInputFilters: the input set of a DV camcorder: the DV capture filter, the DV splitter and
// the DV video decoder, with a Smart Tee when the grabber always runs.

#include <memory>

#include "video/dshow/DVCaptureFilter.h"
#include "video/dshow/LiveInputFilters.h"
#include "video/dshow/StockFilters.h"

class CDVInputFilters : public CLiveInputFilters {
public:
  CDVInputFilters(IGraphBuilder* pGraph, CLiveCapture* pSettings);
  ~CDVInputFilters() override;

  BOOL Build(int nAskFormat) override;
  int GetGrabberMode() override;
  Microsoft::WRL::ComPtr<IPin> GetCapturePin() override;
  Microsoft::WRL::ComPtr<IPin> GetPreviewPin() override;
  Microsoft::WRL::ComPtr<IPin> GetAudioPin() override;
  void ShowDevicePropertyPages() override;
  BOOL IsCaptureFilter(IUnknown* pObject) override;
  void ReleaseFilters() override;

  IBaseFilter* GetCaptureFilter() const { return m_pDVCapture ? m_pDVCapture->GetFilter() : nullptr; }
  IBaseFilter* GetDecoder() const { return m_pDecoder ? m_pDecoder->GetFilter() : nullptr; }

  // The decoder's display resolution (DVRESOLUTION_FULL, ...) for a capture width.
  static int ResolutionForWidth(int nWidth);

private:
  // The tee's pin of that name when there is a tee, else the decoder's first output.
  Microsoft::WRL::ComPtr<IPin> TeeOrDecoderPin(LPCWSTR pszTeePin) const;

  std::unique_ptr<CDVCaptureFilter> m_pDVCapture;
  std::unique_ptr<CSmartTeeFilter> m_pSmartTee;
  std::unique_ptr<CDXFilter> m_pSplitter;
  std::unique_ptr<CDXFilter> m_pDecoder;
};
