#pragma once
// CAnalogInputFilters: the input set of a capture device that is not a DV camcorder (USB
// cameras, analog capture cards): the capture filter with its preview, crossbar, TV standard,
// format and audio, the Smart Tee when the grabber always runs, the Overlay Mixer for a
// video port.

#include <memory>

#include "video/dshow/AudioCaptureFilter.h"
#include "video/dshow/CrossbarRoutes.h"
#include "video/dshow/LiveInputFilters.h"
#include "video/dshow/StockFilters.h"
#include "video/dshow/VideoCaptureFilter.h"

// AnalogVideoStandard bits of each class of standards.
constexpr long kNtscStandards = 0x0000000F;
constexpr long kPalStandards = 0x00100FF0;
constexpr long kSecamStandards = 0x000FF000;

// The capture format's frame interval, in 100 ns units: 15 frames a second.
constexpr REFERENCE_TIME kCaptureFrameInterval = 666667;

class CAnalogInputFilters : public CLiveInputFilters {
public:
  CAnalogInputFilters(IGraphBuilder* pGraph, CLiveCapture* pSettings);
  // Releases the filters and gives the settings back their renderer defaults.
  ~CAnalogInputFilters() override;

  BOOL Build(int nAskFormat) override;
  BOOL HasVideoPort() override;
  Microsoft::WRL::ComPtr<IPin> GetCapturePin() override;
  Microsoft::WRL::ComPtr<IPin> GetPreviewPin() override;
  Microsoft::WRL::ComPtr<IPin> GetAudioPin() override;
  int GetCrossbarInputCount() override;
  CString GetCrossbarInputName(int nIndex) override;
  long GetCrossbarInputType(int nIndex) override;
  void RouteCrossbarInput(long nPhysicalType) override;
  int GetTVStandardClass() override;
  void SetTVStandard(int nClass) override;
  long GetAvailableTVStandards() override;
  int GetAudioInputCount() override;
  CString GetAudioInputName(int nIndex) override;
  void SelectAudioInput(int nIndex) override;
  void SetAudioLevel(double dLevel) override;
  void ShowDevicePropertyPages() override;
  BOOL IsCaptureFilter(IUnknown* pObject) override;
  void ReleaseFilters() override;

  BOOL HasPreviewPin() const { return m_bHasPreviewPin; }
  IBaseFilter* GetCaptureFilter() const { return m_pVideoCapture ? m_pVideoCapture->GetFilter() : nullptr; }
  ICaptureGraphBuilder2* GetBuilder() const { return m_builder.Get(); }

protected:
  // The device's own output pins.
  Microsoft::WRL::ComPtr<IPin> DeviceCapturePin() const;
  Microsoft::WRL::ComPtr<IPin> DeviceVideoPortPin() const;
  Microsoft::WRL::ComPtr<IAMAnalogVideoDecoder> Decoder() const;

private:
  void ProbePreview(HRESULT hrRender);
  void FindCrossbar();
  void AskFormat();
  void SetCaptureFormat();
  void AddSmartTee();
  void AddAudio();
  // The stream configuration of the capture-category pin, kept for the format pages.
  void KeepFormatPagesSource();

  std::unique_ptr<CVideoCaptureFilter> m_pVideoCapture;
  std::unique_ptr<CAudioCaptureFilter> m_pAudioCapture;
  std::unique_ptr<CSmartTeeFilter> m_pSmartTee;
  std::unique_ptr<COverlayMixerFilter> m_pOverlayMixer;
  BOOL m_bHasPreviewPin = TRUE;
  std::unique_ptr<CCrossbarRoutes> m_pCrossbar;
  Microsoft::WRL::ComPtr<ICaptureGraphBuilder2> m_builder;
};
