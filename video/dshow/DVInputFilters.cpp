// CDVInputFilters: the DV chain from camcorder to decoded video.
#include "video/dshow/DVInputFilters.h"

#include <uuids.h>

#include "video/dshow/LiveCapture.h"
#include "video/dshow/PinSearch.h"
#include "video/dshow/PropertyPages.h"

using Microsoft::WRL::ComPtr;

CDVInputFilters::CDVInputFilters(IGraphBuilder* pGraph, CLiveCapture* pSettings)
    : CLiveInputFilters(pGraph, pSettings) {}

// The call is qualified because virtual dispatch no longer reaches a derived class from a
// destructor; only this class's own filters are let go here.
CDVInputFilters::~CDVInputFilters() { CDVInputFilters::ReleaseFilters(); }

// Each threshold is the smallest width that still gets its resolution, so widths in between fall
// to the smaller one: 720 gives FULL, 640 gives HALF, 320 gives QUARTER and 160 gives DC.
int CDVInputFilters::ResolutionForWidth(int nWidth) {
  if (nWidth >= 720) return DVRESOLUTION_FULL;
  if (nWidth >= 360) return DVRESOLUTION_HALF;
  if (nWidth >= 180) return DVRESOLUTION_QUARTER;
  return DVRESOLUTION_DC;
}

// The asked format is ignored. After a FALSE, the filters added so far stay in the graph until the
// next Build or ReleaseFilters.
BOOL CDVInputFilters::Build(int) {
  CDVInputFilters::ReleaseFilters();
  if (m_pGraph == nullptr || m_pSettings == nullptr) return FALSE;
  m_pDVCapture = std::make_unique<CDVCaptureFilter>(m_pGraph, m_pSettings->GetDeviceName(),
                                                    m_pSettings->GetDeviceDisplayName());
  m_pSmartTee = std::make_unique<CSmartTeeFilter>(m_pGraph);
  m_pSplitter = std::make_unique<CDXFilter>(m_pGraph, CLSID_DVSplitter, kDVSplitterName);
  m_pDecoder = std::make_unique<CDXFilter>(m_pGraph, CLSID_DVVideoCodec, kDVDecoderName);
  if (!m_pDVCapture->Add()) return FALSE;
  m_pSplitter->Add();
  if (!m_pDecoder->Add()) return FALSE;

  // The splitter offers its video output only once its input is connected.
  const ComPtr<IPin> dvOut = FindPin(GetCaptureFilter(), PINDIR_OUTPUT, L"DV A/V Out");
  const ComPtr<IPin> splitterIn = FindPin(m_pSplitter->GetFilter(), PINDIR_INPUT);
  // The result needs no check: without this connection the splitter has no video output, and the
  // test on videoOut below fails the build.
  if (dvOut && splitterIn) m_pGraph->Connect(dvOut.Get(), splitterIn.Get());
  const ComPtr<IPin> videoOut = FindPin(m_pSplitter->GetFilter(), PINDIR_OUTPUT, L"DVVidOut0");
  const ComPtr<IPin> decoderIn = FindPin(GetDecoder(), PINDIR_INPUT);
  if (!videoOut || !decoderIn || FAILED(m_pGraph->Connect(videoOut.Get(), decoderIn.Get()))) return FALSE;

  if (const ComPtr<IIPDVDec> decoder = QueryAs<IIPDVDec>(GetDecoder(), IID_IIPDVDec)) {
    // Set before the decoder's output is connected below, because it decides the size of the
    // decoded frames.
    decoder->put_IPDisplay(ResolutionForWidth(m_pSettings->m_nWidth));
  }
  // The tee is optional, so its failure does not fail the build. Its wrapper exists either way;
  // only a filter inside it tells TeeOrDecoderPin that the tee is in use.
  if (m_pSettings->m_bGrabberAlways && m_pSmartTee->Add()) {
    const ComPtr<IPin> decoderOut = FindPin(GetDecoder(), PINDIR_OUTPUT);
    const ComPtr<IPin> teeIn = FindPin(m_pSmartTee->GetFilter(), PINDIR_INPUT);
    if (decoderOut && teeIn) m_pGraph->Connect(decoderOut.Get(), teeIn.Get());
  }
  return TRUE;
}

int CDVInputFilters::GetGrabberMode() { return 1; }

// Without a tee, capture and preview both get the same decoder pin, and an output pin takes only
// one connection at a time.
ComPtr<IPin> CDVInputFilters::TeeOrDecoderPin(LPCWSTR pszTeePin) const {
  if (m_pSmartTee && m_pSmartTee->GetFilter() != nullptr) {
    return FindPin(m_pSmartTee->GetFilter(), PINDIR_OUTPUT, pszTeePin);
  }
  return FindPin(GetDecoder(), PINDIR_OUTPUT);
}

ComPtr<IPin> CDVInputFilters::GetCapturePin() { return TeeOrDecoderPin(L"Capture"); }

ComPtr<IPin> CDVInputFilters::GetPreviewPin() { return TeeOrDecoderPin(L"Preview"); }

ComPtr<IPin> CDVInputFilters::GetAudioPin() {
  return m_pSplitter ? FindPin(m_pSplitter->GetFilter(), PINDIR_OUTPUT, L"AudOut00") : nullptr;
}

void CDVInputFilters::ShowDevicePropertyPages() { ShowPropertyPages(GetCaptureFilter()); }

BOOL CDVInputFilters::IsCaptureFilter(IUnknown* pObject) { return IsSameObject(pObject, GetCaptureFilter()); }

void CDVInputFilters::ReleaseFilters() {
  // Goes from the downstream end back to the camcorder. Each reset runs the wrapper's destructor,
  // which takes its filter out of the graph, so the graph must still exist here.
  m_pSmartTee.reset();
  m_pDecoder.reset();
  m_pSplitter.reset();
  m_pDVCapture.reset();
}
