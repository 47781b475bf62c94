// CGraphController: building a graph from the settings and taking it down again.
#include "video/dshow/GraphController.h"

#include <uuids.h>

#include "video/dshow/AdminDShow.h"
#include "video/dshow/DVInputFilters.h"
#include "video/dshow/LiveCapture.h"
#include "video/dshow/PinSearch.h"
#include "video/dshow/TVInputFilters.h"

using Microsoft::WRL::ComPtr;

// Builds a capture graph in stages: the graph itself, the input filters, the renderers, their
// connection, and then its hand-over to the administrator and the run. ConnectFilters gives FALSE
// here, so a graph gets as far as running only in a derived class that overrides it. The later
// stages reach the graph through Graph(), so m_pGraph has to exist before them, and TearDown lets
// the filters go before it deletes the graph.
CGraphController::CGraphController(CAdminDShow* pAdmin, CLiveCapture* pSettings)
    : m_pAdmin(pAdmin), m_pSettings(pSettings) {}

// Virtual calls made from a base destructor reach this class's own versions, so overrides of the
// release methods do not run from here.
CGraphController::~CGraphController() { TearDown(); }

// Gives FALSE while no input set exists, before a build or after TearDown.
BOOL CGraphController::IsCaptureFilter(IUnknown* pObject) {
  return m_pInputFilters != nullptr && m_pInputFilters->IsCaptureFilter(pObject);
}

BOOL CGraphController::Snapshot(LPCWSTR) { return FALSE; }

BOOL CGraphController::ConnectFilters() { return FALSE; }

BOOL CGraphController::BuildGraph(int nAskFormat) {
  TearDown();
  m_pGraph = new CDXGraph;
  Link(m_pGraph, this);
  if (!m_pGraph->Create()) return FALSE;
  // The stages run from left to right and stop at the first failure. What was made by then stays
  // held, with m_bRunning still FALSE, until the next TearDown.
  if (!BuildInputFilters(nAskFormat) || !CreateRenderers() || !ConnectFilters()) return FALSE;
  if (m_pAdmin != nullptr) m_pAdmin->MakeCurrentGraph(m_pGraph);
  m_pGraph->Run();
  m_bRunning = TRUE;
  return TRUE;
}

void CGraphController::TearDown() {
  if (m_pGraph != nullptr) m_pGraph->Stop();
  // The graph is stopped before its filters are released. The null tests and resets let TearDown
  // run repeatedly, as when BuildGraph starts with it and the destructor ends with it.
  ReleaseInputFilters();
  ReleaseRenderers();
  if (m_pAdmin != nullptr) m_pAdmin->ClearCurrentGraph();
  if (m_pGraph != nullptr) {
    Unlink(m_pGraph, this);
    delete m_pGraph;
    m_pGraph = nullptr;
  }
  m_bRunning = FALSE;
}

BOOL CGraphController::BuildInputFilters(int nAskFormat) {
  ReleaseInputFilters();
  if (m_pSettings == nullptr) return FALSE;
  if (m_pSettings->GetDeviceType() == DEVICE_TYPE_DV) {
    m_pInputFilters = std::make_unique<CDVInputFilters>(Graph(), m_pSettings);
  } else {
    m_pInputFilters = std::make_unique<CTVInputFilters>(Graph(), m_pSettings);
  }
  return m_pInputFilters->Build(nAskFormat);
}

void CGraphController::ReleaseInputFilters() { m_pInputFilters.reset(); }

BOOL CGraphController::CreateRenderers() {
  ReleaseRenderers();
  if (m_pSettings == nullptr) return FALSE;
  m_pVideoRenderer = std::make_unique<CVideoRendererFilter>(Graph(), m_pSettings->m_bUseMixingRenderer);
  m_pVideoRenderer->Add();
  // Live video needs no sound device: a computer without one still gets its picture, and a
  // sound pin simply stays unconnected.
  m_pAudioRenderer = std::make_unique<CAudioRendererFilter>(Graph());
  m_pAudioRenderer->Add();
  return TRUE;
}

void CGraphController::ReleaseRenderers() {
  m_pVideoRenderer.reset();
  m_pAudioRenderer.reset();
}

BOOL CGraphController::ConnectToVideoRenderer(IPin* pOutput) {
  if (pOutput == nullptr || m_pVideoRenderer == nullptr) return FALSE;
  // The pin name follows the class of the renderer actually held, not the setting that asked for
  // it. A null pin is refused by ConnectPins.
  const ComPtr<IPin> input =
      FindPin(m_pVideoRenderer->GetFilter(), PINDIR_INPUT,
              m_pVideoRenderer->GetClassID() == CLSID_VideoRenderer ? L"Input" : L"VMR Input0");
  return ConnectPins(pOutput, input.Get());
}

BOOL CGraphController::ConnectPins(IPin* pOutput, IPin* pInput) {
  IGraphBuilder* pGraph = Graph();
  if (pGraph == nullptr || pOutput == nullptr || pInput == nullptr) return FALSE;
  return SUCCEEDED(pGraph->Connect(pOutput, pInput));
}
