#pragma once
// CDeviceFilter: a wrapper whose filter is a device of a category, found by its moniker
// display name when one is given (devices of one family share their friendly name), else by
// its friendly name. Base of the capture filter wrappers.

#include "video/dshow/DXFilter.h"

class CDeviceFilter : public CDXFilter {
public:
  // Binds the device and adds it to the graph; FALSE when the category has no such device.
  BOOL Add() override;

  const CString& GetFriendlyName() const { return m_strFriendlyName; }
  const CString& GetDisplayName() const { return m_strDisplayName; }

protected:
  CDeviceFilter(IGraphBuilder* pGraph, LPCWSTR pszName, REFCLSID category, LPCWSTR pszFriendlyName,
                LPCWSTR pszDisplayName);

  CLSID m_category;
  CString m_strFriendlyName;
  CString m_strDisplayName;
};
