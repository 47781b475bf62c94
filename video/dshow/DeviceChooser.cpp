// The device chooser's texts, order, remembered position and dialog.
#include "video/dshow/DeviceChooser.h"

#include <algorithm>
#include <vector>

namespace {

int g_nChooserPosition = -1;
PFN_DEVICE_CHOOSER g_pfnChooser = nullptr;

}  // namespace

CString GetChooserText(const CString& strFriendlyName) {
  return strFriendlyName == kAliasedDeviceName ? CString(kDeviceAlias) : strFriendlyName;
}

int CompareChooserTexts(const CString& strText1, const CString& strText2) {
  // CompareStringW answers 1, 2 or 3 for less, equal or greater; taking away CSTR_EQUAL (2) turns
  // that into -1, 0 or 1.
  return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, strText1, strText1.GetLength(), strText2,
                          strText2.GetLength()) -
         CSTR_EQUAL;
}

// Sorts indexes instead of names, with each shown text worked out once beforehand. For the names
// "b", "A", "B" the order becomes 1, 0, 2: "b" and "B" compare equal, and the stable sort leaves
// index 0 before index 2.
void GetChooserOrder(const CArray<CString>& names, CArray<int>& order) {
  std::vector<int> indexes(static_cast<size_t>(names.GetSize()));
  std::vector<CString> texts;
  texts.reserve(indexes.size());
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    indexes[static_cast<size_t>(i)] = static_cast<int>(i);
    texts.push_back(GetChooserText(names[i]));
  }
  std::stable_sort(indexes.begin(), indexes.end(), [&texts](int a, int b) {
    return CompareChooserTexts(texts[static_cast<size_t>(a)], texts[static_cast<size_t>(b)]) < 0;
  });
  order.RemoveAll();
  for (int nIndex : indexes) order.Add(nIndex);
}

int GetChooserPosition() { return g_nChooserPosition; }

void SetChooserPosition(int nPosition) { g_nChooserPosition = nPosition; }

// Handing back the previous chooser lets a caller install its own for a while and then restore the
// old one.
PFN_DEVICE_CHOOSER SetDeviceChooser(PFN_DEVICE_CHOOSER pfnChooser) {
  const PFN_DEVICE_CHOOSER pfnPrevious = g_pfnChooser;
  g_pfnChooser = pfnChooser;
  return pfnPrevious;
}

int RunDeviceChooser(const CArray<CString>& names) {
  return g_pfnChooser != nullptr ? g_pfnChooser(names) : -1;
}
