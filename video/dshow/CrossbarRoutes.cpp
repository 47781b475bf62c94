// CCrossbarRoutes: the walk over upstream crossbars and the routing of an input.
#include "video/dshow/CrossbarRoutes.h"

#include "video/dshow/PinSearch.h"

using Microsoft::WRL::ComPtr;

namespace {

// Connector types from PhysConn_Audio_Tuner on are audio.
constexpr long kFirstAudioConnector = PhysConn_Audio_Tuner;

// Crossbars chained deeper than this are taken for a loop.
constexpr size_t kMaxCrossbars = 8;

// The pins of a filter in the crossbar's numbering: its inputs, then its outputs, each in
// enumeration order.
void ListPins(IBaseFilter* pFilter, std::vector<ComPtr<IPin>>& inputs, std::vector<ComPtr<IPin>>& outputs) {
  ForEachPin(pFilter, [&](IPin* pPin) {
    PIN_DIRECTION direction;
    if (SUCCEEDED(pPin->QueryDirection(&direction))) (direction == PINDIR_INPUT ? inputs : outputs).emplace_back(pPin);
    return true;
  });
}

// The crossbar whose output feeds pPin, with that output; NULL when pPin is fed by no crossbar.
ComPtr<IAMCrossbar> CrossbarUpstreamOf(IPin* pPin, ComPtr<IPin>* pUpstreamOutput = nullptr) {
  ComPtr<IPin> upstreamOutput;
  if (FAILED(pPin->ConnectedTo(&upstreamOutput)) || !upstreamOutput) return nullptr;
  PIN_INFO info = {};
  if (FAILED(upstreamOutput->QueryPinInfo(&info)) || info.pFilter == nullptr) return nullptr;
  ComPtr<IBaseFilter> filter;
  filter.Attach(info.pFilter);
  ComPtr<IAMCrossbar> crossbar;
  if (FAILED(filter.As(&crossbar))) return nullptr;
  if (pUpstreamOutput != nullptr) *pUpstreamOutput = upstreamOutput;
  return crossbar;
}

}  // namespace

CCrossbarRoutes::CCrossbarRoutes(IPin* pStartPin) {
  if (pStartPin != nullptr) Walk(pStartPin, {});
}

void CCrossbarRoutes::Walk(IPin* pPin, const std::vector<Step>& stepsSoFar) {
  if (stepsSoFar.size() >= kMaxCrossbars) return;
  ComPtr<IPin> upstreamOutput;
  const ComPtr<IAMCrossbar> crossbar = CrossbarUpstreamOf(pPin, &upstreamOutput);
  if (!crossbar) return;
  ComPtr<IBaseFilter> filter;
  PIN_INFO info = {};
  if (FAILED(upstreamOutput->QueryPinInfo(&info)) || info.pFilter == nullptr) return;
  filter.Attach(info.pFilter);

  std::vector<ComPtr<IPin>> inputs, outputs;
  ListPins(filter.Get(), inputs, outputs);
  long nOutput = -1;
  for (size_t i = 0; i < outputs.size(); ++i) {
    if (outputs[i].Get() == upstreamOutput.Get()) nOutput = static_cast<long>(i);
  }
  long nOutputCount = 0, nInputCount = 0;
  if (nOutput < 0 || FAILED(crossbar->get_PinCounts(&nOutputCount, &nInputCount))) return;
  for (long nInput = 0; nInput < nInputCount && static_cast<size_t>(nInput) < inputs.size(); ++nInput) {
    if (crossbar->CanRoute(nOutput, nInput) != S_OK) continue;
    long nRelated = -1, nType = 0;
    if (FAILED(crossbar->get_CrossbarPinInfo(TRUE, nInput, &nRelated, &nType)) || nType >= kFirstAudioConnector) {
      continue;
    }
    std::vector<Step> steps = stepsSoFar;
    steps.push_back(Step{crossbar, nOutput, nInput});
    // An input fed by another crossbar leads on to that one's inputs; anything else (a
    // connector, a tuner) ends the route here.
    if (CrossbarUpstreamOf(inputs[nInput].Get())) {
      Walk(inputs[nInput].Get(), steps);
    } else {
      m_routes.push_back(RouteEntry{GetPinName(inputs[nInput].Get()), nType, std::move(steps)});
    }
  }
}

CString CCrossbarRoutes::GetInputName(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetInputCount()) return CString();
  return m_routes[nIndex].strName;
}

long CCrossbarRoutes::GetInputType(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetInputCount()) return 0;
  return m_routes[nIndex].nPhysicalType;
}

BOOL CCrossbarRoutes::Route(int nIndex) {
  if (nIndex < 0 || nIndex >= GetInputCount()) return FALSE;
  BOOL bRouted = TRUE;
  for (const Step& step : m_routes[nIndex].steps) {
    if (FAILED(step.crossbar->Route(step.nOutput, step.nInput))) bRouted = FALSE;
    // The sound that belongs to the picture follows it.
    long nRelatedOutput = -1, nRelatedInput = -1, nType = 0;
    if (SUCCEEDED(step.crossbar->get_CrossbarPinInfo(FALSE, step.nOutput, &nRelatedOutput, &nType)) &&
        SUCCEEDED(step.crossbar->get_CrossbarPinInfo(TRUE, step.nInput, &nRelatedInput, &nType)) &&
        nRelatedOutput >= 0 && nRelatedInput >= 0) {
      step.crossbar->Route(nRelatedOutput, nRelatedInput);
    }
  }
  return bRouted;
}

BOOL CCrossbarRoutes::RouteByType(long nPhysicalType) {
  for (int i = 0; i < GetInputCount(); ++i) {
    if (m_routes[i].nPhysicalType == nPhysicalType) return Route(i);
  }
  return FALSE;
}
