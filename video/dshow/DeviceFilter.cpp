// CDeviceFilter: binding a device of a category by name.
#include "video/dshow/DeviceFilter.h"

#include "video/dshow/DeviceSearch.h"

using Microsoft::WRL::ComPtr;

// The base gets GUID_NULL because no class id is used here: Add finds the device through its
// category instead.
CDeviceFilter::CDeviceFilter(IGraphBuilder* pGraph, LPCWSTR pszName, REFCLSID category, LPCWSTR pszFriendlyName,
                             LPCWSTR pszDisplayName)
    : CDXFilter(pGraph, GUID_NULL, pszName),
      m_category(category),
      m_strFriendlyName(pszFriendlyName),
      m_strDisplayName(pszDisplayName) {}

BOOL CDeviceFilter::Add() {
  if (m_filter) return TRUE;
  if (m_pGraph == nullptr) return FALSE;
  // A display name decides alone: when no device matches it, there is no second try by friendly
  // name, which could pick another device of the same family.
  const ComPtr<IBaseFilter> filter = m_strDisplayName.IsEmpty()
                                         ? FindFilterByName(m_strFriendlyName, m_category)
                                         : FindFilterByDisplayName(m_strDisplayName, m_category);
  if (!filter) return FALSE;
  return AddToGraph(filter.Get());
}
