#pragma once
// The device chooser as the graph administrators see it: the text each device is shown under
// (one display alias), the chooser's order (sorted by that text, as its sorted list sorts),
// the position chosen last in any administrator of the library, and the dialog that asks.

#include <framework/framework.h>

// The device whose friendly name is kAliasedDeviceName is shown as kDeviceAlias.
inline constexpr wchar_t kAliasedDeviceName[] = L"Corvane Zentra3 USB Camera";
inline constexpr wchar_t kDeviceAlias[] = L"Corvane USB Microscope";

// The text under which the chooser shows a device: its friendly name, or the alias when the
// name is exactly the aliased device's.
CString GetChooserText(const CString& strFriendlyName);

// Compares two shown texts as the system's sorted lists do (without regard to case, by the
// user's locale): < 0, 0 or > 0.
int CompareChooserTexts(const CString& strText1, const CString& strText2);

// The chooser's order: order[position] is the index in names of the device shown at that
// position. Names shown alike keep the order they have in names.
void GetChooserOrder(const CArray<CString>& names, CArray<int>& order);

// The position, in the chooser's order, of the entry chosen last in any administrator of the
// library; -1 until one is chosen.
int GetChooserPosition();
void SetChooserPosition(int nPosition);

// The chooser dialog: shows the friendly names (by their chooser texts, sorted, entry 0
// selected) and returns the position chosen, or -1 when the person cancelled.
typedef int (*PFN_DEVICE_CHOOSER)(const CArray<CString>& names);
// Installs the library's chooser dialog and returns the one before. Without one, every
// question is answered as cancelled.
PFN_DEVICE_CHOOSER SetDeviceChooser(PFN_DEVICE_CHOOSER pfnChooser);
// Asks the installed chooser; -1 without one.
int RunDeviceChooser(const CArray<CString>& names);
