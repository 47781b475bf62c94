// TestCrossbar: routes of the test crossbar.
#include "video/dshow/tests/support/TestControls.h"

namespace testfilters {

HRESULT TestCrossbar::get_PinCounts(LONG* outputs, LONG* inputs) {
  *outputs = static_cast<LONG>(outputInfo.size());
  *inputs = static_cast<LONG>(inputInfo.size());
  return S_OK;
}

// S_FALSE means both indexes are valid but the pair is not routable. It still passes SUCCEEDED, so
// callers have to compare with S_OK, as Route does.
HRESULT TestCrossbar::CanRoute(LONG output, LONG input) {
  if (output < 0 || output >= static_cast<LONG>(routable.size())) return E_INVALIDARG;
  if (input < 0 || input >= static_cast<LONG>(routable[output].size())) return E_INVALIDARG;
  return routable[output][input] ? S_OK : S_FALSE;
}

HRESULT TestCrossbar::Route(LONG output, LONG input) {
  if (CanRoute(output, input) != S_OK) return E_INVALIDARG;
  // Grown on the first route: with three outputs, Route(1, 0) turns an empty list into {-1, 0,
  // -1}.
  if (routedTo.size() < outputInfo.size()) routedTo.resize(outputInfo.size(), -1);
  routedTo[output] = input;
  routes.emplace_back(output, input);
  return S_OK;
}

HRESULT TestCrossbar::get_IsRoutedTo(LONG output, LONG* input) {
  // The bound is routedTo, not outputInfo, so before any route is set or the list is filled by
  // hand, even an existing output gives E_INVALIDARG.
  if (output < 0 || output >= static_cast<LONG>(routedTo.size())) return E_INVALIDARG;
  *input = routedTo[output];
  return S_OK;
}

HRESULT TestCrossbar::get_CrossbarPinInfo(WINBOOL isInput, LONG index, LONG* related, LONG* type) {
  const std::vector<PinInfo>& info = isInput ? inputInfo : outputInfo;
  if (index < 0 || index >= static_cast<LONG>(info.size())) return E_INVALIDARG;
  *related = info[index].related;
  *type = info[index].type;
  return S_OK;
}

}  // namespace testfilters
