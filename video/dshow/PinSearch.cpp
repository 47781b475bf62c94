// Pins of a filter: search, counts, connections and media type blocks.
#include "video/dshow/PinSearch.h"

#include <uuids.h>

#include <vector>

using Microsoft::WRL::ComPtr;

// The visitor returns false to stop early. The pin is only lent to it: a visitor that wants to
// keep the pin must take its own reference.
void ForEachPin(IBaseFilter* pFilter, const std::function<bool(IPin*)>& visit) {
  if (pFilter == nullptr) return;
  ComPtr<IEnumPins> pins;
  if (FAILED(pFilter->EnumPins(&pins)) || !pins) return;
  ComPtr<IPin> pin;
  // ReleaseAndGetAddressOf lets go of the previous pin before the next is stored. Anything but
  // S_OK, the end of the list or an error, ends the walk.
  while (pins->Next(1, pin.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
    if (pin && !visit(pin.Get())) return;
  }
}

CString GetPinName(IPin* pPin) {
  CString strName;
  PIN_INFO info = {};
  if (pPin == nullptr || FAILED(pPin->QueryPinInfo(&info))) return strName;
  // Guards against a filter that filled the whole array without a terminator.
  info.achName[MAX_PIN_NAME - 1] = L'\0';
  strName = info.achName;
  // QueryPinInfo hands out a counted reference to the owning filter, which would leak if it were
  // not released.
  if (info.pFilter != nullptr) info.pFilter->Release();
  return strName;
}

GUID GetPinCategory(IPin* pPin) {
  GUID category = GUID_NULL;
  ComPtr<IKsPropertySet> properties;
  if (pPin == nullptr || FAILED(pPin->QueryInterface(IID_PPV_ARGS(&properties)))) return GUID_NULL;
  DWORD cbReturned = 0;
  // The size is checked as well, because a short answer would leave a partly written GUID.
  if (FAILED(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category, sizeof(category),
                             &cbReturned)) ||
      cbReturned != sizeof(category)) {
    return GUID_NULL;
  }
  return category;
}

namespace {

bool HasDirection(IPin* pPin, PIN_DIRECTION direction) {
  PIN_DIRECTION actual;
  return SUCCEEDED(pPin->QueryDirection(&actual)) && actual == direction;
}

// Null for an unconnected pin, for which ConnectedTo fails.
ComPtr<IPin> ConnectedPin(IPin* pPin) {
  ComPtr<IPin> other;
  if (FAILED(pPin->ConnectedTo(&other))) other.Reset();
  return other;
}

ComPtr<IBaseFilter> FilterOf(IPin* pPin) {
  ComPtr<IBaseFilter> filter;
  PIN_INFO info = {};
  // Attach takes over the reference QueryPinInfo added without counting it again.
  if (SUCCEEDED(pPin->QueryPinInfo(&info))) filter.Attach(info.pFilter);
  return filter;
}

}  // namespace

ComPtr<IPin> FindPin(IBaseFilter* pFilter, PIN_DIRECTION direction, LPCWSTR pszNamePart) {
  ComPtr<IPin> found;
  ForEachPin(pFilter, [&](IPin* pPin) {
    if (!HasDirection(pPin, direction)) return true;
    // The name part may stand anywhere in the pin's name, and case matters; a null part accepts
    // the first pin of the direction.
    if (pszNamePart != nullptr && GetPinName(pPin).Find(pszNamePart) < 0) return true;
    found = pPin;
    return false;
  });
  return found;
}

ComPtr<IPin> FindPinByCategory(IBaseFilter* pFilter, PIN_DIRECTION direction, REFGUID category) {
  ComPtr<IPin> found;
  ForEachPin(pFilter, [&](IPin* pPin) {
    // A pin without a readable category yields GUID_NULL and so cannot match a real category.
    if (!HasDirection(pPin, direction) || !::IsEqualGUID(GetPinCategory(pPin), category)) return true;
    found = pPin;
    return false;
  });
  return found;
}

