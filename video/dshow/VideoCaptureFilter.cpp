// CVideoCaptureFilter: the video capture device wrapper.
#include "video/dshow/VideoCaptureFilter.h"

#include <uuids.h>

// Binds a device of the video input category under the name "Video Capture", by delegating to the
// protected constructor.
CVideoCaptureFilter::CVideoCaptureFilter(IGraphBuilder* pGraph, LPCWSTR pszFriendlyName, LPCWSTR pszDisplayName)
    : CVideoCaptureFilter(pGraph, L"Video Capture", pszFriendlyName, pszDisplayName) {}

// Lets a derived class give the filter another name.
CVideoCaptureFilter::CVideoCaptureFilter(IGraphBuilder* pGraph, LPCWSTR pszName, LPCWSTR pszFriendlyName,
                                         LPCWSTR pszDisplayName)
    : CDeviceFilter(pGraph, pszName, CLSID_VideoInputDeviceCategory, pszFriendlyName, pszDisplayName) {}
