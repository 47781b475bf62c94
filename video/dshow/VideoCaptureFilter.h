#pragma once
// CVideoCaptureFilter: the video capture device of the graph ("Video Capture"), bound from the
// video input category.

#include "video/dshow/DeviceFilter.h"

class CVideoCaptureFilter : public CDeviceFilter {
public:
  // pszDisplayName: the moniker display name of the chosen device, or NULL/empty to take the
  // first device named pszFriendlyName.
  CVideoCaptureFilter(IGraphBuilder* pGraph, LPCWSTR pszFriendlyName, LPCWSTR pszDisplayName = nullptr);

protected:
  CVideoCaptureFilter(IGraphBuilder* pGraph, LPCWSTR pszName, LPCWSTR pszFriendlyName, LPCWSTR pszDisplayName);
};
