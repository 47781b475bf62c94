#pragma once
// CDVCaptureFilter: a DV camcorder as the graph's capture device ("DV Capture"), with its
// transport, device and timecode controls when it has them.

#include "video/dshow/VideoCaptureFilter.h"

class CDVCaptureFilter : public CVideoCaptureFilter {
public:
  CDVCaptureFilter(IGraphBuilder* pGraph, LPCWSTR pszFriendlyName, LPCWSTR pszDisplayName = nullptr);

  BOOL Add() override;
  void Remove() override;

  IAMExtTransport* GetExtTransport() const { return m_transport.Get(); }
  IAMExtDevice* GetExtDevice() const { return m_device.Get(); }
  IAMTimecodeReader* GetTimecodeReader() const { return m_timecode.Get(); }

private:
  Microsoft::WRL::ComPtr<IAMExtTransport> m_transport;
  Microsoft::WRL::ComPtr<IAMExtDevice> m_device;
  Microsoft::WRL::ComPtr<IAMTimecodeReader> m_timecode;
};
