#pragma once
// CDXGraph: one filter graph manager with the control, event, video, audio and seeking
// interfaces the controllers use, and the state the graph was last put in.

#include <framework/framework.h>

#include <dshow.h>
#include <wrl/client.h>

#include "video/dshow/MsgLink.h"

// The message through which a graph's events reach the host view's window.
constexpr UINT WM_GRAPH_NOTIFY = 0x0414;

// States of a graph, as the controllers set them.
enum : int { GRAPH_STOPPED = 0, GRAPH_PAUSED = 1, GRAPH_RUNNING = 2 };

class CDXGraph : public CMsgStation {
public:
  CDXGraph();
  // Releases the interfaces (Release).
  ~CDXGraph() override;

  // A new filter graph manager and its interfaces; FALSE when the manager cannot be made.
  BOOL Create();
  // Drops every interface; the video window is first hidden and loses its owner and drain.
  void Release();

  // Each acts only when the state differs; the state changes only when the graph agreed.
  BOOL Run();
  BOOL Pause();
  BOOL Stop();
  int GetState() const { return m_nState; }
  // Whether a filter of the graph reported its device gone (EC_DEVICE_LOST) and not back since.
  // Takes the graph's pending events, on which nothing else acts.
  BOOL DeviceLost();

  // Whether the graph has a renderer with a window of its own.
  BOOL HasVideoWindow() const;
  // The video window as a child of hView at (0, 0) with hView's client size, hView being its
  // message drain; the graph's events go to hView as WM_GRAPH_NOTIFY. Shown.
  void AttachToView(HWND hView);
  // The video window hidden, without owner or drain; no more events to any window.
  void DetachFromView();
  // Places the video window in its owner.
  void PlaceVideoWindow(int x, int y, int cx, int cy);

  IGraphBuilder* GetGraph() const { return m_graph.Get(); }
  IMediaControl* GetMediaControl() const { return m_control.Get(); }
  IMediaEventEx* GetMediaEvent() const { return m_event.Get(); }
  IBasicVideo* GetBasicVideo() const { return m_basicVideo.Get(); }
  IBasicAudio* GetBasicAudio() const { return m_basicAudio.Get(); }
  IVideoWindow* GetVideoWindow() const { return m_videoWindow.Get(); }
  IMediaSeeking* GetMediaSeeking() const { return m_seeking.Get(); }

private:
  BOOL ChangeState(int nState);
  // Stops the graph and each of its filters, whatever state the graph counts itself in.
  void StopEveryFilter();

  Microsoft::WRL::ComPtr<IGraphBuilder> m_graph;
  Microsoft::WRL::ComPtr<IMediaControl> m_control;
  Microsoft::WRL::ComPtr<IMediaEventEx> m_event;
  Microsoft::WRL::ComPtr<IBasicVideo> m_basicVideo;
  Microsoft::WRL::ComPtr<IBasicAudio> m_basicAudio;
  Microsoft::WRL::ComPtr<IVideoWindow> m_videoWindow;
  Microsoft::WRL::ComPtr<IMediaSeeking> m_seeking;
  int m_nState = GRAPH_STOPPED;
  BOOL m_bDeviceLost = FALSE;
};
