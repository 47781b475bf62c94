// CCaptureController: the recording topology.
#include "video/dshow/CaptureController.h"

#include <uuids.h>

#include "video/dshow/AnalogInputFilters.h"
#include "video/dshow/DeviceSearch.h"
#include "video/dshow/LiveCapture.h"
#include "video/dshow/PinSearch.h"

using Microsoft::WRL::ComPtr;

CCaptureController::CCaptureController(CAdminDShow* pAdmin, CLiveCapture* pSettings)
    : CGraphController(pAdmin, pSettings) {}

// TearDown is called here and not left to the base destructor, because by then virtual calls no
// longer reach this class's ReleaseRenderers.
CCaptureController::~CCaptureController() { TearDown(); }

// The recording graph gives no stills: nothing is written and the path is ignored.
BOOL CCaptureController::Snapshot(LPCWSTR) { return FALSE; }

void CCaptureController::ReleaseRenderers() {
  m_pCompressor.reset();
  m_pSmartTee.reset();
  CGraphController::ReleaseRenderers();
}

// Builds two branches: preview pin to the video renderer, and capture pin through the optional
// compressor to the AVI mux. The input set must be built already.
BOOL CCaptureController::ConnectFilters() {
  IGraphBuilder* pGraph = Graph();
  if (m_pInputFilters == nullptr || pGraph == nullptr) return FALSE;
  ComPtr<IPin> capture = m_pInputFilters->GetCapturePin();
  ComPtr<IPin> preview = m_pInputFilters->GetPreviewPin();
  if (!capture) return FALSE;
  // A device without a preview pin previews its capture pin, which cannot feed the file as
  // well: a Smart Tee splits it.
  if (IsSameObject(capture.Get(), preview.Get())) {
    m_pSmartTee = std::make_unique<CSmartTeeFilter>(pGraph);
    const ComPtr<IBaseFilter> tee = m_pSmartTee->Add() ? m_pSmartTee->GetFilter() : nullptr;
    if (!tee || !ConnectPins(capture.Get(), FindPin(tee.Get(), PINDIR_INPUT).Get())) return FALSE;
    capture = FindPin(tee.Get(), PINDIR_OUTPUT, L"Capture");
    preview = FindPin(tee.Get(), PINDIR_OUTPUT, L"Preview");
  }
  // The result is not tested, so a missing preview picture does not stop the recording.
  ConnectToVideoRenderer(preview.Get());

  IBaseFilter* pCompressor = AddCompressor();
  ComPtr<ICaptureGraphBuilder2> builder;
  // The analog set has a builder already tied to this graph. For any other input set, or when it
  // has none, one is created below.
  if (auto* pAnalog = dynamic_cast<CAnalogInputFilters*>(m_pInputFilters.get())) builder = pAnalog->GetBuilder();
  if (!builder) {
    if (FAILED(::CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&builder))) ||
        FAILED(builder->SetFiltergraph(pGraph))) {
      return FALSE;
    }
  }
  ComPtr<IBaseFilter> mux;
  // Adds the mux and the file writer to the graph and connects them; only the mux is needed here,
  // as the target of RenderStream.
  if (FAILED(builder->SetOutputFileName(&MEDIASUBTYPE_Avi, m_pSettings->m_strRecordPath, &mux, nullptr)) || !mux) {
    return FALSE;
  }
  // Sound is not recorded.
  return SUCCEEDED(builder->RenderStream(nullptr, nullptr, capture.Get(), pCompressor, mux.Get()));
}

// NULL means that the stream goes to the mux uncompressed. That covers an empty name, a compressor
// that is not found (after a message) and one that cannot be attached, so none of these ends the
// recording. The returned pointer is borrowed from m_pCompressor, which ReleaseRenderers resets.
IBaseFilter* CCaptureController::AddCompressor() {
  const CString& strName = m_pSettings->m_strCompressor;
  if (strName.IsEmpty()) return nullptr;
  const ComPtr<IBaseFilter> compressor = FindCompressor(strName);
  if (!compressor) {
    AfxMessageBox(strName + L" failed to create!");
    return nullptr;
  }
  m_pCompressor = std::make_unique<CDXFilter>(Graph(), GUID_NULL, strName);
  return m_pCompressor->Attach(compressor.Get(), strName) ? m_pCompressor->GetFilter() : nullptr;
}
