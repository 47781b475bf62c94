// CDVCaptureFilter: the DV capture device wrapper and its control interfaces.
#include "video/dshow/DVCaptureFilter.h"

#include "video/dshow/ComQuery.h"

CDVCaptureFilter::CDVCaptureFilter(IGraphBuilder* pGraph, LPCWSTR pszFriendlyName, LPCWSTR pszDisplayName)
    : CVideoCaptureFilter(pGraph, L"DV Capture", pszFriendlyName, pszDisplayName) {}

BOOL CDVCaptureFilter::Add() {
  if (!CVideoCaptureFilter::Add()) return FALSE;
  // Each control is optional: a camcorder without a tape transport still captures.
  m_transport = QueryAs<IAMExtTransport>(m_filter.Get(), IID_IAMExtTransport);
  m_device = QueryAs<IAMExtDevice>(m_filter.Get(), IID_IAMExtDevice);
  m_timecode = QueryAs<IAMTimecodeReader>(m_filter.Get(), IID_IAMTimecodeReader);
  return TRUE;
}

void CDVCaptureFilter::Remove() {
  m_transport.Reset();
  m_device.Reset();
  m_timecode.Reset();
  CVideoCaptureFilter::Remove();
}
