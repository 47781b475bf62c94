#pragma once
// CImageGrabberFilter: the "Image Grabber" in the graph, added only together with its
// private interface.

#include "video/dshow/DXFilter.h"
#include "video/dshow/ImageGrabber.h"

class CImageGrabberFilter : public CDXFilter {
public:
  explicit CImageGrabberFilter(IGraphBuilder* pGraph);
  ~CImageGrabberFilter() override;

  // TRUE only when the filter was made, added and has its private interface.
  BOOL Add() override;
  void Remove() override;

  IImageGrabber* GetGrabber() const { return m_pGrabber; }

private:
  IImageGrabber* m_pGrabber = nullptr;  // owned reference
};
