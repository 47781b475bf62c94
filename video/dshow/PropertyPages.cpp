// Property frames for filters, pins and the kept stream configuration.
#include "video/dshow/PropertyPages.h"

#include <olectl.h>
#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

namespace {

// A plain pointer: a reference left at unload is not released after the pin's module is gone.
IAMStreamConfig* g_pFormatPagesSource = nullptr;

void ShowPagesAt(IUnknown* pObject, int x, int y) {
  ComPtr<ISpecifyPropertyPages> specify;
  if (pObject == nullptr || FAILED(pObject->QueryInterface(IID_PPV_ARGS(&specify)))) return;
  CAUUID pages = {};
  if (FAILED(specify->GetPages(&pages))) return;
  if (pages.cElems > 0 && pages.pElems != nullptr) {
    IUnknown* objects[] = {pObject};
    ::OleCreatePropertyFrame(::GetActiveWindow(), x, y, nullptr, 1, objects, pages.cElems, pages.pElems, 0, 0,
                             nullptr);
  }
  ::CoTaskMemFree(pages.pElems);
}

}  // namespace

void ShowPropertyPages(IUnknown* pObject) { ShowPagesAt(pObject, 0, 0); }

void SetFormatPagesSource(IAMStreamConfig* pConfig) {
  if (pConfig != nullptr) pConfig->AddRef();
  if (g_pFormatPagesSource != nullptr) g_pFormatPagesSource->Release();
  g_pFormatPagesSource = pConfig;
}

IAMStreamConfig* GetFormatPagesSource() { return g_pFormatPagesSource; }

void ShowFormatPages() { ShowPagesAt(g_pFormatPagesSource, 30, 30); }
