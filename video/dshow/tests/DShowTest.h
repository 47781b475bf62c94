#pragma once
// What the DirectShow back end's tests share: the class ids of their test devices, a fresh
// filter graph, and looks into a graph.

#include <windows.h>
#include <dshow.h>
#include <wrl/client.h>

#include <framework/framework.h>

#include <ostream>
#include <string>
#include <vector>

namespace dshowtest {

// Class ids of the test filters (one per test device, so that a test can tell which was made).
inline constexpr CLSID CLSID_TestCameraA = {0xe6998d4c, 0x4d77, 0x4f96, {0x85, 0x22, 0x43, 0xdc, 0x93, 0x8c, 0xe0, 0x3e}};
inline constexpr CLSID CLSID_TestCameraB = {0x345fa02a, 0x44ca, 0x48c8, {0x8f, 0x3b, 0x9c, 0xa6, 0xa9, 0x93, 0xc8, 0x98}};
inline constexpr CLSID CLSID_TestCameraC = {0x015bad3c, 0xe607, 0x4bff, {0x82, 0x1e, 0x1b, 0x98, 0x27, 0x8e, 0x27, 0xb0}};
inline constexpr CLSID CLSID_TestCard = {0xdddae968, 0x8e78, 0x405e, {0xbc, 0xac, 0x2c, 0x68, 0xc4, 0x5f, 0x85, 0x5c}};
inline constexpr CLSID CLSID_TestCamcorder = {0xb68d0e44, 0xf5a9, 0x4f16, {0xb6, 0x77, 0xbb, 0xef, 0x6b, 0xe0, 0xcd, 0x16}};
inline constexpr CLSID CLSID_TestSoundCard = {0x00e7ef41, 0x0ecf, 0x43a9, {0x85, 0x8f, 0xc6, 0xf1, 0x48, 0xaf, 0x69, 0x0b}};
inline constexpr CLSID CLSID_TestVfwDriver = {0x6b3165f2, 0x8afd, 0x48a2, {0x80, 0xde, 0xe4, 0x4c, 0x11, 0x10, 0x54, 0x24}};
inline constexpr CLSID CLSID_TestMixerDevice = {0xba0c1813, 0x6cde, 0x4019, {0xb6, 0x10, 0x82, 0x7c, 0xc4, 0x57, 0x42, 0xf5}};
inline constexpr CLSID CLSID_TestFormatPage = {0x64dfc397, 0xc98a, 0x4944, {0xb8, 0x92, 0xf2, 0x4b, 0xfe, 0xb9, 0xc1, 0x7f}};
inline constexpr CLSID CLSID_TestOther = {0xcb7d7d53, 0x167e, 0x4d76, {0xa5, 0xc1, 0x7a, 0x60, 0xeb, 0x6f, 0xa9, 0x59}};

// A new filter graph manager.
Microsoft::WRL::ComPtr<IGraphBuilder> NewGraph();
// The names of the filters in the graph, in the graph's order.
std::vector<std::wstring> FilterNames(IGraphBuilder* pGraph);
// The filter of that name in the graph, or nullptr.
Microsoft::WRL::ComPtr<IBaseFilter> FilterNamed(IGraphBuilder* pGraph, const wchar_t* pszName);
// The class id of a filter.
CLSID ClassOf(IBaseFilter* pFilter);
// The bytes of a file (none when it cannot be read).
std::vector<BYTE> ReadWholeFile(const std::wstring& path);
// The little-endian DWORD at offset of bytes.
DWORD DwordAt(const std::vector<BYTE>& bytes, size_t offset);
// An info header of a bottom-up DIB with rows padded to 4 bytes.
BITMAPINFOHEADER BitmapHeader(LONG width, LONG height, WORD bitCount, DWORD compression = BI_RGB);
// size bytes that differ from their neighbours, starting from seed.
std::vector<BYTE> BytePattern(size_t size, int seed);

}  // namespace dshowtest

// Failure messages show texts as text.
inline void PrintTo(const CString& text, std::ostream* os) {
  *os << '"' << AfxWideToNarrow(text.GetString(), text.GetLength()) << '"';
}
