// CDXGraph: making the graph manager, its state changes and its video window's place.
#include "video/dshow/DXGraph.h"

#include <uuids.h>

#include "video/dshow/ComQuery.h"

CDXGraph::CDXGraph() = default;

CDXGraph::~CDXGraph() { Release(); }

BOOL CDXGraph::Create() {
  Release();
  if (FAILED(::CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&m_graph))) ||
      !m_graph) {
    m_graph.Reset();
    return FALSE;
  }
  // MinGW gives some of these interfaces no __uuidof: each is asked for by its id.
  m_control = QueryAs<IMediaControl>(m_graph.Get(), IID_IMediaControl);
  m_event = QueryAs<IMediaEventEx>(m_graph.Get(), IID_IMediaEventEx);
  m_basicVideo = QueryAs<IBasicVideo>(m_graph.Get(), IID_IBasicVideo);
  m_basicAudio = QueryAs<IBasicAudio>(m_graph.Get(), IID_IBasicAudio);
  m_videoWindow = QueryAs<IVideoWindow>(m_graph.Get(), IID_IVideoWindow);
  m_seeking = QueryAs<IMediaSeeking>(m_graph.Get(), IID_IMediaSeeking);
  if (m_seeking) m_seeking->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME);
  m_nState = GRAPH_STOPPED;
  return TRUE;
}

void CDXGraph::Release() {
  if (m_videoWindow) {
    m_videoWindow->put_Visible(OAFALSE);
    m_videoWindow->put_Owner(0);
    m_videoWindow->put_MessageDrain(0);
  }
  if (m_event) m_event->SetNotifyWindow(0, 0, 0);
  m_seeking.Reset();
  m_videoWindow.Reset();
  m_basicAudio.Reset();
  m_basicVideo.Reset();
  m_event.Reset();
  m_control.Reset();
  m_graph.Reset();
  m_nState = GRAPH_STOPPED;
  m_bDeviceLost = FALSE;
}

BOOL CDXGraph::Run() { return ChangeState(GRAPH_RUNNING); }
BOOL CDXGraph::Pause() { return ChangeState(GRAPH_PAUSED); }
BOOL CDXGraph::Stop() { return ChangeState(GRAPH_STOPPED); }

BOOL CDXGraph::ChangeState(int nState) {
  if (m_nState == nState) return TRUE;
  if (!m_control) return FALSE;
  HRESULT hr = E_FAIL;
  switch (nState) {
    case GRAPH_RUNNING: hr = m_control->Run(); break;
    case GRAPH_PAUSED: hr = m_control->Pause(); break;
    default: hr = m_control->Stop(); break;
  }
  if (FAILED(hr)) {
    if (nState != GRAPH_STOPPED) StopEveryFilter();
    return FALSE;
  }
  m_nState = nState;
  return TRUE;
}

void CDXGraph::StopEveryFilter() {
  // When one filter refuses to pause (a camera that is gone or held by another program), Wine's
  // graph keeps the filters it had already paused paused and counts itself stopped, so its Stop
  // does nothing: those filters' pins then refuse to disconnect, and releasing the graph loops
  // for ever. As Windows' graph does, every filter goes back to stopped.
  m_control->Stop();
  Microsoft::WRL::ComPtr<IEnumFilters> filters;
  if (FAILED(m_graph->EnumFilters(&filters)) || !filters) return;
  Microsoft::WRL::ComPtr<IBaseFilter> filter;
  while (filters->Next(1, filter.ReleaseAndGetAddressOf(), nullptr) == S_OK) filter->Stop();
}

BOOL CDXGraph::DeviceLost() {
  long nCode = 0;
  LONG_PTR nParam1 = 0, nParam2 = 0;
  while (m_event && m_event->GetEvent(&nCode, &nParam1, &nParam2, 0) == S_OK) {
    // The second value is 0 when the device went, 1 when it came back.
    if (nCode == EC_DEVICE_LOST) m_bDeviceLost = nParam2 == 0;
    m_event->FreeEventParams(nCode, nParam1, nParam2);
  }
  return m_bDeviceLost;
}

BOOL CDXGraph::HasVideoWindow() const {
  long nStyle = 0;
  return m_videoWindow && SUCCEEDED(m_videoWindow->get_WindowStyle(&nStyle));
}

void CDXGraph::AttachToView(HWND hView) {
  if (hView == nullptr) return;
  if (HasVideoWindow()) {
    m_videoWindow->put_Visible(OAFALSE);
    m_videoWindow->put_Owner(reinterpret_cast<OAHWND>(hView));
    RECT client = {};
    ::GetClientRect(hView, &client);
    m_videoWindow->SetWindowPosition(0, 0, client.right, client.bottom);
    m_videoWindow->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    m_videoWindow->put_MessageDrain(reinterpret_cast<OAHWND>(hView));
    m_videoWindow->put_Visible(OATRUE);
  }
  if (m_event) m_event->SetNotifyWindow(reinterpret_cast<OAHWND>(hView), WM_GRAPH_NOTIFY, 0);
}

void CDXGraph::DetachFromView() {
  if (HasVideoWindow()) {
    m_videoWindow->put_Visible(OAFALSE);
    m_videoWindow->put_Owner(0);
    m_videoWindow->put_MessageDrain(0);
  }
  if (m_event) m_event->SetNotifyWindow(0, 0, 0);
}

void CDXGraph::PlaceVideoWindow(int x, int y, int cx, int cy) {
  if (HasVideoWindow()) m_videoWindow->SetWindowPosition(x, y, cx, cy);
}
