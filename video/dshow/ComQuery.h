#pragma once
// Asking COM objects for interfaces: by explicit interface id (MinGW's headers give some
// DirectShow interfaces no __uuidof), and whether two pointers are one object.

#include <unknwn.h>
#include <wrl/client.h>

// The object's interface iid as an I, or NULL.
template <class I>
Microsoft::WRL::ComPtr<I> QueryAs(IUnknown* pObject, REFIID iid) {
  Microsoft::WRL::ComPtr<I> result;
  if (pObject == nullptr || FAILED(pObject->QueryInterface(iid, reinterpret_cast<void**>(result.GetAddressOf())))) {
    result.Reset();
  }
  return result;
}

// Whether two interface pointers belong to one COM object.
BOOL IsSameObject(IUnknown* pObject1, IUnknown* pObject2);
