// CImageGrabberFilter: the grabber and its private interface.
#include "video/dshow/ImageGrabberFilter.h"

CImageGrabberFilter::CImageGrabberFilter(IGraphBuilder* pGraph)
    : CDXFilter(pGraph, CLSID_ImageGrabber, L"Image Grabber") {}

CImageGrabberFilter::~CImageGrabberFilter() { CImageGrabberFilter::Remove(); }

BOOL CImageGrabberFilter::Add() {
  // A second Add stops here: querying again would overwrite m_pGrabber and leak the reference it
  // holds.
  if (m_filter && m_pGrabber != nullptr) return TRUE;
  if (!CDXFilter::Add()) return FALSE;
  if (FAILED(m_filter->QueryInterface(IID_IImageGrabber, reinterpret_cast<void**>(&m_pGrabber))) ||
      m_pGrabber == nullptr) {
    m_pGrabber = nullptr;
    // Without the private interface the filter is taken out again, so a failed Add leaves no
    // half-made grabber in the graph.
    Remove();
    return FALSE;
  }
  return TRUE;
}

void CImageGrabberFilter::Remove() {
  // The interface reference goes before the base class lets go of the filter.
  if (m_pGrabber != nullptr) m_pGrabber->Release();
  m_pGrabber = nullptr;
  CDXFilter::Remove();
}
