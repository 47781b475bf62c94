// CPreviewController: the preview topology and stills.
#include "video/dshow/PreviewController.h"

#include <uuids.h>

#include <vector>

#include "video/dshow/AdminDShow.h"
#include "video/dshow/LiveCapture.h"
#include "video/dshow/PinSearch.h"
#include "video/dshow/StillFile.h"

using Microsoft::WRL::ComPtr;

namespace {

// The grabber copies the whole frame in one go.
constexpr int kCopyWholeFrame = 1;

}  // namespace

// Builds a live preview graph and takes stills from it. CreateRenderers adds the grabber when the
// settings ask for it, and ConnectFilters then routes the streams, bringing in an AVI Decompressor
// or a Null Renderer only where the route needs one. Snapshot later picks its source by how the
// graph was really connected, and either way a BMP is made in memory and then written with
// WriteStillFile. These steps share the three filter wrappers, which ReleaseRenderers drops, so
// the renderers have to be created before the filters are connected.
CPreviewController::CPreviewController(CAdminDShow* pAdmin, CLiveCapture* pSettings)
    : CGraphController(pAdmin, pSettings) {}

// TearDown has to run here: virtual calls made from it still reach this class's ReleaseRenderers,
// which they would no longer do from the base destructor.
CPreviewController::~CPreviewController() { TearDown(); }

BOOL CPreviewController::CreateRenderers() {
  if (!CGraphController::CreateRenderers()) return FALSE;
  if (!m_pSettings->m_bUseGrabber) return TRUE;
  // The devices that want the grabber show nothing without it.
  m_pGrabber = std::make_unique<CImageGrabberFilter>(Graph());
  if (!m_pGrabber->Add()) return FALSE;
  m_pGrabber->GetGrabber()->SetMode(m_pInputFilters != nullptr ? m_pInputFilters->GetGrabberMode() : 0);
  return TRUE;
}

// Empty pointers also tell the next build to make new wrappers, since the connect methods reuse
// any wrapper that is still held.
void CPreviewController::ReleaseRenderers() {
  m_pGrabber.reset();
  m_pDecompressor.reset();
  m_pNullRenderer.reset();
  CGraphController::ReleaseRenderers();
}

BOOL CPreviewController::ConnectFilters() {
  if (m_pInputFilters == nullptr) return FALSE;
  ComPtr<IPin> display;
  if (m_pGrabber != nullptr && m_pGrabber->GetFilter() != nullptr) {
    if (m_pInputFilters->HasVideoPort()) {
      // The video port draws through the Overlay Mixer; the grabber takes the capture stream
      // and hands it on to nothing.
      ConnectToGrabber(m_pInputFilters->GetCapturePin().Get());
      display = m_pInputFilters->GetPreviewPin();
      ConnectGrabberToNullRenderer();
    } else {
      // Without a video port the grabber stands in the display path itself, so the renderer is fed
      // from the grabber's output.
      ConnectToGrabber(m_pInputFilters->GetPreviewPin().Get());
      display = FindPin(m_pGrabber->GetFilter(), PINDIR_OUTPUT);
    }
  } else {
    display = m_pInputFilters->GetPreviewPin();
  }
  // Only the display and audio connections decide the result. A grabber branch that failed beside
  // a video port leaves the preview running, and Snapshot notices it by the unconnected pins.
  BOOL bResult = ConnectToVideoRenderer(display.Get());
  if (bResult && m_pAudioRenderer != nullptr) {
    const ComPtr<IPin> audio = m_pInputFilters->GetAudioPin();
    const ComPtr<IPin> audioInput = FindPin(m_pAudioRenderer->GetFilter(), PINDIR_INPUT);
    // A device without an audio pin is no failure; the preview then runs silent.
    if (audio && audioInput) bResult = ConnectPins(audio.Get(), audioInput.Get());
  }
  return bResult;
}

