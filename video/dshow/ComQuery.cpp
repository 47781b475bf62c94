// Whether two interface pointers belong to one COM object.
#include "video/dshow/ComQuery.h"

BOOL IsSameObject(IUnknown* pObject1, IUnknown* pObject2) {
  if (pObject1 == nullptr || pObject2 == nullptr) return FALSE;
  Microsoft::WRL::ComPtr<IUnknown> identity1, identity2;
  if (FAILED(pObject1->QueryInterface(IID_PPV_ARGS(&identity1))) ||
      FAILED(pObject2->QueryInterface(IID_PPV_ARGS(&identity2)))) {
    return FALSE;
  }
  return identity1.Get() == identity2.Get();
}
