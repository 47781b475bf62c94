// CVideoRendererFilter: the renderer choice with its fallbacks.
#include "video/dshow/VideoRendererFilter.h"

#include <uuids.h>

// Picks the graph's video renderer by trying class ids in turn: AddClass writes the candidate into
// the inherited m_clsid and lets the base class's Add use it.
CVideoRendererFilter::CVideoRendererFilter(IGraphBuilder* pGraph, BOOL bUseMixingRenderer)
    : CDXFilter(pGraph, CLSID_VideoRenderer, L"Video Renderer"), m_bUseMixingRenderer(bUseMixingRenderer) {}

BOOL CVideoRendererFilter::Add() {
  // A filter already held ends the call here, so m_clsid keeps naming it.
  if (m_filter) return TRUE;
  if (m_bUseMixingRenderer && (AddClass(CLSID_VideoMixingRenderer9) || AddClass(CLSID_VideoRendererDefault))) {
    return TRUE;
  }
  return AddClass(CLSID_VideoRenderer);
}

BOOL CVideoRendererFilter::AddClass(REFCLSID clsid) {
  m_clsid = clsid;
  return CDXFilter::Add();
}
