#pragma once
// CTVInputFilters: the input set of every capture device but a DV camcorder: the analog set
// and, for TV cards, the tuner upstream of the capture filter.

#include "video/dshow/AnalogInputFilters.h"

class CTVInputFilters : public CAnalogInputFilters {
public:
  CTVInputFilters(IGraphBuilder* pGraph, CLiveCapture* pSettings);

  // The analog build, then the tuner when there is one.
  BOOL Build(int nAskFormat) override;
  void ShowTunerPropertyPages() override;
  void ReleaseFilters() override;

  IAMTVTuner* GetTuner() const { return m_tuner.Get(); }

private:
  Microsoft::WRL::ComPtr<IAMTVTuner> m_tuner;
};
