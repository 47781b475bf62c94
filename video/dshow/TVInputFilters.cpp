// CTVInputFilters: the tuner of a TV card.
#include "video/dshow/TVInputFilters.h"

#include "video/dshow/PinSearch.h"
#include "video/dshow/PropertyPages.h"

// Extends the analog input set with a TV tuner, looked for upstream of the capture filter once the
// base build has succeeded.
CTVInputFilters::CTVInputFilters(IGraphBuilder* pGraph, CLiveCapture* pSettings)
    : CAnalogInputFilters(pGraph, pSettings) {}

BOOL CTVInputFilters::Build(int nAskFormat) {
  m_tuner.Reset();
  if (!CAnalogInputFilters::Build(nAskFormat)) return FALSE;
  // Finding no tuner is no failure: m_tuner stays empty and ShowTunerPropertyPages does nothing.
  if (const Microsoft::WRL::ComPtr<IUnknown> tuner = FindUpstreamInterface(GetCaptureFilter(), IID_IAMTVTuner)) {
    tuner.As(&m_tuner);
  }
  return TRUE;
}

void CTVInputFilters::ShowTunerPropertyPages() {
  if (m_tuner) ShowPropertyPages(m_tuner.Get());
}

void CTVInputFilters::ReleaseFilters() {
  m_tuner.Reset();
  CAnalogInputFilters::ReleaseFilters();
}
