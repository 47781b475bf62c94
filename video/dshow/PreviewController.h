#pragma once
// CPreviewController: live video. The device's preview reaches the video renderer; for devices
// that need it (a video port, a DV camcorder) the "Image Grabber" sits in the stream and keeps
// the frame for stills, else stills come from the renderer's current image.

#include "video/dshow/GraphController.h"
#include "video/dshow/ImageGrabberFilter.h"

class CPreviewController : public CGraphController {
public:
  CPreviewController(CAdminDShow* pAdmin, CLiveCapture* pSettings);
  ~CPreviewController() override;

  // From the grabber when it is fully connected, else from the mixing renderer; only while
  // the graph is built. TRUE when the file was written.
  BOOL Snapshot(LPCWSTR pszPath) override;

  CImageGrabberFilter* GetGrabber() const { return m_pGrabber.get(); }

protected:
  BOOL ConnectFilters() override;
  // The base's renderers and, when the settings want it, the grabber.
  BOOL CreateRenderers() override;
  void ReleaseRenderers() override;

private:
  // pOutput to the grabber's input: directly, or through the AVI Decompressor.
  BOOL ConnectToGrabber(IPin* pOutput);
  BOOL ConnectGrabberToNullRenderer();
  BOOL GrabberSnapshot(LPCWSTR pszPath);
  BOOL RendererSnapshot(LPCWSTR pszPath);

  std::unique_ptr<CImageGrabberFilter> m_pGrabber;
  std::unique_ptr<CDXFilter> m_pDecompressor;
  std::unique_ptr<CDXFilter> m_pNullRenderer;
};