void CountPins(IBaseFilter* pFilter, ULONG& nInputs, ULONG& nOutputs) {
  nInputs = nOutputs = 0;
  ForEachPin(pFilter, [&](IPin* pPin) {
    PIN_DIRECTION direction;
    // A pin whose direction cannot be read counts on neither side.
    if (SUCCEEDED(pPin->QueryDirection(&direction))) ++(direction == PINDIR_INPUT ? nInputs : nOutputs);
    return true;
  });
}

BOOL AllPinsConnected(IBaseFilter* pFilter) {
  // Stays TRUE for a null filter or one without pins, since the visitor then never runs.
  BOOL bAll = TRUE;
  ForEachPin(pFilter, [&](IPin* pPin) {
    if (ConnectedPin(pPin)) return true;
    bAll = FALSE;
    return false;
  });
  return bAll;
}

void RemoveDownstream(IGraphBuilder* pGraph, IBaseFilter* pFilter) {
  if (pGraph == nullptr || pFilter == nullptr) return;
  // The pins are listed first: disconnecting and removing changes what the filter enumerates.
  std::vector<ComPtr<IPin>> outputs;
  ForEachPin(pFilter, [&](IPin* pPin) {
    if (HasDirection(pPin, PINDIR_OUTPUT)) outputs.emplace_back(pPin);
    return true;
  });
  for (const ComPtr<IPin>& output : outputs) {
    const ComPtr<IPin> input = ConnectedPin(output.Get());
    if (!input) continue;
    const ComPtr<IBaseFilter> downstream = FilterOf(input.Get());
    // A filter connected to itself is passed over; following it would recurse without end.
    if (!downstream || IsSameObject(downstream.Get(), pFilter)) continue;
    // Depth first: for A to B to C, a call on A removes C, then B, and leaves A in the graph. The
    // recursion comes before the disconnects, while the links it follows still exist.
    RemoveDownstream(pGraph, downstream.Get());
    // Disconnect breaks only the side it is given, so both pins need a call.
    pGraph->Disconnect(input.Get());
    pGraph->Disconnect(output.Get());
    pGraph->RemoveFilter(downstream.Get());
  }
}

ComPtr<IUnknown> FindUpstreamInterface(IBaseFilter* pFilter, REFIID iid) {
  // Breadth first over the filters upstream; each filter is visited once.
  std::vector<ComPtr<IBaseFilter>> queue;
  std::vector<ComPtr<IUnknown>> visited;
  if (pFilter == nullptr) return nullptr;
  queue.emplace_back(pFilter);
  visited.emplace_back(pFilter);
  // The queue grows during the loop, so its size is read anew each time and it is walked by index:
  // push_back may move the elements and would invalidate iterators.
  for (size_t nNext = 0; nNext < queue.size(); ++nNext) {
    ForEachPin(queue[nNext].Get(), [&](IPin* pPin) {
      if (!HasDirection(pPin, PINDIR_INPUT)) return true;
      const ComPtr<IPin> upstreamPin = ConnectedPin(pPin);
      const ComPtr<IBaseFilter> upstream = upstreamPin ? FilterOf(upstreamPin.Get()) : nullptr;
      if (!upstream) return true;
      // Where two branches meet at a common upstream filter, this keeps it from being queued
      // twice, and it also ends the search should the connections form a loop.
      for (const ComPtr<IUnknown>& seen : visited) {
        if (IsSameObject(seen.Get(), upstream.Get())) return true;
      }
      visited.emplace_back(upstream);
      queue.push_back(upstream);
      return true;
    });
  }
  // Index 0 is the starting filter, which is not asked itself. The queue is in order of distance,
  // so the nearest filter offering the interface wins.
  for (size_t i = 1; i < queue.size(); ++i) {
    ComPtr<IUnknown> found;
    // The pointer returned is the requested interface itself, merely typed as IUnknown.
    if (SUCCEEDED(queue[i]->QueryInterface(iid, reinterpret_cast<void**>(found.GetAddressOf()))) && found) {
      return found;
    }
  }
  return nullptr;
}
