#pragma once
// Wrappers of the system's own filters, each made from its class id under its name in the
// graph, and the class ids of the filters used through plain CDXFilter wrappers.

#include <uuids.h>

#include "video/dshow/DXFilter.h"

// {C1F400A4-3F08-11D3-9F0B-006008039E37}
inline constexpr CLSID CLSID_NullRendererFilter = {
    0xC1F400A4, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};

// Plain wrappers: CDXFilter(pGraph, CLSID_AVIDec, kAviDecompressorName) and so on.
inline constexpr wchar_t kAviDecompressorName[] = L"AVI Decompressor";
inline constexpr wchar_t kNullRendererName[] = L"Null Renderer";
inline constexpr wchar_t kDVSplitterName[] = L"DV Splitter";        // CLSID_DVSplitter
inline constexpr wchar_t kDVDecoderName[] = L"DV Video Decoder";    // CLSID_DVVideoCodec

class CAudioRendererFilter : public CDXFilter {
public:
  explicit CAudioRendererFilter(IGraphBuilder* pGraph) : CDXFilter(pGraph, CLSID_DSoundRender, L"Audio Renderer") {}
};

class CSmartTeeFilter : public CDXFilter {
public:
  explicit CSmartTeeFilter(IGraphBuilder* pGraph) : CDXFilter(pGraph, CLSID_SmartTee, L"Smart Tee") {}
};

class COverlayMixerFilter : public CDXFilter {
public:
  explicit COverlayMixerFilter(IGraphBuilder* pGraph) : CDXFilter(pGraph, CLSID_OverlayMixer, L"Overlay Mixer") {}
};
