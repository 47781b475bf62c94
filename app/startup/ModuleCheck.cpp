/*
 * Compares the module names the libraries report with a fixed list, by exact text including the
 * version.
 */
#include "startup/ModuleCheck.h"

#include <wchar.h>

#include <iterator>

const wchar_t* const g_ExpectedModules[6] = {
    L"Feedwright_EN 1.4.5.1", L"Framelet_EN 1.3.0.1", L"Graphlet_EN 1.4.0.1",
    L"Grainlyze_EN 1.3.0.1",  L"Mosaicor_EN 1.3.0.1", L"Measurix_EN 1.7.18.1",
};

BOOL ModuleNamesMatch(std::initializer_list<const CStringArray*> reported) {
  INT_PTR nReported = 0;
  for (const CStringArray* pNames : reported) {
    if (pNames == nullptr) continue;
    nReported += pNames->GetSize();
    for (INT_PTR i = 0; i < pNames->GetSize(); ++i) {
      const CString& strName = pNames->GetAt(i);
      BOOL bKnown = FALSE;
      for (const wchar_t* pszExpected : g_ExpectedModules) {
        if (::wcscmp(strName, pszExpected) == 0) bKnown = TRUE;
      }
      if (!bKnown) return FALSE;
    }
  }
  // Membership alone would let a missing module through: five known names pass the loop but fail
  // here against six. Order does not matter.
  return nReported == static_cast<INT_PTR>(std::size(g_ExpectedModules));
}
