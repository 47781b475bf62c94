// CDXFilter: making a filter, and putting it into and out of its graph.
#include "video/dshow/DXFilter.h"

using Microsoft::WRL::ComPtr;

CDXFilter::CDXFilter(IGraphBuilder* pGraph, REFCLSID clsid, LPCWSTR pszName)
    : m_pGraph(pGraph), m_clsid(clsid), m_strName(pszName) {}

CDXFilter::~CDXFilter() { CDXFilter::Remove(); }

BOOL CDXFilter::Add() {
  if (m_filter) return TRUE;
  if (m_pGraph == nullptr) return FALSE;
  ComPtr<IBaseFilter> filter;
  if (FAILED(::CoCreateInstance(m_clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&filter))) || !filter) {
    return FALSE;
  }
  return AddToGraph(filter.Get());
}

void CDXFilter::Remove() {
  if (!m_filter) return;
  if (m_pGraph != nullptr) m_pGraph->RemoveFilter(m_filter.Get());
  m_filter.Reset();
}

BOOL CDXFilter::Attach(IBaseFilter* pFilter, LPCWSTR pszName) {
  // The old filter goes first, so when the new one is NULL or refused the wrapper ends up empty,
  // already carrying the new name.
  Remove();
  m_strName = pszName;
  if (pFilter == nullptr || m_pGraph == nullptr) return FALSE;
  return AddToGraph(pFilter);
}

BOOL CDXFilter::AddToGraph(IBaseFilter* pFilter) {
  if (FAILED(m_pGraph->AddFilter(pFilter, m_strName))) return FALSE;
  // Kept only once the graph has accepted it: a non-null m_filter therefore means a filter in the
  // graph, which is what Add and Remove test.
  m_filter = pFilter;
  return TRUE;
}
