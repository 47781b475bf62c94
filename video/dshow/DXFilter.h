#pragma once
// CDXFilter: a wrapper of one filter in a graph. It makes the filter, adds it to the graph
// under its name, and takes it out again when removed or destroyed. Derived wrappers find
// their filter in other ways (by device name, with fallbacks) or keep extra interfaces.

#include <framework/framework.h>

#include <dshow.h>
#include <wrl/client.h>

class CDXFilter {
public:
  // pGraph is not owned; clsid is the filter's class (GUID_NULL for filters found by name).
  CDXFilter(IGraphBuilder* pGraph, REFCLSID clsid, LPCWSTR pszName);
  // Removes the filter from the graph and releases it.
  virtual ~CDXFilter();
  CDXFilter(const CDXFilter&) = delete;
  CDXFilter& operator=(const CDXFilter&) = delete;

  // When there is no filter yet: makes it from its class id and adds it to the graph under
  // its name. TRUE when the wrapper holds a filter in the graph.
  virtual BOOL Add();
  // Takes the filter out of the graph and releases it.
  virtual void Remove();
  // Lets go of the current filter and puts pFilter into the graph under pszName instead.
  BOOL Attach(IBaseFilter* pFilter, LPCWSTR pszName);

  IBaseFilter* GetFilter() const { return m_filter.Get(); }
  IGraphBuilder* GetGraph() const { return m_pGraph; }
  const CLSID& GetClassID() const { return m_clsid; }
  const CString& GetName() const { return m_strName; }

protected:
  // Puts pFilter into the graph under the wrapper's name and keeps it; FALSE (and nothing
  // kept) when the graph refuses it.
  BOOL AddToGraph(IBaseFilter* pFilter);

  IGraphBuilder* m_pGraph;
  Microsoft::WRL::ComPtr<IBaseFilter> m_filter;
  CLSID m_clsid;
  CString m_strName;
};