BOOL CPreviewController::ConnectToGrabber(IPin* pOutput) {
  IGraphBuilder* pGraph = Graph();
  const ComPtr<IPin> grabberInput = FindPin(m_pGrabber->GetFilter(), PINDIR_INPUT);
  if (pGraph == nullptr || pOutput == nullptr || !grabberInput) return FALSE;
  // ConnectDirect adds no filters of its own, so a refused format fails here and the decompressor
  // is put in between: output to decompressor, decompressor to grabber.
  if (SUCCEEDED(pGraph->ConnectDirect(pOutput, grabberInput.Get(), nullptr))) return TRUE;
  if (m_pDecompressor == nullptr) m_pDecompressor = std::make_unique<CDXFilter>(pGraph, CLSID_AVIDec, kAviDecompressorName);
  if (!m_pDecompressor->Add()) return FALSE;
  const ComPtr<IPin> decompressorInput = FindPin(m_pDecompressor->GetFilter(), PINDIR_INPUT);
  const ComPtr<IPin> decompressorOutput = FindPin(m_pDecompressor->GetFilter(), PINDIR_OUTPUT);
  return ConnectPins(pOutput, decompressorInput.Get()) && ConnectPins(decompressorOutput.Get(), grabberInput.Get());
}

BOOL CPreviewController::ConnectGrabberToNullRenderer() {
  if (m_pNullRenderer == nullptr) {
    m_pNullRenderer = std::make_unique<CDXFilter>(Graph(), CLSID_NullRendererFilter, kNullRendererName);
  }
  if (!m_pNullRenderer->Add()) return FALSE;
  const ComPtr<IPin> grabberOutput = FindPin(m_pGrabber->GetFilter(), PINDIR_OUTPUT);
  const ComPtr<IPin> nullInput = FindPin(m_pNullRenderer->GetFilter(), PINDIR_INPUT);
  return ConnectPins(grabberOutput.Get(), nullInput.Get());
}

BOOL CPreviewController::Snapshot(LPCWSTR pszPath) {
  if (!m_bRunning) return FALSE;
  // A grabber with an open pin gets no frames, so its presence alone is not enough.
  if (m_pGrabber != nullptr && m_pGrabber->GetGrabber() != nullptr && AllPinsConnected(m_pGrabber->GetFilter())) {
    return GrabberSnapshot(pszPath);
  }
  if (m_pSettings->m_bUseMixingRenderer) return RendererSnapshot(pszPath);
  return FALSE;
}

BOOL CPreviewController::GrabberSnapshot(LPCWSTR pszPath) {
  IImageGrabber* pGrabber = m_pGrabber->GetGrabber();
  long cbBuffer = 0;
  // The size comes from the filter, so it is checked before it becomes an allocation; zero,
  // negative and over 256 MiB all end the still.
  if (FAILED(pGrabber->GetBufferSize(&cbBuffer)) || cbBuffer <= 0 ||
      static_cast<ULONGLONG>(cbBuffer) > kMaxStillBytes) {
    return FALSE;
  }
  BITMAPINFOHEADER header = {};
  if (FAILED(pGrabber->GetFormat(&header))) return FALSE;
  int nLayout = 0;
  // A grabber that cannot tell its layout still gives a picture, only without colour masks.
  if (FAILED(pGrabber->Get16BitLayout(&nLayout))) nLayout = STILL_LAYOUT_NONE;
  std::vector<BYTE> bits(static_cast<size_t>(cbBuffer));
  if (FAILED(pGrabber->CopyBuffer(bits.data(), kCopyWholeFrame))) return FALSE;
  std::vector<BYTE> file;
  return MakeGrabberStill(header, nLayout, bits.data(), bits.size(), file) && WriteStillFile(pszPath, file);
}

BOOL CPreviewController::RendererSnapshot(LPCWSTR pszPath) {
  IBasicVideo* pBasicVideo = m_pGraph != nullptr ? m_pGraph->GetBasicVideo() : nullptr;
  long cbImage = 0;
  // With no buffer, GetCurrentImage only reports the size needed; the second call fills a buffer
  // of that size.
  if (pBasicVideo == nullptr || FAILED(pBasicVideo->GetCurrentImage(&cbImage, nullptr)) || cbImage <= 0 ||
      static_cast<ULONGLONG>(cbImage) > kMaxStillBytes) {
    return FALSE;
  }
  std::vector<BYTE> image(static_cast<size_t>(cbImage));
  long cbGot = cbImage;
  // cbGot goes in as the room available and comes back as the bytes used. A larger value than
  // cbImage would make the still read past the vector.
  if (FAILED(pBasicVideo->GetCurrentImage(&cbGot, reinterpret_cast<long*>(image.data()))) || cbGot <= 0 ||
      cbGot > cbImage) {
    return FALSE;
  }
  std::vector<BYTE> file;
  return MakeRendererStill(image.data(), static_cast<ULONGLONG>(cbGot), file) && WriteStillFile(pszPath, file);
}
