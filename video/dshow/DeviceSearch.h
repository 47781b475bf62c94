#pragma once
// Searches of the system's device categories: listing a category, finding a filter by its
// friendly or display name, finding a device by an interface path, and telling a device's type.
// Names are wide text throughout and compared as such.

#include <framework/framework.h>

#include <dshow.h>
#include <wrl/client.h>

#include "video/dshow/DSDevice.h"

// Appends one record per device of the category, in the order of the system's enumeration.
void EnumerateCategory(REFCLSID category, CList<CDSDevice>& devices);

// DEVICE_TYPE_DV, _ANALOG, _VFW or _AUDIO_MIXER by the first interface the filter has, tested
// in that order; DEVICE_TYPE_OTHER otherwise (and for NULL).
int GetDeviceType(IBaseFilter* pFilter);

// The first device of the category whose friendly name equals pszName exactly, bound as a
// filter; NULL when none (or when pszName is empty).
Microsoft::WRL::ComPtr<IBaseFilter> FindFilterByName(LPCWSTR pszName, REFCLSID category);
// The device of the category whose moniker display name is pszDisplayName; NULL when none.
Microsoft::WRL::ComPtr<IBaseFilter> FindFilterByDisplayName(LPCWSTR pszDisplayName, REFCLSID category);
// FindFilterByName in the video compressor category.
Microsoft::WRL::ComPtr<IBaseFilter> FindCompressor(LPCWSTR pszName);

// The first device of the category whose display name is the same path as pszPath
// (SamePath), with its type, friendly name and display name. FALSE when none is.
BOOL FindDeviceByPath(LPCWSTR pszPath, REFCLSID category, CDSDevice& device);

// Whether two device interface paths or moniker display names name the same device, without
// regard to case. A system device's display name carries its interface path after a prefix
// ("@device:pnp:\\?\usb#..."): when both texts contain two backslashes in a row, they are
// compared from the first such pair on. Software-device names ("@device:sw:...", those of
// the filter mapper) are whole names and are compared whole.
BOOL SamePath(LPCWSTR pszPath1, LPCWSTR pszPath2);
