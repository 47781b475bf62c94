#pragma once
// CGraphController: one graph of a graph administrator, built from the capture settings: the
// filter graph, the input set that brings the device in, the renderers, how they are
// connected, and stills. CPreviewController (live video) and CCaptureController (recording)
// connect them their own ways.

#include <framework/framework.h>

#include <memory>

#include "video/dshow/DXGraph.h"
#include "video/dshow/LiveInputFilters.h"
#include "video/dshow/MsgLink.h"
#include "video/dshow/StockFilters.h"
#include "video/dshow/VideoRendererFilter.h"

class CAdminDShow;
class CLiveCapture;

class CGraphController : public CMsgReceiver {
public:
  // pAdmin and pSettings are not owned and outlive the controller.
  CGraphController(CAdminDShow* pAdmin, CLiveCapture* pSettings);
  // Tears the graph down.
  ~CGraphController() override;
  CGraphController(const CGraphController&) = delete;
  CGraphController& operator=(const CGraphController&) = delete;

  // Whether pObject is the input set's capture filter.
  virtual BOOL IsCaptureFilter(IUnknown* pObject);
  // Writes a BMP still to the path; TRUE when it was written.
  virtual BOOL Snapshot(LPCWSTR pszPath);

  // Builds the graph, connects it, makes it the administrator's current graph and runs it.
  // nAskFormat 0 lets the user choose the capture format first. TRUE when it runs.
  BOOL BuildGraph(int nAskFormat);
  // Stops the graph, lets go of its filters, takes its window from the view, deletes it.
  void TearDown();

  BOOL IsRunning() const { return m_bRunning; }
  CDXGraph* GetGraph() const { return m_pGraph; }
  CLiveInputFilters* GetInputFilters() const { return m_pInputFilters.get(); }
  CVideoRendererFilter* GetVideoRenderer() const { return m_pVideoRenderer.get(); }
  CAudioRendererFilter* GetAudioRenderer() const { return m_pAudioRenderer.get(); }

protected:
  // Connects the filters; TRUE when the graph can show (or record) the device.
  virtual BOOL ConnectFilters();
  // A new input set for the settings' device type, built.
  virtual BOOL BuildInputFilters(int nAskFormat);
  virtual void ReleaseInputFilters();
  // The video renderer and, when the system can make one, the audio renderer, in the graph.
  virtual BOOL CreateRenderers();
  virtual void ReleaseRenderers();

  // Connects pOutput to the video renderer's input pin.
  BOOL ConnectToVideoRenderer(IPin* pOutput);
  // Connects an output pin to an input pin, letting the graph put converters between them.
  BOOL ConnectPins(IPin* pOutput, IPin* pInput);
  IGraphBuilder* Graph() const { return m_pGraph != nullptr ? m_pGraph->GetGraph() : nullptr; }

  CDXGraph* m_pGraph = nullptr;  // owned
  CAdminDShow* m_pAdmin;
  CLiveCapture* m_pSettings;
  BOOL m_bRunning = FALSE;
  std::unique_ptr<CLiveInputFilters> m_pInputFilters;
  std::unique_ptr<CVideoRendererFilter> m_pVideoRenderer;
  std::unique_ptr<CAudioRendererFilter> m_pAudioRenderer;
};
