// The tests' shared graph helpers and their COM apartment.
#include "video/dshow/tests/DShowTest.h"

#include <gtest/gtest.h>

#include <cstring>

using Microsoft::WRL::ComPtr;

namespace dshowtest {

namespace {

// The tests run on one single-threaded apartment, as the back end does on the GUI thread.
class ApartmentEnvironment : public ::testing::Environment {
 public:
  // A failure here is fatal for the environment, since no test could create a graph without COM.
  // TearDown balances the successful call.
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr))); }
  void TearDown() override { ::CoUninitialize(); }
};

// Registered during static initialization, so it is in place before the tests run. GoogleTest owns
// and deletes the environment; the variable exists only to make the call happen.
const ::testing::Environment* const g_apartment = ::testing::AddGlobalTestEnvironment(new ApartmentEnvironment);

}  // namespace

// If creation fails the pointer stays null, which callers must check.
ComPtr<IGraphBuilder> NewGraph() {
  ComPtr<IGraphBuilder> graph;
  ::CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph));
  return graph;
}

std::vector<std::wstring> FilterNames(IGraphBuilder* pGraph) {
  std::vector<std::wstring> names;
  ComPtr<IEnumFilters> filters;
  if (pGraph == nullptr || FAILED(pGraph->EnumFilters(&filters))) return names;
  ComPtr<IBaseFilter> filter;
  // The filter of the pass before is released before the next one is written to the same pointer.
  while (filters->Next(1, filter.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
    FILTER_INFO info = {};
    if (SUCCEEDED(filter->QueryFilterInfo(&info))) {
      names.emplace_back(info.achName);
      // QueryFilterInfo adds a reference to the graph it returns. Kept, it would hold the graph
      // alive after the test let go of it.
      if (info.pGraph != nullptr) info.pGraph->Release();
    }
  }
  return names;
}

ComPtr<IBaseFilter> FilterNamed(IGraphBuilder* pGraph, const wchar_t* pszName) {
  ComPtr<IBaseFilter> filter;
  if (pGraph == nullptr || FAILED(pGraph->FindFilterByName(pszName, &filter))) filter.Reset();
  return filter;
}

CLSID ClassOf(IBaseFilter* pFilter) {
  CLSID clsid = GUID_NULL;
  if (pFilter != nullptr) pFilter->GetClassID(&clsid);
  return clsid;
}

std::vector<BYTE> ReadWholeFile(const std::wstring& path) {
  std::vector<BYTE> bytes;
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  LARGE_INTEGER size = {};
  // Sizes from 1 byte to just below 1 GiB are read, so the length fits the DWORD that ReadFile
  // takes. A short read counts as a failure and gives no bytes instead of a part.
  if (::GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < (1LL << 30)) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) || read != bytes.size()) {
      bytes.clear();
    }
  }
  ::CloseHandle(file);
  return bytes;
}

DWORD DwordAt(const std::vector<BYTE>& bytes, size_t offset) {
  DWORD value = 0;
  // An offset too near the end gives 0, which a caller cannot tell from a stored 0. Copying bytes
  // also allows offsets that are not aligned.
  if (offset + sizeof(value) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(value));
  return value;
}

BITMAPINFOHEADER BitmapHeader(LONG width, LONG height, WORD bitCount, DWORD compression) {
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof(header);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = bitCount;
  header.biCompression = compression;
  // Bits are rounded up to whole 32-bit units: 321 pixels at 24 bits are 7704 bits, so 241 units
  // or 964 bytes a row, and 231360 bytes at height 240. Width and height must be positive.
  header.biSizeImage = static_cast<DWORD>((width * bitCount + 31) / 32 * 4 * height);
  return header;
}

std::vector<BYTE> BytePattern(size_t size, int seed) {
  std::vector<BYTE> bytes(size);
  // The step of 13 is odd, so values repeat only after 256 bytes: seed 5 gives 5, 18, 31 and so
  // on.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<BYTE>(i * 13 + seed);
  return bytes;
}

}  // namespace dshowtest
