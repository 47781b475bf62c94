#pragma once
// The dialog's DirectShow graph for one camera: the capture filter bound from the video input
// devices by enumeration index, its stream configuration, the preview (from the capture pin
// when the filter has no preview pin) into a video window, and a sample grabber on the preview
// path that keeps the last whole frame the preview showed: no driver of the package fills a
// still's pixels, so a still is the frame on the screen.
#include <windows.h>
#include <dshow.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "stillcapture/twainui/ComPtr.h"

namespace twinora {

// A frame of the preview: width, height and w x h x 3 bytes, bottom row first, rows not padded.
struct PreviewFrame {
  int width = 0;
  int height = 0;
  std::vector<BYTE> pixels;
};

class CFrameKeeper;

class CPreviewGraph {
public:
  CPreviewGraph();
  ~CPreviewGraph();
  CPreviewGraph(const CPreviewGraph&) = delete;
  CPreviewGraph& operator=(const CPreviewGraph&) = delete;

  // Builds the capture graph for the video input device at enumeration index nDevice; on
  // failure the graph is released and Error() tells why.
  bool BuildCapture(int nDevice);
  // Renders the preview and places its window as a child of hOwner; on failure Error() tells.
  bool BuildPreview(HWND hOwner);
  // Runs or stops the graph; on failure Error() tells.
  bool Run();
  bool Stop();
  // Takes the preview part of the graph down (the filters after the capture filter).
  void TearDownPreview();
  void Release();

  bool HasCapture() const { return static_cast<bool>(m_capture); }
  int Device() const { return m_nDevice; }
  bool PreviewBuilt() const { return m_bPreviewBuilt; }
  bool Running() const { return m_bRunning; }
  bool PreviewFromCapturePin() const { return m_bFromCapturePin; }
  const std::wstring& Error() const { return m_strError; }
  const std::wstring& FriendlyName() const { return m_strName; }

  // The current capture format's size, read again from the stream configuration.
  bool ReadFormat(int& width, int& height);
  // Places the video window (pixels, owner's client coordinates).
  void PlaceWindow(const RECT& rect);

  IBaseFilter* CaptureFilter() const { return m_capture.get(); }
  // The stream configuration of the capture pin, with a reference the caller releases.
  IAMStreamConfig* StreamConfig() const;
  // The camera control of the capture filter (on the capture pin's path, then the filter).
  bool CameraControl(ComPtr<IAMCameraControl>& control) const;
  // The video source's size through the graph's basic video.
  bool SourceSize(int& width, int& height) const;
  // The last whole frame the preview passed since the graph ran; while the graph runs and none
  // has passed yet (a camera's first start takes seconds), the first one, waited for at most
  // nWaitMs.
  std::optional<PreviewFrame> LastFrame(DWORD nWaitMs) const;

private:
  bool Fail(const std::wstring& text, HRESULT hr = S_OK);

  ComPtr<IGraphBuilder> m_graph;
  ComPtr<ICaptureGraphBuilder2> m_builder;
  ComPtr<IBaseFilter> m_capture;
  ComPtr<IAMStreamConfig> m_config;
  ComPtr<IVideoWindow> m_window;
  ComPtr<IBaseFilter> m_grabber;
  CFrameKeeper* m_pKeeper;
  int m_nDevice;
  bool m_bPreviewBuilt;
  bool m_bRunning;
  bool m_bFromCapturePin;
  std::wstring m_strError;
  std::wstring m_strName;
};

// The friendly names of the video input devices in enumeration order (each at most 79
// characters, as the device table reads them); nothing when the category cannot be enumerated.
std::optional<std::vector<std::wstring>> VideoInputNames();

}  // namespace twinora
