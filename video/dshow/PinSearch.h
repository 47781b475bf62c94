#pragma once
// Pins of a filter: finding them by direction, name or category, counting and checking their
// connections, taking apart what hangs downstream of a filter and finding what stands above it.

#include <framework/framework.h>

#include <dshow.h>
#include <wrl/client.h>

#include <functional>

#include "video/dshow/ComQuery.h"

// Calls visit for each pin of the filter, in the filter's order, until it returns false.
void ForEachPin(IBaseFilter* pFilter, const std::function<bool(IPin*)>& visit);

// The pin's name (empty when it cannot be had).
CString GetPinName(IPin* pPin);
// The pin's category (PIN_CATEGORY_CAPTURE, ...), GUID_NULL when it tells none.
GUID GetPinCategory(IPin* pPin);

// The first pin of that direction whose name contains pszNamePart; without a part, the first
// pin of that direction. NULL when there is none.
Microsoft::WRL::ComPtr<IPin> FindPin(IBaseFilter* pFilter, PIN_DIRECTION direction, LPCWSTR pszNamePart = nullptr);
// The first pin of that direction and category, or NULL.
Microsoft::WRL::ComPtr<IPin> FindPinByCategory(IBaseFilter* pFilter, PIN_DIRECTION direction, REFGUID category);

// The numbers of input and output pins.
void CountPins(IBaseFilter* pFilter, ULONG& nInputs, ULONG& nOutputs);
// TRUE when every pin is connected (and when the pins cannot be listed).
BOOL AllPinsConnected(IBaseFilter* pFilter);
// Disconnects and removes from the graph every filter downstream of pFilter's output pins.
void RemoveDownstream(IGraphBuilder* pGraph, IBaseFilter* pFilter);

// The first interface iid found on a filter upstream of pFilter (following its input pins'
// connections), or NULL.
Microsoft::WRL::ComPtr<IUnknown> FindUpstreamInterface(IBaseFilter* pFilter, REFIID iid);
